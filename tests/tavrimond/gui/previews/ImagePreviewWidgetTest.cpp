// The preview fits, zooms about a point, shows actual size and pans by dragging, publishing the
// enabled state of its view actions.
#include "tavrimond/gui/previews/ImagePreviewWidget.h"

#include "PreviewTestUtils.h"
#include "TestPlugin.h"
#include "tavrimond/gui/previews/PluginDrawingUtils.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tavrimond {
namespace {

using namespace test;

// Each test gets a fresh preview with a square 600 × 600 viewport, shown on screen before the body
// runs. The square makes fit scales easy to derive: a 1000-wide image fits at 600 / 1000 = 0.6.
class ImagePreviewWidgetTest : public ::testing::Test {
protected:
    // The viewport is sized before showing, so the first layout already uses 600 × 600. A failed
    // ASSERT here stops the test before its body runs against a window that never appeared.
    void SetUp() override {
        preview = std::make_unique<ImagePreviewWidget>();
        setViewportSize(*preview, QSize(600, 600));
        ASSERT_TRUE(showAndWait(*preview));
    }
    std::unique_ptr<ImagePreviewWidget> preview;
};

// Groups the four view-action flags so that a single EXPECT_EQ checks them together. The defaulted
// operator== compares them member by member.
struct ActionStates {
    bool zoomIn, zoomOut, fit, maximize;
    bool operator==(const ActionStates&) const = default;
};

// Reads the flags in the order zoomIn, zoomOut, fit, maximize, which is the order the
// brace-initialised expectations in the tests use.
ActionStates states(const ImagePreviewWidget& p) {
    return {p.isZoomInActionEnabled(), p.isZoomOutActionEnabled(), p.isFitActionEnabled(),
            p.isMaximizeActionEnabled()};
}

// For 1000 × 500 in 600 × 600 the scale is min(600 / 1000, 600 / 500) = 0.6, so the pixmap is 600
// × 300 and the fit scale is also the lower bound. Zoom in is enabled because 0.6 is below 2. Zoom
// out is disabled at the floor, Fit is disabled because the view already fits, and Maximize is
// enabled because the scale is not 1.
TEST_F(ImagePreviewWidgetTest, FitsTheImageIntoTheViewport) {
    preview->setImage(gradientImage(1000, 500));
    EXPECT_TRUE(preview->isFitToWindow());
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 0.6);
    EXPECT_DOUBLE_EQ(preview->getMinScaleFactor(), 0.6);
    EXPECT_EQ(preview->getImageWidget()->pixmap().size(), QSize(600, 300));
    EXPECT_EQ(states(*preview), (ActionStates{true, false, false, true}));
}

TEST_F(ImagePreviewWidgetTest, ResetEmptiesTheViewAndDisablesEveryAction) {
    preview->setImage(gradientImage(1000, 500));
    // The spy is created after setImage, so it counts only the viewUpdated that comes from the
    // reset.
    QSignalSpy updated(preview.get(), &ImagePreviewWidget::viewUpdated);
    preview->resetImage();
    EXPECT_TRUE(preview->getImageWidget()->pixmap().isNull());
    EXPECT_EQ(states(*preview), (ActionStates{false, false, false, false}));
    EXPECT_EQ(updated.count(), 1);
    // Zoom requests on an empty view change nothing; the wheel still announces itself.
    QSignalSpy about(preview.get(), &ImagePreviewWidget::aboutToWheelZoom);
    // With no image the wheel still emits aboutToWheelZoom, but the view stays in fit mode.
    sendWheel(preview->viewport(), QPointF(100, 100), 120);
    EXPECT_EQ(about.count(), 1);
    EXPECT_TRUE(preview->isFitToWindow());
}

// Zoom is clamped to the range [fit scale, 2.0]. The test reaches the top by scaleImage and the
// wheel, then the bottom by repeated wheel turns.
TEST_F(ImagePreviewWidgetTest, ZoomIsBoundedByTheFitScaleAndTwo) {
    preview->setImage(gradientImage(1000, 500));
    // scaleImage multiplies the current scale rather than setting it, and any explicit scale
    // leaves fit mode.
    preview->scaleImage(3.0); // 0.6 × 3 = 1.8
    EXPECT_FALSE(preview->isFitToWindow());
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 1.8);
    // One notch from 1.8 would pass 2, so the result is clamped to exactly 2.0.
    sendWheel(preview->viewport(), QPointF(300, 300), 120);
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 2.0);
    EXPECT_FALSE(preview->isZoomInActionEnabled());
    // The horizontal scroll is recorded so the next step can show that a clamped, no-op zoom at
    // another pointer position does not move the view.
    const int h = preview->horizontalScrollBar()->value();
    // The spy starts at scale 2.0, so its single count shows that wheelZoomed still fires for a
    // notch that changes nothing.
    QSignalSpy zoomed(preview.get(), &ImagePreviewWidget::wheelZoomed);
    sendWheel(preview->viewport(), QPointF(10, 10), 120);
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 2.0);
    EXPECT_EQ(preview->horizontalScrollBar()->value(), h) << "an unchanged scale leaves the scroll alone";
    EXPECT_EQ(zoomed.count(), 1);
    // Twenty notches out are more than enough to fall from 2.0 to the floor at 0.6.
    for (int i = 0; i < 20; ++i)
        sendWheel(preview->viewport(), QPointF(300, 300), -120);
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 0.6);
    EXPECT_FALSE(preview->isZoomOutActionEnabled());
    // Zooming down to the fitted scale still leaves Fit enabled.
    EXPECT_TRUE(preview->isFitActionEnabled());
}

// 100 × 50 fits at min(600 / 100, 600 / 50) = 6.0, above the usual top of 2. The upper bound
// therefore rises to the fitted scale, and zooming in cannot shrink the picture below it.
TEST_F(ImagePreviewWidgetTest, ZoomInNeverMakesASmallPictureSmaller) {
    preview->setImage(gradientImage(100, 50)); // fitted at 6.0
    ASSERT_DOUBLE_EQ(preview->getScaleFactor(), 6.0);
    EXPECT_DOUBLE_EQ(preview->getMaxScaleFactor(), 6.0);
    EXPECT_FALSE(preview->isZoomInActionEnabled());
    sendWheel(preview->viewport(), QPointF(300, 300), 120);
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 6.0);
    EXPECT_EQ(preview->getImageWidget()->pixmap().width(), 600);
    preview->zoomIn();
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 6.0);
    // Actual size is still offered, and from there zooming in goes back up to the fitted size.
    preview->maximize();
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 1.0);
    // From 1.0, a ×100 request (which would give 100) is clamped back to the fitted 6.0.
    preview->scaleImage(100.0);
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 6.0);
}

TEST_F(ImagePreviewWidgetTest, WheelZoomKeepsTheImagePointUnderThePointer) {
    struct Step {
        QPointF point;
        int delta;
    };
    // 800 × 700 fits at 0.75 with bands above and below; the first turn starts from there.
    // Every turn keeps the image larger than the viewport, where the point can stay put (along
    // an axis where the image is smaller than the viewport it is centred instead).
    const std::vector<Step> steps = {
        {{300, 200}, 120}, {{50, 480}, 120},  {{550, 30}, 120},  {{123, 321}, 120}, {{400, 100}, 120},
        {{290, 300}, -120}, {{310, 280}, -120}, {{20, 570}, 120}, {{300, 300}, -120},
    };
    // 800 × 700 fits at min(0.75, 0.857) = 0.75, giving 600 × 525 with 37.5-pixel bands above and
    // below.
    preview->setImage(gradientImage(800, 700));
    ASSERT_DOUBLE_EQ(preview->getScaleFactor(), 0.75);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.point.x() << "," << step.point.y() << " from scale "
                                        << preview->getScaleFactor());
        // imagePointUnder maps a viewport position to image coordinates; the step passes if that
        // image point is unchanged after the zoom.
        const QPointF before = imagePointUnder(*preview, step.point);
        sendWheel(preview->viewport(), step.point, step.delta);
        QCoreApplication::processEvents(); // let the scroll area settle as the user would see it
        const QPointF after = imagePointUnder(*preview, step.point);
        const double scale = preview->getScaleFactor();
        // The difference is in image pixels, and multiplying by the scale turns it into screen
        // pixels. The tolerance is therefore one screen pixel at any zoom; at scale 2, a 0.5
        // image-pixel drift is the limit.
        EXPECT_LE(std::abs(after.x() - before.x()) * scale, 1.0);
        EXPECT_LE(std::abs(after.y() - before.y()) * scale, 1.0);
    }
}

// 1000 × 300 fits at 0.6 as 600 × 180. One notch still leaves the height below 600, so the
// vertical axis stays centred whatever the pointer's y of 250.
TEST_F(ImagePreviewWidgetTest, ZoomAlongACentredAxisKeepsTheImageCentred) {
    preview->setImage(gradientImage(1000, 300));
    sendWheel(preview->viewport(), QPointF(100, 250), 120);
    QCoreApplication::processEvents();
    // The viewport's middle row must show the image's middle row, 300 / 2 = 150, within a pixel.
    const QPointF after = imagePointUnder(*preview, QPointF(100, preview->viewport()->height() / 2));
    EXPECT_NEAR(after.y(), 150.0, 1.0);
    // A vertical maximum of 0 confirms there is nothing to scroll vertically, so centring, not
    // pointer anchoring, decides the position.
    EXPECT_EQ(preview->verticalScrollBar()->maximum(), 0);
}

TEST_F(ImagePreviewWidgetTest, MaximizeShowsActualSizeCentredAndOnlyOnce) {
    // 1000 × 800 fits at min(0.6, 0.75) = 0.6. At actual size both dimensions exceed 600, so both
    // bars get a range.
    preview->setImage(gradientImage(1000, 800));
    QSignalSpy updated(preview.get(), &ImagePreviewWidget::viewUpdated);
    preview->maximize();
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 1.0);
    EXPECT_FALSE(preview->isFitToWindow());
    EXPECT_EQ(preview->getImageWidget()->pixmap().size(), QSize(1000, 800));
    for (QScrollBar* bar : {preview->horizontalScrollBar(), preview->verticalScrollBar()}) {
        EXPECT_GT(bar->maximum(), 0);
        // Actual size opens on the image centre: each bar sits at the midpoint of its range.
        EXPECT_EQ(bar->value(), (bar->minimum() + bar->maximum()) / 2);
    }
    // At scale 1 only Maximize is disabled; zoom in, zoom out and fit all remain available.
    EXPECT_EQ(states(*preview), (ActionStates{true, true, true, false}));
    const int count = updated.count();
    // A second maximize at scale 1 must emit no viewUpdated, which the count taken before it
    // shows.
    preview->maximize();
    EXPECT_EQ(updated.count(), count) << "actual size at scale 1 does nothing";
    preview->fit();
    EXPECT_TRUE(preview->isFitToWindow());
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 0.6);
}

TEST_F(ImagePreviewWidgetTest, ResizeRefitsOnlyInFitMode) {
    preview->setImage(gradientImage(1000, 500));
    setViewportSize(*preview, QSize(500, 500));
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 0.5);
    preview->scaleImage(1.5);
    setViewportSize(*preview, QSize(300, 300));
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 0.75);
    EXPECT_DOUBLE_EQ(preview->getMinScaleFactor(), 0.5);
}

TEST_F(ImagePreviewWidgetTest, DragStartsBeyondThreeManhattanPixelsAndMovesTheImage) {
    // A 2000 × 2000 image at actual size overflows the 600 viewport on both axes, so both scroll
    // bars can move either way.
    preview->setImage(gradientImage(2000, 2000));
    preview->maximize();
    QWidget* label = preview->getImageWidget();
    const int h0 = preview->horizontalScrollBar()->value();
    const int v0 = preview->verticalScrollBar()->value();
    // The label's coordinates include the scroll offset, so adding h0 and v0 places the press 100
    // pixels inside the visible part.
    const QPoint start = label->mapToGlobal(QPoint(h0 + 100, v0 + 100));
    sendMouse(label, QEvent::MouseButtonPress, start);
    // A move of 2 + 1 = 3 Manhattan pixels is not beyond the threshold, so nothing scrolls and the
    // cursor stays an open hand.
    sendMouse(label, QEvent::MouseMove, start + QPoint(2, 1));
    EXPECT_EQ(preview->horizontalScrollBar()->value(), h0);
    EXPECT_EQ(preview->verticalScrollBar()->value(), v0);
    EXPECT_EQ(label->cursor().shape(), Qt::OpenHandCursor);
    // A move of 3 + 1 = 4 starts the drag, and the scroll moves opposite to the mouse: 3 right and
    // 1 down scroll 3 left and 1 up.
    sendMouse(label, QEvent::MouseMove, start + QPoint(3, 1));
    EXPECT_EQ(preview->horizontalScrollBar()->value(), h0 - 3);
    EXPECT_EQ(preview->verticalScrollBar()->value(), v0 - 1);
    EXPECT_EQ(label->cursor().shape(), Qt::ClosedHandCursor);
    // The offset is measured from the press point, not the previous move: a total of (−40, −25)
    // gives scroll values h0 + 40 and v0 + 25.
    sendMouse(label, QEvent::MouseMove, start + QPoint(-40, -25));
    EXPECT_EQ(preview->horizontalScrollBar()->value(), h0 + 40);
    EXPECT_EQ(preview->verticalScrollBar()->value(), v0 + 25);
    sendMouse(label, QEvent::MouseButtonRelease, start + QPoint(-40, -25));
    EXPECT_EQ(label->cursor().shape(), Qt::OpenHandCursor);
    // After the release a move has no effect; the value stays at h0 + 40.
    sendMouse(label, QEvent::MouseMove, start + QPoint(-80, -80));
    EXPECT_EQ(preview->horizontalScrollBar()->value(), h0 + 40) << "no drag after the release";
}

TEST_F(ImagePreviewWidgetTest, ToolsSeeClicksButNotDragsAndAHoldingToolStopsThePan) {
    struct Case {
        const char* name;
        bool holds;
        bool scrolls;
        int toolMoves;
        int toolReleases;
    };
    // A plain tool lets the preview pan and sees none of the drag's moves or its release. A tool
    // that holds the mouse blocks panning and receives both moves and the release.
    const Case cases[] = {{"plain tool", false, true, 0, 0}, {"tool holding the mouse", true, false, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePreviewWidget local;
        setViewportSize(local, QSize(400, 400));
        ASSERT_TRUE(showAndWait(local));
        // The tool is created with new because addPlugin reparents it to the widget, which then
        // deletes it along with the local preview.
        auto* tool = new TestPlugin(Qt::red, {});
        tool->holdsMouse = c.holds;
        local.addPlugin(tool);
        tool->setEnabled(true);
        local.setImage(gradientImage(1500, 1500));
        local.maximize();
        QWidget* label = local.getImageWidget();
        const int h0 = local.horizontalScrollBar()->value();
        // The press lands 50 pixels inside the visible part. The 20-pixel drag that follows is
        // well beyond the three-pixel threshold, so a plain tool lets the view pan.
        const QPoint start = label->mapToGlobal(QPoint(h0 + 50, local.verticalScrollBar()->value() + 50));
        sendMouse(label, QEvent::MouseButtonPress, start);
        sendMouse(label, QEvent::MouseMove, start + QPoint(10, 0));
        sendMouse(label, QEvent::MouseMove, start + QPoint(20, 0));
        sendMouse(label, QEvent::MouseButtonRelease, start + QPoint(20, 0));
        EXPECT_EQ(tool->presses, 1);
        EXPECT_EQ(local.horizontalScrollBar()->value() != h0, c.scrolls);
        EXPECT_EQ(tool->moves, c.toolMoves);
        EXPECT_EQ(tool->releases, c.toolReleases);
        // A holding tool stops only this gesture's pan; panEnabled is still true after the
        // release.
        EXPECT_TRUE(local.getImageWidget()->panEnabled);
    }
}

TEST_F(ImagePreviewWidgetTest, PreScaledImageIsShownAsGivenAndKeepsTheScale) {
    preview->setImage(gradientImage(1000, 500));
    // 0.6 × 2.5 = 1.5.
    preview->scaleImage(2.5); // 1.5
    QSignalSpy updated(preview.get(), &ImagePreviewWidget::viewUpdated);
    const QImage source = gradientImage(400, 200);
    const QImage shown = filledImage(600, 300, Qt::magenta);
    // The shown image is already at the display scale, so it is displayed unchanged and the scale
    // stays 1.5. The source becomes both the original and the transformed image.
    preview->setPreScaledImage(source, shown);
    EXPECT_DOUBLE_EQ(preview->getScaleFactor(), 1.5);
    // Both sides are converted to RGB32 so that the comparison ignores format differences from the
    // pixmap round trip.
    EXPECT_EQ(preview->getImageWidget()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              shown.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(preview->getOriginalImage(), source);
    EXPECT_EQ(preview->getTransformedImage(), source);
    EXPECT_EQ(updated.count(), 1);
    // At 1.5, away from both bounds and from 1, every action is enabled.
    EXPECT_EQ(states(*preview), (ActionStates{true, true, true, true}));
}

// Counts its transform calls and halves the size, so the tests can tell whether, and how often, an
// image passed through it.
class HalvingFilter : public ImageFilter {
public:
    QImage transform(const QImage& image) override {
        ++calls;
        return image.scaled(image.size() / 2);
    }
    bool isValid() const override { return true; }
    ValidationErrors getErrors() const override { return {}; }
    int calls = 0;
};

// The filter may be set before any image. setImage then transforms once, 800 × 400 to 400 × 200,
// and each later filterUpdated from the current filter triggers another transform.
TEST_F(ImagePreviewWidgetTest, FilterUpdatesTransformAgainUntilTheFilterIsReplaced) {
    HalvingFilter first;
    HalvingFilter second;
    preview->setFilter(&first);
    EXPECT_EQ(preview->getImageWidget()->getFilter(), &first);
    preview->setImage(gradientImage(800, 400));
    EXPECT_EQ(preview->getTransformedImage().size(), QSize(400, 200));
    EXPECT_EQ(first.calls, 1);
    emit first.filterUpdated();
    EXPECT_EQ(first.calls, 2);
    // Replacing the filter stops following the old one's signal and does not transform with the
    // new one until it signals.
    preview->setFilter(&second);
    EXPECT_EQ(second.calls, 0) << "setting a filter does not transform at once";
    emit first.filterUpdated();
    EXPECT_EQ(first.calls, 2) << "the old filter's updates are no longer followed";
    emit second.filterUpdated();
    EXPECT_EQ(second.calls, 1);
}

// A second addToolBar returns the same bar, and the bar's actions are not added to the preview
// itself.
TEST_F(ImagePreviewWidgetTest, ToolBarIsCreatedOnceBelowTheView) {
    QToolBar* bar = preview->addToolBar();
    EXPECT_EQ(preview->addToolBar(), bar);
    EXPECT_TRUE(preview->actions().isEmpty());
    EXPECT_EQ(preview->getImageWidget()->objectName(), "ImageWidget");
}

} // namespace
} // namespace tavrimond

namespace tavrimond {
namespace {

// A ruler along the left edge of the visible part, as the depth ruler and status text place
// themselves.
class RulerPlugin : public ImageWidgetPlugin {
public:
    // Everything is placed relative to getViewport, the visible part in image-widget coordinates.
    // The 30-pixel ruler therefore stays on the visible left edge, with ticks 50 and 150 pixels
    // below its top, and the status text sits 10 pixels in from the visible bottom-right corner.
    void paint(QPaintEvent*) override {
        QPainter painter(imageWidget);
        const QRect area = imageWidget->getViewport();
        PluginDrawingUtils::drawVerticalRuler(painter, area, 30, QColor(255, 255, 0), Qt::black, Qt::black,
                                              {{area.top() + 50, "1"}, {area.top() + 150, "2"}});
        PluginDrawingUtils::drawText(painter, QRect(area.right() - 120, area.bottom() - 30, 110, 20), "status",
                                     Qt::white, PluginDrawingUtils::FOREGROUND);
    }
    bool isValid() const override { return true; }
    ValidationErrors getErrors() const override { return {}; }
};

TEST_F(ImagePreviewWidgetTest, OverlaysFollowTheVisiblePartWhenZoomedAndScrolled) {
    auto* ruler = new RulerPlugin;
    preview->addPlugin(ruler);
    ruler->setEnabled(true);
    preview->setImage(gradientImage(1600, 1200));
    // 1600 × 1200 fits at 0.375, and ×10 would give 3.75, which is clamped to 2.0.
    preview->scaleImage(10.0); // 2.0, twice the image's size: far larger than the viewport
    // Scrolling to a third and two thirds of each range moves the visible part well away from the
    // image origin.
    preview->horizontalScrollBar()->setValue(preview->horizontalScrollBar()->maximum() / 3);
    preview->verticalScrollBar()->setValue(preview->verticalScrollBar()->maximum() * 2 / 3);
    QCoreApplication::processEvents();
    const QImage shot = preview->grab().toImage();
    saveShot(*preview, "preview-zoomed-scrolled.png");
    // The grab covers the whole preview including its frame, so the viewport point is mapped into
    // preview coordinates. x = 10 lies inside the 30-pixel ruler.
    const QPoint rulerPoint = preview->viewport()->mapTo(preview.get(), QPoint(10, 300));
    EXPECT_EQ(shot.pixelColor(rulerPoint), QColor(255, 255, 0)) << "the ruler is on screen";
    const QRect visible = preview->getImageWidget()->getViewport();
    EXPECT_EQ(visible.size(), preview->viewport()->size());
    // The visible part equals the viewport's size placed at the scroll offsets.
    EXPECT_EQ(visible.topLeft(), QPoint(preview->horizontalScrollBar()->value(), preview->verticalScrollBar()->value()));
}

} // namespace
} // namespace tavrimond

namespace tavrimond {
namespace {

TEST_F(ImagePreviewWidgetTest, APartialRepaintStillPlacesOverlaysFromTheWholeVisiblePart) {
    // The third argument makes the tool invalid, so painting reaches it and asks its validity.
    auto* tool = new test::TestPlugin(Qt::red, {}, false);
    tool->errors = {{"Working with vertical lens orientation only."}, "Depth Tool requirements"};
    preview->addPlugin(tool);
    tool->setEnabled(true);
    preview->setImage(test::gradientImage(1600, 1200));
    preview->maximize();
    QCoreApplication::processEvents();
    // A narrow band, as the split divider repaints when it moves.
    const QPoint corner = preview->viewport()->mapTo(preview.get(), QPoint(100, 0));
    // The validity question counter rising shows the band's repaint reached the tool.
    const int questions = tool->validityQuestions;
    preview->repaintViewport(QRect(corner, QSize(20, 600)));
    ASSERT_GT(tool->validityQuestions, questions) << "the band was painted";
    // Even for a partial repaint, the visible part is the whole viewport area, not the repainted
    // band.
    const QRect visible = preview->getImageWidget()->getViewport();
    EXPECT_EQ(visible.size(), preview->viewport()->size());
    EXPECT_EQ(visible.topLeft(), QPoint(preview->horizontalScrollBar()->value(), preview->verticalScrollBar()->value()));
}

} // namespace
} // namespace tavrimond

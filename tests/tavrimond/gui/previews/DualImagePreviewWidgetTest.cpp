// Two previews as one unit: the composite area switches between them with their tool bars, the
// split shows both through masks on either side of a draggable divider, and the mediator keeps
// their zoom and scroll in step.
#include "tavrimond/gui/previews/CompositeImagePreviewWidget.h"
#include "tavrimond/gui/previews/ImageSyncMediator.h"
#include "tavrimond/gui/previews/SplitImagePreviewWidget.h"

#include "PreviewTestUtils.h"
#include "TestPlugin.h"

#include <QAction>
#include <QIcon>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QToolBar>
#include <gtest/gtest.h>

namespace tavrimond {
namespace {

using namespace test;

// A preview with tool actions of its own, as the list's and the anaglyph previews have.
class ActionPreview : public ImagePreviewWidget {
public:
    // Returns `own` as it stands, so a test can choose exactly which actions the composite finds
    // on this preview.
    QList<QAction*> actions() const override { return own; }
    QList<QAction*> own;
};

// Keeps the order of the actions, so a tool bar can be compared directly with shared + own lists
// once the separators are removed.
QList<QAction*> withoutSeparators(const QList<QAction*>& actions) {
    QList<QAction*> result;
    for (QAction* a : actions)
        if (!a->isSeparator())
            result.append(a);
    return result;
}

// Counts only separators, which shows how many groups a tool bar was split into.
int separators(const QList<QAction*>& actions) {
    return int(std::count_if(actions.begin(), actions.end(), [](QAction* a) { return a->isSeparator(); }));
}

// The first preview's plugin action ("focus") must not show on either bar. Only the second
// preview's plugin actions join its bar, and the second's plugin without actions adds neither an
// action nor a separator.
TEST(CompositeImagePreviewWidgetTest, ToolBarsHoldSharedOwnAndSecondPreviewToolActions) {
    auto* first = new ActionPreview;
    auto* second = new ActionPreview;
    QAction firstOwn("first own");
    QAction secondOwn("second own");
    first->own = {&firstOwn};
    second->own = {&secondOwn};
    auto* firstTool = new TestPlugin(Qt::red, {});
    auto* toolWithActions = new TestPlugin(Qt::red, {});
    auto* toolWithout = new TestPlugin(Qt::red, {});
    auto* toolAction = new QAction("margins", toolWithActions);
    auto* firstToolAction = new QAction("focus", firstTool);
    toolWithActions->addAction(toolAction);
    firstTool->addAction(firstToolAction);
    first->addPlugin(firstTool);
    second->addPlugin(toolWithout);
    second->addPlugin(toolWithActions);
    CompositeImagePreviewWidget composite(first, second);
    const QList<QAction*> shared = composite.sharedActions();
    // Four shared actions, in the order zoom in, zoom out, fit, actual size, as the tooltip checks
    // below confirm.
    ASSERT_EQ(shared.size(), 4);

    const QList<QAction*> firstBar = first->addToolBar()->actions();
    EXPECT_EQ(withoutSeparators(firstBar), (shared + QList<QAction*>{&firstOwn}));
    // One separator parts the shared group from the preview's own actions.
    EXPECT_EQ(separators(firstBar), 1);
    const QList<QAction*> secondBar = second->addToolBar()->actions();
    EXPECT_EQ(withoutSeparators(secondBar), (shared + QList<QAction*>{&secondOwn, toolAction}));
    // The second bar has a third group, the plugin actions, so it has two separators.
    EXPECT_EQ(separators(secondBar), 2);
    EXPECT_EQ(first->addToolBar()->focusPolicy(), Qt::StrongFocus);

    EXPECT_EQ(shared[0]->toolTip(), "Zoom in");
    EXPECT_EQ(shared[0]->shortcut(), QKeySequence(QKeySequence::ZoomIn));
    EXPECT_EQ(shared[1]->toolTip(), "Zoom out");
    EXPECT_EQ(shared[2]->toolTip(), "Fit");
    EXPECT_EQ(shared[3]->toolTip(), "Actual size");
}

TEST(CompositeImagePreviewWidgetTest, SwitchingBringsTheChosenPreviewForwardAndAnnouncesRealChanges) {
    auto* first = new ImagePreviewWidget;
    auto* second = new ImagePreviewWidget;
    CompositeImagePreviewWidget composite(first, second);
    composite.resize(400, 300);
    ASSERT_TRUE(showAndWait(composite));
    auto* stack = composite.findChild<QStackedLayout*>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentWidget(), first);
    QSignalSpy changed(&composite, &DualImagePreviewWidget::previewModeChanged);
    QSignalSpy secondUpdated(second, &ImagePreviewWidget::viewUpdated);

    // Choosing the mode already in force must not emit previewModeChanged.
    composite.setPreviewMode(FIRST_PREVIEW);
    EXPECT_EQ(changed.count(), 0);
    composite.setPreviewMode(SECOND_PREVIEW);
    EXPECT_EQ(stack->currentWidget(), second);
    EXPECT_EQ(composite.getPreviewMode(), SECOND_PREVIEW);
    // Bringing the second preview forward refreshes its view exactly once.
    EXPECT_EQ(secondUpdated.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the new mode as a PreviewMode value.
    EXPECT_EQ(changed.at(0).at(0).value<PreviewMode>(), SECOND_PREVIEW);
    composite.setPreviewMode(SECOND_PREVIEW);
    EXPECT_EQ(changed.count(), 1);
    // Both keep their full size, so mirrored zoom and scroll values mean the same on both.
    EXPECT_EQ(first->size(), second->size());
    composite.setPreviewMode(FIRST_PREVIEW);
    EXPECT_EQ(stack->currentWidget(), first);
    EXPECT_EQ(changed.count(), 2);
}

TEST(CompositeImagePreviewWidgetTest, SharedActionsFollowTheFirstPreviewWhicheverIsShown) {
    auto* first = new ImagePreviewWidget;
    auto* second = new ImagePreviewWidget;
    CompositeImagePreviewWidget composite(first, second);
    composite.resize(400, 300);
    ASSERT_TRUE(showAndWait(composite));
    // Every shared zoom action starts disabled while neither preview has an image.
    EXPECT_FALSE(composite.getZoomInAction()->isEnabled()) << "nothing shown yet";
    composite.setPreviewMode(SECOND_PREVIEW);
    second->setImage(gradientImage(800, 600));
    // An image in the shown second preview does not enable the actions; they follow only the first
    // preview.
    EXPECT_FALSE(composite.getZoomInAction()->isEnabled());
    first->setImage(gradientImage(800, 600));
    EXPECT_TRUE(composite.getZoomInAction()->isEnabled());
    // A freshly set image is fitted at the minimum scale. So zoom out and fit have nothing to do,
    // while zoom in and actual size do.
    EXPECT_FALSE(composite.getZoomOutAction()->isEnabled());
    EXPECT_FALSE(composite.getFitAction()->isEnabled());
    EXPECT_TRUE(composite.getActualSizeAction()->isEnabled());
    composite.getZoomInAction()->trigger();
    EXPECT_GT(first->getScaleFactor(), first->getMinScaleFactor());
    // One trigger on the shared action must give both previews the same scale.
    EXPECT_DOUBLE_EQ(second->getScaleFactor(), first->getScaleFactor()) << "the command acts on both";
    EXPECT_TRUE(composite.getFitAction()->isEnabled());
    composite.getFitAction()->trigger();
    EXPECT_TRUE(first->isFitToWindow());
    EXPECT_TRUE(second->isFitToWindow());
}

TEST(CompositeImagePreviewWidgetTest, AnaglyphAreaWithItsToolBarOnScreen) {
    // The window's light look, so that the tool bar shows its icons.
    const QString previousTheme = QIcon::themeName();
    QIcon::setThemeName("light-style");
    // The guard puts the previous theme back even when an ASSERT ends the test early.
    auto restoreTheme = qScopeGuard([&] { QIcon::setThemeName(previousTheme); });
    auto* first = new ImagePreviewWidget;
    auto* second = new ActionPreview;
    QAction colour(QIcon::fromTheme("anaglyph"), QString());
    QAction grey(QIcon::fromTheme("gray-anaglyph"), QString());
    second->own = {&colour, &grey};
    CompositeImagePreviewWidget composite(first, second);
    composite.resize(640, 420);
    ASSERT_TRUE(showAndWait(composite));
    first->setImage(gradientImage(1200, 800));
    // The mirrored copy makes the two previews' pixels differ, so the screen grab shows which one
    // is on top.
    second->setImage(gradientImage(1200, 800).mirrored(true, false));
    composite.setPreviewMode(SECOND_PREVIEW);
    composite.getZoomInAction()->trigger();
    QCoreApplication::processEvents();
    saveShot(composite, "composite-second-zoomed.png");
    // The second preview is on top, with its own tool bar under it.
    EXPECT_TRUE(second->addToolBar()->isVisible());
    const QPoint centre = second->viewport()->mapTo(&composite, second->viewport()->rect().center());
    const QImage shot = composite.grab().toImage();
    const QImage mirrored = second->getImageWidget()->grab().toImage();
    // The composite's pixel at the viewport centre must equal the second image widget's own pixel
    // at the same point, so the second preview is the one drawn.
    EXPECT_EQ(shot.pixel(centre), mirrored.pixel(second->getImageWidget()->mapFrom(&composite, centre)));
}

// Each test gets an 800 × 500 split, shown on screen. The left or top pane is solid red (first)
// and the other solid blue (second), each image 1600 × 1000.
class SplitTest : public ::testing::Test {
protected:
    void SetUp() override {
        first = new ImagePreviewWidget;
        second = new ImagePreviewWidget;
        split = std::make_unique<SplitImagePreviewWidget>(first, second);
        split->resize(800, 500);
        ASSERT_TRUE(showAndWait(*split));
        // Pending events are processed so that the split has its final size before the images are
        // set.
        QCoreApplication::processEvents();
        first->setImage(filledImage(1600, 1000, Qt::red));
        second->setImage(filledImage(1600, 1000, Qt::blue));
    }
    // Masks and divider geometry are checked in the container's coordinates, so the tests measure
    // against its size.
    QSize area() const { return split->getContainer()->size(); }
    QImage shot() const { return split->getContainer()->grab().toImage(); }

    ImagePreviewWidget* first = nullptr;
    ImagePreviewWidget* second = nullptr;
    std::unique_ptr<SplitImagePreviewWidget> split;
};

TEST_F(SplitTest, NewSplitShowsBothHalvesAtTheMiddle) {
    const int w = area().width();
    const int h = area().height();
    ASSERT_EQ(w, 800);
    EXPECT_FALSE(split->isSingleMode());
    // At the default split of 0.5 each pane is masked to one 400-wide half. The 10-wide divider is
    // centred on x = 400, so it starts at 395.
    EXPECT_EQ(first->mask(), QRegion(0, 0, 400, h));
    EXPECT_EQ(second->mask(), QRegion(400, 0, 400, h));
    EXPECT_EQ(split->getDivider()->geometry(), QRect(395, 0, 10, h));
    EXPECT_TRUE(split->getDivider()->isVisible());
    EXPECT_EQ(split->getDivider()->cursor().shape(), Qt::SplitHCursor);
    // Both previews cover the whole container, and only their masks decide which part each one
    // shows.
    EXPECT_EQ(first->geometry(), QRect(QPoint(0, 0), area()));
    EXPECT_EQ(second->geometry(), QRect(QPoint(0, 0), area()));
    QImage image = shot();
    saveShot(*split, "split-vertical.png");
    const int y = h / 2;
    EXPECT_EQ(QColor(image.pixel(200, y)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(390, y)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(410, y)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(600, y)), QColor(Qt::blue));
    // Column 399 lies under the divider, which is painted in the palette's Mid colour.
    EXPECT_EQ(image.pixel(399, y), split->getDivider()->palette().color(QPalette::Mid).rgb());
}

TEST_F(SplitTest, HorizontalSplitStacksTheFirstPaneOnTop) {
    split->setSplitOrientation(HORIZONTAL_SPLIT);
    split->setSplitValue(0.3);
    const int w = area().width();
    const int h = area().height();
    // With h = 500, p = 150: the first pane's mask is rows 0–149 and the divider spans rows
    // 145–154.
    const int p = int(h * 0.3);
    EXPECT_EQ(first->mask(), QRegion(0, 0, w, p));
    EXPECT_EQ(second->mask(), QRegion(0, p, w, h - p));
    EXPECT_EQ(split->getDivider()->geometry(), QRect(0, p - 5, w, 10));
    EXPECT_EQ(split->getDivider()->cursor().shape(), Qt::SplitVCursor);
    QImage image = shot();
    saveShot(image, "split-horizontal.png");
    // Sampling 8 pixels from p clears the divider's 5-pixel half-height on both sides.
    EXPECT_EQ(QColor(image.pixel(w / 2, p - 8)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(w / 2, p + 8)), QColor(Qt::blue));
}

TEST_F(SplitTest, SplitValuesAtOrBeyondTheEndsShowOnePaneAlone) {
    struct Case {
        const char* name;
        double value;
        double stored;
        QColor shown;
    };
    // Out-of-range values are stored clamped: 1.5 becomes 1.0 and leaves only the first (red)
    // pane, while −1.0 becomes 0.0 and leaves only the second (blue).
    const Case cases[] = {{"beyond one", 1.5, 1.0, Qt::red}, {"below zero", -1.0, 0.0, Qt::blue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        split->setSplitValue(c.value);
        EXPECT_DOUBLE_EQ(split->getSplitValue(), c.stored);
        // A clamped end hides the divider but is not single mode; that flag belongs to
        // setPreviewMode.
        EXPECT_FALSE(split->isSingleMode());
        EXPECT_FALSE(split->getDivider()->isVisible());
        const QImage image = shot();
        saveShot(image, QString("split-end-%1.png").arg(c.value));
        for (int x : {100, 400, 700})
            EXPECT_EQ(QColor(image.pixel(x, 200)), c.shown) << "column " << x;
    }
}

TEST_F(SplitTest, DraggingTheDividerMovesTheSplitAndClampsAtTheEdges) {
    QWidget* divider = split->getDivider();
    QWidget* container = split->getContainer();
    const int w = area().width();
    const QPoint grip = divider->mapToGlobal(QPoint(5, 100));
    sendMouse(divider, QEvent::MouseButtonPress, grip);
    sendMouse(divider, QEvent::MouseMove, container->mapToGlobal(QPoint(200, 100)));
    // The value is the pointer's x in the container divided by its width: 200 / 800 = 0.25.
    EXPECT_DOUBLE_EQ(split->getSplitValue(), 200.0 / w);
    EXPECT_EQ(first->mask(), QRegion(0, 0, 200, area().height()));
    sendMouse(divider, QEvent::MouseMove, container->mapToGlobal(QPoint(w + 300, 100)));
    // A drag beyond the right edge clamps at 1.0 instead of exceeding it.
    EXPECT_DOUBLE_EQ(split->getSplitValue(), 1.0);
    EXPECT_EQ(QColor(shot().pixel(w / 2, 100)), QColor(Qt::red)) << "the first pane alone";
    // The drag goes on past the edge and back.
    sendMouse(divider, QEvent::MouseMove, container->mapToGlobal(QPoint(600, 100)));
    EXPECT_DOUBLE_EQ(split->getSplitValue(), 600.0 / w);
    sendMouse(divider, QEvent::MouseButtonRelease, container->mapToGlobal(QPoint(600, 100)));
    EXPECT_TRUE(divider->isVisible());
    sendMouse(divider, QEvent::MouseMove, container->mapToGlobal(QPoint(100, 100)));
    // After the release, mouse moves without a press leave the value at 600 / 800 = 0.75.
    EXPECT_DOUBLE_EQ(split->getSplitValue(), 600.0 / w) << "no drag after the release";
    // Released at the edge, the divider goes.
    sendMouse(divider, QEvent::MouseButtonPress, divider->mapToGlobal(QPoint(5, 100)));
    sendMouse(divider, QEvent::MouseMove, container->mapToGlobal(QPoint(-50, 100)));
    sendMouse(divider, QEvent::MouseButtonRelease, container->mapToGlobal(QPoint(-50, 100)));
    EXPECT_DOUBLE_EQ(split->getSplitValue(), 0.0);
    // A drag released at an end hides the divider, as setting that value directly does.
    EXPECT_FALSE(divider->isVisible());
    // Choosing a split again brings it back to the middle, where it can be dragged.
    split->setSplitOrientation(VERTICAL_SPLIT);
    // Choosing an orientation puts the split back at 0.5 and shows the divider again, even after
    // it was hidden at an end.
    EXPECT_DOUBLE_EQ(split->getSplitValue(), 0.5);
    EXPECT_TRUE(divider->isVisible());
    // Only the left button drags.
    sendMouse(divider, QEvent::MouseButtonPress, divider->mapToGlobal(QPoint(5, 100)), Qt::RightButton);
    sendMouse(divider, QEvent::MouseMove, container->mapToGlobal(QPoint(100, 100)));
    // A right-button press starts no drag, so the value stays at 0.5.
    EXPECT_DOUBLE_EQ(split->getSplitValue(), 0.5);
}

TEST_F(SplitTest, PreviewModeShowsOnePaneAloneAndAlwaysAnnouncesIt) {
    QSignalSpy changed(split.get(), &DualImagePreviewWidget::previewModeChanged);
    split->setPreviewMode(SECOND_PREVIEW);
    EXPECT_TRUE(split->isSingleMode());
    // Single mode clears both masks, so each preview is unmasked rather than clipped to a part.
    EXPECT_TRUE(first->mask().isEmpty());
    EXPECT_TRUE(second->mask().isEmpty());
    EXPECT_FALSE(split->getDivider()->isVisible());
    EXPECT_EQ(QColor(shot().pixel(100, 100)), QColor(Qt::blue));
    split->setPreviewMode(SECOND_PREVIEW);
    // Unlike the composite area, the split emits previewModeChanged even when the mode does not
    // change, so two calls give two signals.
    EXPECT_EQ(changed.count(), 2);
    split->setPreviewMode(FIRST_PREVIEW);
    EXPECT_EQ(QColor(shot().pixel(700, 100)), QColor(Qt::red));
    split->setSplitOrientation(VERTICAL_SPLIT);
    // Choosing an orientation leaves single mode and restores the divided view.
    EXPECT_FALSE(split->isSingleMode());
    EXPECT_TRUE(split->getDivider()->isVisible());
    // The split's own tool bar holds just the shared actions, in their order.
    EXPECT_EQ(split->toolbar()->actions(), split->sharedActions());
}

TEST_F(SplitTest, BothPanesZoomAndScrollAsOne) {
    // One wheel step on the first pane must leave the second at the same scale and scroll values.
    sendWheel(first->viewport(), QPointF(300, 200), 120);
    EXPECT_DOUBLE_EQ(second->getScaleFactor(), first->getScaleFactor());
    EXPECT_EQ(second->horizontalScrollBar()->value(), first->horizontalScrollBar()->value());
    EXPECT_EQ(second->verticalScrollBar()->value(), first->verticalScrollBar()->value());
    first->horizontalScrollBar()->setValue(first->horizontalScrollBar()->value() + 37);
    // A plain scroll on the first pane is mirrored to the second.
    EXPECT_EQ(second->horizontalScrollBar()->value(), first->horizontalScrollBar()->value());
}

TEST_F(SplitTest, ZoomedAndScrolledSplitWipesBetweenTheSameSpotOfBothImages) {
    const QImage picture = gradientImage(1600, 1000);
    first->setImage(picture);
    // Going to greyscale and back to RGB32 gives pixels whose red, green and blue are equal. That
    // marks which pane a sampled pixel came from.
    second->setImage(picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32));
    split->setSplitValue(0.4);
    sendWheel(first->viewport(), QPointF(300, 200), 120);
    sendWheel(first->viewport(), QPointF(300, 200), 120);
    first->horizontalScrollBar()->setValue(first->horizontalScrollBar()->value() + 60);
    QCoreApplication::processEvents();
    const QImage image = shot();
    saveShot(*split, "split-zoomed-scrolled.png");
    // Across the divider the wipe shows the same spot: the grey pane continues the colour
    // pane's picture at the same scale and offset.
    const int p = int(area().width() * 0.4);
    const int y = area().height() / 2;
    const QRgb colourSide = image.pixel(p - 8, y);
    const QRgb greySide = image.pixel(p + 8, y);
    EXPECT_NE(qRed(colourSide), qBlue(colourSide)) << "colour pane left of the divider";
    EXPECT_EQ(qRed(greySide), qBlue(greySide)) << "grey pane right of the divider";
    // If both panes show the same spot at the same scale and offset, the grey side's brightness
    // must be within 12 of the colour side's.
    EXPECT_NEAR(qGray(colourSide), qGray(greySide), 12);
    EXPECT_EQ(second->horizontalScrollBar()->value(), first->horizontalScrollBar()->value());
}

TEST(ImageSyncMediatorTest, WheelZoomOnEitherPreviewZoomsTheOtherAtTheSamePoint) {
    // The same checks run with the wheel turned first on a and then on b, so the mediator syncs in
    // both directions.
    for (int source = 0; source < 2; ++source) {
        SCOPED_TRACE(source == 0 ? "wheel on the first" : "wheel on the second");
        ImagePreviewWidget a;
        ImagePreviewWidget b;
        for (ImagePreviewWidget* p : {&a, &b}) {
            setViewportSize(*p, QSize(400, 300));
            ASSERT_TRUE(showAndWait(*p));
            p->setImage(gradientImage(1200, 900));
        }
        ImageSyncMediator mediator(&a, &b);
        ImagePreviewWidget* turned = source == 0 ? &a : &b;
        ImagePreviewWidget* other = source == 0 ? &b : &a;
        // While the zoom runs, the bars are not copied: each places its own about the point.
        QList<bool> syncDuringZoom;
        QObject::connect(other->horizontalScrollBar(), &QScrollBar::valueChanged, other,
                         [&] { syncDuringZoom.append(mediator.isScrollSyncEnabled()); });
        sendWheel(turned->viewport(), QPointF(90, 250), 120);
        sendWheel(turned->viewport(), QPointF(90, 250), 120);
        EXPECT_DOUBLE_EQ(other->getScaleFactor(), turned->getScaleFactor());
        // A 1200 × 900 image fitted to a 400 × 300 viewport starts at scale 1/3. Each wheel step
        // multiplies the scale by 1.25, so two steps give 1/3 × 1.25².
        EXPECT_NEAR(turned->getScaleFactor(), 1.0 / 3 * 1.25 * 1.25, 1e-9);
        // No bar move during the zoom happened with sync on. Each preview placed its own bars
        // about the wheel point.
        EXPECT_FALSE(syncDuringZoom.contains(true));
        EXPECT_EQ(other->horizontalScrollBar()->value(), turned->horizontalScrollBar()->value());
        EXPECT_EQ(other->verticalScrollBar()->value(), turned->verticalScrollBar()->value());
        // Sync is back on after the zoom, which the scroll checks below rely on.
        EXPECT_TRUE(mediator.isScrollSyncEnabled());
        // Afterwards scrolling one scrolls the other to the same values.
        turned->verticalScrollBar()->setValue(17);
        EXPECT_EQ(other->verticalScrollBar()->value(), 17);
        other->horizontalScrollBar()->setValue(23);
        EXPECT_EQ(turned->horizontalScrollBar()->value(), 23);
    }
}

TEST(ImageSyncMediatorTest, CommandsActOnBothPreviews) {
    ImagePreviewWidget a;
    ImagePreviewWidget b;
    for (ImagePreviewWidget* p : {&a, &b}) {
        setViewportSize(*p, QSize(400, 300));
        ASSERT_TRUE(showAndWait(*p));
        p->setImage(gradientImage(1200, 900));
    }
    ImageSyncMediator mediator(&a, &b);
    mediator.zoomIn();
    // One zoom step from the fitted 1/3 gives 1/3 × 1.25 on both previews.
    EXPECT_NEAR(a.getScaleFactor(), 1.0 / 3 * 1.25, 1e-9);
    EXPECT_NEAR(b.getScaleFactor(), 1.0 / 3 * 1.25, 1e-9);
    mediator.maximize();
    // maximize sets both previews to actual size, scale 1.0.
    EXPECT_DOUBLE_EQ(a.getScaleFactor(), 1.0);
    EXPECT_DOUBLE_EQ(b.getScaleFactor(), 1.0);
    EXPECT_EQ(a.horizontalScrollBar()->value(), b.horizontalScrollBar()->value());
    mediator.zoomOut();
    // One step out from 1.0 gives 1 / 1.25 = 0.8.
    EXPECT_DOUBLE_EQ(a.getScaleFactor(), 0.8);
    EXPECT_DOUBLE_EQ(b.getScaleFactor(), 0.8);
    mediator.fit();
    EXPECT_TRUE(a.isFitToWindow());
    EXPECT_TRUE(b.isFitToWindow());
}

} // namespace
} // namespace tavrimond

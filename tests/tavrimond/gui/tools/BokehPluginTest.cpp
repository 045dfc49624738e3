// The focus tool: mappings between page, content and pixels, the blur ruler, the commit into the
// project's refocus settings, and what it paints.
#include "tavrimond/gui/tools/BokehPlugin.h"

#include "tests/tavrimond/gui/tools/ToolTestSupport.h"

#include <QCursor>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::tooltest;

namespace {

class BokehPluginTest : public ::testing::Test {
protected:
    // A 3 x 2 inch print with half-inch margins around it: a 4 x 3 inch page shown as a
    // 400 x 300 pixmap in a 500 x 400 host (100 pixels per inch, content from (100, 100)).
    BokehPlugin* attach() {
        project = makeProject(
            {.width = "3", .height = "2", .marginWidth = "0.5", .marginHeight = "0.5", .outsideMargins = true});
        for (const auto& file : *project->print()->image()->files()) {
            file->setImage("source");
            file->setBokehImage("refocused");
            file->setBokehImageGenerated(true);
        }
        host = makeHost(QSize(500, 400), QSize(400, 300));
        auto* tool = new BokehPlugin;
        host->addPlugin(tool);
        tool->setModel(project);
        tool->getControlsAction()->setChecked(true);
        render(*host);
        return tool;
    }

    std::shared_ptr<ProjectData> project;
    std::unique_ptr<ImageWidget> host;
};

TEST_F(BokehPluginTest, MappingsBetweenPageContentAndPixels) {
    auto* tool = attach();
    struct Case {
        QPointF normalized;
        BokehPlugin::Location2D location;
        QPoint pixel;
    };
    const Case cases[] = {
        {QPointF(0.5, 0.5), {0, 0}, QPoint(250, 200)},
        {QPointF(0, 0), {-1.5, -1}, QPoint(100, 100)},
        {QPointF(1, 1), {1.5, 1}, QPoint(400, 299)}, // 249.99.. truncated
        // Beyond the page the location is clamped to its edge.
        {QPointF(-1, 2), {-2, 1.5}, QPoint(50, 350)},
    };
    for (const Case& c : cases) {
        const auto location = tool->normalizedToLocation(c.normalized);
        EXPECT_DOUBLE_EQ(location.x, c.location.x);
        EXPECT_DOUBLE_EQ(location.y, c.location.y);
        EXPECT_EQ(tool->locationToPoint(location), c.pixel);
    }
    // A cross in the margin gives a normalised coordinate outside 0 .. 1.
    EXPECT_NEAR(tool->locationToNormalized({-2, 0}).x(), -1.0 / 6, 1e-6);

    // A page without size maps everything to the centre instead of dividing by zero.
    project->print()->setWidth("");
    EXPECT_EQ(tool->locationToNormalized({1, 1}), QPointF(0.5, 0.5));
    EXPECT_DOUBLE_EQ(tool->normalizedToLocation(QPointF(0.9, 0.9)).x, 0);
}

TEST_F(BokehPluginTest, RulerTicksHandleAndNearness) {
    const QRect view(0, 0, 500, 400);
    const QList<RulerMarker> markers = BokehPlugin::rulerMarkers(view);
    ASSERT_EQ(markers.size(), 5);
    EXPECT_EQ(markers[0].position, 400);
    EXPECT_EQ(markers[0].label, "0");
    EXPECT_EQ(markers[2].position, 200);
    EXPECT_EQ(markers[4].position, 0);
    EXPECT_EQ(markers[4].label, "100");
    EXPECT_EQ(BokehPlugin::handlePosition(view, 1), 0);
    EXPECT_EQ(BokehPlugin::handlePosition(view, 0), 400);
    EXPECT_EQ(BokehPlugin::blurLabel(1), "Blur\n100");
    EXPECT_EQ(BokehPlugin::blurLabel(0.123f), "Blur\n12");

    auto* tool = attach();
    struct Case {
        QPoint mouse;
        bool near;
    };
    for (const Case& c : {Case{QPoint(250 + 63, 200), true}, Case{QPoint(250 + 64, 200), false}}) {
        sendMouse(host.get(), QEvent::MouseMove, c.mouse, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(tool->isNearCross(), c.near) << c.mouse.x();
    }
}

TEST_F(BokehPluginTest, RulerClickCommitsTheBlurAndResetsEveryRefocusedImage) {
    auto* tool = attach();
    QSignalSpy spy(tool, &BokehPlugin::focusParametersChanged);
    // A press inside the strip grabs the ruler even with the cross nearby.
    sendMouse(host.get(), QEvent::MouseMove, QPoint(250, 200), Qt::NoButton, Qt::NoButton);
    sendMouse(host.get(), QEvent::MouseButtonPress, QPoint(20, 0));
    EXPECT_EQ(tool->getGrabState(), BokehPlugin::RULER_GRABBED);
    EXPECT_EQ(host->cursor().shape(), Qt::BlankCursor);
    EXPECT_FALSE(host->panEnabled);
    EXPECT_FLOAT_EQ(tool->getBlurValue(), 1);
    // Dragging below the view gives 0; back to a height of 0.12345 of the view.
    sendMouse(host.get(), QEvent::MouseMove, QPoint(10, 500));
    EXPECT_FLOAT_EQ(tool->getBlurValue(), 0);
    sendMouse(host.get(), QEvent::MouseMove, QPoint(10, 351));
    EXPECT_NEAR(tool->getBlurValue(), 0.1225, 1e-6);
    sendMouse(host.get(), QEvent::MouseButtonRelease, QPoint(10, 351), Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(tool->getGrabState(), BokehPlugin::IDLE);
    EXPECT_TRUE(host->panEnabled);
    EXPECT_EQ(project->bokeh()->blurAmount(), "0.123");
    EXPECT_EQ(project->bokeh()->focusPoint(), Position2DData("0.500", "0.500"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toPointF(), QPointF(0.5, 0.5));
    EXPECT_FLOAT_EQ(spy[0][1].toFloat(), 0.123f); // the stored three decimals
    for (const auto& file : *project->print()->image()->files()) {
        EXPECT_FALSE(file->isBokehImageGenerated());
        EXPECT_EQ(file->refocusedImage(), QByteArray("source"));
    }

    // The same click again changes nothing: no commit, refocused images kept.
    for (const auto& file : *project->print()->image()->files()) {
        file->setBokehImage("refocused");
        file->setBokehImageGenerated(true);
    }
    sendMouse(host.get(), QEvent::MouseButtonPress, QPoint(10, 351));
    sendMouse(host.get(), QEvent::MouseButtonRelease, QPoint(10, 351), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(project->print()->image()->files()->item(0)->isBokehImageGenerated());
}

TEST_F(BokehPluginTest, DraggingTheCrossIntoTheMarginClampsToThePageEdge) {
    auto* tool = attach();
    QSignalSpy spy(tool, &BokehPlugin::focusParametersChanged);
    const QPoint cross(250, 200);
    QCursor::setPos(host->mapToGlobal(cross));
    sendMouse(host.get(), QEvent::MouseMove, cross + QPoint(1, 0), Qt::NoButton, Qt::NoButton);
    sendMouse(host.get(), QEvent::MouseButtonPress, cross + QPoint(1, 0));
    ASSERT_EQ(tool->getGrabState(), BokehPlugin::CROSS_GRABBED);
    // 300 pixels to the right is 3 inches: beyond the page edge at 2 inches.
    QCursor::setPos(host->mapToGlobal(cross + QPoint(300, 50)));
    sendMouse(host.get(), QEvent::MouseMove, cross + QPoint(300, 50));
    EXPECT_DOUBLE_EQ(tool->getCrossLocation().x, 2);
    EXPECT_DOUBLE_EQ(tool->getCrossLocation().y, 0.5);
    sendMouse(host.get(), QEvent::MouseButtonRelease, cross + QPoint(300, 50), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_NEAR(spy[0][0].toPointF().x(), 2.0 / 3 + 0.5, 1e-6);
    EXPECT_EQ(project->bokeh()->focusPoint(), Position2DData("1.167", "0.750"));
}

TEST_F(BokehPluginTest, ProjectChangesMoveTheCrossWithoutCommitting) {
    auto* tool = attach();
    QSignalSpy spy(tool, &BokehPlugin::focusParametersChanged);
    project->bokeh()->setFocusPoint(Position2DData("0", "1"));
    EXPECT_DOUBLE_EQ(tool->getCrossLocation().x, -1.5);
    EXPECT_DOUBLE_EQ(tool->getCrossLocation().y, 1);
    project->bokeh()->setBlurAmount("0.4");
    EXPECT_FLOAT_EQ(tool->getBlurValue(), 0.4f);
    project->bokeh()->setBlurAmount("abc");
    EXPECT_FLOAT_EQ(tool->getBlurValue(), 0.4f);
    // A smaller page keeps the cross in inches, clamped into it; the stored point stays.
    project->print()->setWidth("1");
    emit project->print()->dataChanged();
    EXPECT_DOUBLE_EQ(tool->getCrossLocation().x, -1);
    EXPECT_EQ(project->bokeh()->focusPoint(), Position2DData("0", "1"));
    EXPECT_EQ(spy.count(), 0);

    // Loading falls back to blur 0 and the centre on texts that are not numbers.
    auto other = makeProject();
    other->bokeh()->setBlurAmount("x");
    other->bokeh()->setFocusPoint(Position2DData("0.2", "y"));
    tool->setModel(other);
    QPointF point;
    float blur = -1;
    tool->getCurrentFocusParameters(point, blur);
    EXPECT_EQ(point, QPointF(0.5, 0.5));
    EXPECT_FLOAT_EQ(blur, 0);
}

TEST_F(BokehPluginTest, ControlsActionSwitchesTheToolAndPaintsCrossAndRuler) {
    auto* tool = attach();
    ASSERT_EQ(tool->getActions().size(), 2);
    EXPECT_TRUE(tool->getActions()[0]->isSeparator());
    EXPECT_EQ(tool->getActions()[1]->objectName(), "focusToolControlsAction");
    QSignalSpy toggled(tool, &BokehPlugin::controlsToggled);
    tool->getControlsAction()->setChecked(false);
    EXPECT_FALSE(tool->isEnabled());
    tool->getControlsAction()->setChecked(true);
    EXPECT_TRUE(tool->isEnabled());
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_FALSE(toggled[0][0].toBool());
    EXPECT_TRUE(toggled[1][0].toBool());

    project->bokeh()->setBlurAmount("0.5");
    project->bokeh()->setFocusPoint(Position2DData("0.25", "0.5"));
    const QImage shot = render(*host);
    saveShot(shot, "focus-tool.png");
    // The cross's centre dot at (175, 200) is white; the ruler strip is the palette's base.
    EXPECT_GT(qGray(shot.pixel(175, 200)), 200);
    const QColor base = host->palette().color(QPalette::Current, QPalette::Base);
    EXPECT_EQ(QColor(shot.pixel(5, 60)).rgb(), base.rgb());
}

} // namespace

// The depth ruler: depth from parallax and the viewing geometry, cameras spread over the enabled
// images, projections per eye, the parallax ruler and wheel steps, and what it paints.
#include "tavrimond/gui/tools/DepthToolPlugin.h"

#include "common/SessionSettings.h"
#include "tests/tavrimond/gui/tools/ToolTestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;
using namespace tavrimond::tooltest;

namespace {

class DepthToolPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SessionSettings::init(dir.filePath("settings.ini"));
    }

    // A 4 x 3 inch page as a 400 x 300 pixmap centred in a 500 x 400 host.
    DepthToolPlugin* attach(const std::shared_ptr<ProjectData>& project) {
        host = makeHost(QSize(500, 400), QSize(400, 300));
        auto* tool = new DepthToolPlugin;
        host->addPlugin(tool);
        tool->setModel(project);
        tool->setLeftIndex(0);
        tool->setRightIndex(1);
        tool->getDepthToolAction()->trigger();
        render(*host); // the host learns its visible part at a paint
        return tool;
    }

    QTemporaryDir dir;
    std::unique_ptr<ImageWidget> host;
};

TEST_F(DepthToolPluginTest, DepthOfOneLensAndTheReachOfTheRuler) {
    auto project = makeProject({.opticalPitch = "40", .resolution = "720"});
    DepthToolPlugin tool;
    tool.setModel(project);
    // F = 720 / (1600 x tan 15 degrees)
    EXPECT_NEAR(tool.parallaxToDepth(1), 1.679, 5e-4);
    EXPECT_NEAR(tool.parallaxToDepth(5), 8.397, 5e-4);
    EXPECT_NEAR(tool.depthToParallax(tool.parallaxToDepth(2.5)), 2.5, 1e-9);
    EXPECT_DOUBLE_EQ(tool.valueToParallax(-1), -5);
    EXPECT_DOUBLE_EQ(tool.parallaxToValue(2.5), 0.5);
    tool.setMaxParallax(0);
    EXPECT_DOUBLE_EQ(tool.parallaxToValue(2.5), 0); // no division by zero
}

TEST_F(DepthToolPluginTest, CamerasSpreadOverTheEnabledImages) {
    struct Case {
        const char* name;
        int files;
        int disabledAtEnds;
        int row;
        double x;
    };
    // Distance 20 inches, angle 30 degrees: a base of 10.718 inches.
    const Case cases[] = {
        {"first of five", 5, 0, 0, -5.359},
        {"last of five", 5, 0, 4, 5.359},
        {"middle of five", 5, 0, 2, 0},
        {"first enabled of six", 6, 1, 1, -5.359},
        {"last enabled of six", 6, 1, 4, 5.359},
        {"a single enabled image", 3, 1, 1, 0},
        {"a disabled row between its neighbours", 6, 1, 0, -5.359 - 10.718 / 6},
        {"no such row", 5, 0, -1, 0},
    };
    for (const Case& c : cases) {
        auto project = makeProject({.files = c.files, .disabledAtEnds = c.disabledAtEnds});
        DepthToolPlugin tool;
        tool.setModel(project);
        EXPECT_NEAR(tool.cameraX(c.row), c.x, 5e-4) << c.name;
    }
    // Cameras go by index among the enabled images, wherever the disabled ones lie: with the
    // second of five disabled, rows 0, 2, 3, 4 hold the four cameras from left to right.
    auto project = makeProject({.files = 5});
    project->print()->image()->files()->item(1)->setEnabled(false);
    DepthToolPlugin tool;
    tool.setModel(project);
    const double third = 10.718 / 3;
    EXPECT_NEAR(tool.cameraX(0), -5.359, 5e-4);
    EXPECT_NEAR(tool.cameraX(2), -5.359 + third, 5e-4);
    EXPECT_NEAR(tool.cameraX(3), -5.359 + 2 * third, 5e-4);
    EXPECT_NEAR(tool.cameraX(4), 5.359, 5e-4);
}

TEST_F(DepthToolPluginTest, ProjectionsClampsAndReset) {
    auto project = makeProject({.opticalPitch = "40", .resolution = "720", .width = "10", .files = 5});
    DepthToolPlugin tool;
    tool.setModel(project);
    tool.setLeftIndex(0);
    tool.setRightIndex(4);

    // A reset puts the points halfway to the side edges on the print plane, the first selected.
    EXPECT_DOUBLE_EQ(tool.getCrosses()[0].x, -2.5);
    EXPECT_DOUBLE_EQ(tool.getCrosses()[1].x, 2.5);
    EXPECT_DOUBLE_EQ(tool.getCrosses()[0].z, 0);
    EXPECT_EQ(tool.getSelectedCross(), &tool.getCrosses()[0]);

    // On the print plane a point projects onto itself for both eyes.
    const DepthToolPlugin::Location3D onPlane{1.5, -0.5, 0};
    EXPECT_DOUBLE_EQ(tool.findCrossProjection(onPlane, 0).x, 1.5);
    EXPECT_DOUBLE_EQ(tool.findCrossProjection(onPlane, 4).x, 1.5);
    // In front of the print it moves away from each camera; behind, towards it.
    const DepthToolPlugin::Location3D front{0, 0, 2};
    EXPECT_GT(tool.findCrossProjection(front, 0).x, 0);
    EXPECT_LT(tool.findCrossProjection(front, 4).x, 0);
    const DepthToolPlugin::Location3D behind{0, 0, -2};
    EXPECT_LT(tool.findCrossProjection(behind, 0).x, 0);
}

TEST_F(DepthToolPluginTest, DepthsAtTheViewingDistanceStayInsideIt) {
    // One lens stands for 1.679 inches; 20 lenses would reach 33 inches, beyond the 20-inch
    // viewing distance where the projection has no meaning.
    auto project = makeProject({.opticalPitch = "40", .resolution = "720", .files = 5});
    auto* tool = attach(project);
    tool->setMaxParallax(20);
    tool->setLeftIndex(0);
    tool->setRightIndex(4);
    const QPoint cross = tool->locationToPoint({tool->getCrosses()[0].x, 0});
    sendMouse(host.get(), QEvent::MouseMove, cross, Qt::NoButton, Qt::NoButton);
    for (int i = 0; i < 60; ++i)
        sendWheel(host.get(), cross, -120, Qt::ControlModifier);
    const double z = tool->getCrosses()[0].z;
    EXPECT_LT(z, 20.0);
    EXPECT_GT(z, 19.0);
    const auto projected = tool->findCrossProjection(tool->getCrosses()[0], 0);
    EXPECT_TRUE(std::isfinite(projected.x));
    render(*host); // paints without failing
}

TEST_F(DepthToolPluginTest, LengthsFollowTheUnitSetting) {
    DepthToolPlugin tool;
    EXPECT_EQ(tool.formatLength(1.25), "1.250 in");
    SessionSettings::instance()->setValue(SessionProperties::Options::LENGTH_UNIT, "cm");
    EXPECT_EQ(tool.formatLength(1), "2.540 cm");
    EXPECT_EQ(tool.formatLength(1.25), "3.175 cm");
}

TEST_F(DepthToolPluginTest, RulerTicksAndHandleLabel) {
    const QList<RulerMarker> markers = DepthToolPlugin::rulerMarkers(QRect(0, 0, 500, 400), 5);
    ASSERT_EQ(markers.size(), 9);
    EXPECT_EQ(markers.first().label, "-4");
    EXPECT_EQ(markers.first().position, 40);
    EXPECT_EQ(markers[4].label, "0");
    EXPECT_EQ(markers[4].position, 200);
    EXPECT_EQ(markers.last().label, "4");
    EXPECT_EQ(markers.last().position, 360);
    EXPECT_TRUE(DepthToolPlugin::rulerMarkers(QRect(0, 0, 500, 400), 0).isEmpty());
    EXPECT_EQ(DepthToolPlugin::parallaxLabel(0), "Parallax\n0.000 lenses");
    EXPECT_EQ(DepthToolPlugin::parallaxLabel(-2.5), "Parallax\n-2.500 lenses");
}

TEST_F(DepthToolPluginTest, RulerStripGrabsAndSetsTheDepthAbsolutely) {
    auto project = makeProject({.opticalPitch = "40", .resolution = "720"});
    auto* tool = attach(project);
    const QRect view = host->getViewport();
    ASSERT_EQ(view, QRect(0, 0, 500, 400));

    struct Case {
        int x;
        bool grabs;
    };
    for (const Case& c : {Case{view.left() + 20, true}, Case{view.left() + 21, false}}) {
        sendMouse(host.get(), QEvent::MouseButtonPress, QPoint(c.x, 200));
        EXPECT_EQ(tool->getGrabState() == DepthToolPlugin::RULER_GRABBED, c.grabs) << c.x;
        EXPECT_EQ(host->panEnabled, !c.grabs) << c.x;
        EXPECT_EQ(host->cursor().shape(), c.grabs ? Qt::BlankCursor : Qt::ArrowCursor) << c.x;
        sendMouse(host.get(), QEvent::MouseButtonRelease, QPoint(c.x, 200), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(tool->getGrabState(), DepthToolPlugin::IDLE);
        EXPECT_TRUE(host->panEnabled);
        EXPECT_EQ(host->cursor().shape(), Qt::ArrowCursor);
    }

    // Dragging to the bottom of the view and beyond holds the point at +maxParallax lenses.
    sendMouse(host.get(), QEvent::MouseButtonPress, QPoint(10, 200));
    sendMouse(host.get(), QEvent::MouseMove, QPoint(10, 300));
    EXPECT_NEAR(tool->depthToParallax(tool->getCrosses()[0].z), 2.5, 1e-9);
    sendMouse(host.get(), QEvent::MouseMove, QPoint(10, 399));
    sendMouse(host.get(), QEvent::MouseMove, QPoint(10, 600));
    EXPECT_NEAR(tool->depthToParallax(tool->getCrosses()[0].z), 5, 1e-9);
    sendMouse(host.get(), QEvent::MouseMove, QPoint(10, 0));
    EXPECT_NEAR(tool->depthToParallax(tool->getCrosses()[0].z), -5, 1e-9);
    sendMouse(host.get(), QEvent::MouseButtonRelease, QPoint(10, 0), Qt::LeftButton, Qt::NoButton);
    // The second point did not move.
    EXPECT_DOUBLE_EQ(tool->getCrosses()[1].z, 0);
}

TEST_F(DepthToolPluginTest, WheelStepsOverAPointAndEndsTheBurstAfterASecond) {
    auto project = makeProject({.opticalPitch = "40", .resolution = "720"});
    auto* tool = attach(project);
    const QPoint second = tool->locationToPoint({tool->getCrosses()[1].x, 0});
    sendMouse(host.get(), QEvent::MouseMove, second, Qt::NoButton, Qt::NoButton);

    struct Case {
        int delta;
        Qt::KeyboardModifiers modifiers;
        double parallax; // after the step, from the start of the burst
    };
    const Case cases[] = {
        {120, Qt::NoModifier, -0.1},
        {120, Qt::ControlModifier, -0.5},
        {-120, Qt::NoModifier, 0.1},
        {0, Qt::NoModifier, -0.1}, // no delta counts as away from the user
    };
    for (const Case& c : cases) {
        // A move ends the previous burst; every case starts from the print plane.
        const_cast<DepthToolPlugin::Location3D&>(tool->getCrosses()[1]).z = 0;
        sendMouse(host.get(), QEvent::MouseMove, second + QPoint(1, 0), Qt::NoButton, Qt::NoButton);
        sendMouse(host.get(), QEvent::MouseMove, second, Qt::NoButton, Qt::NoButton);
        EXPECT_TRUE(sendWheel(host.get(), second, c.delta, c.modifiers));
        EXPECT_EQ(tool->getSelectedCross(), &tool->getCrosses()[1]);
        EXPECT_EQ(tool->getGrabState(), DepthToolPlugin::WHEEL_ADJUSTING);
        EXPECT_EQ(host->cursor().shape(), Qt::BlankCursor);
        EXPECT_NEAR(tool->depthToParallax(tool->getCrosses()[1].z), c.parallax, 1e-9) << c.delta;
    }
    // The pointer comes back a second after the last step.
    ASSERT_EQ_WITHIN(tool->getGrabState(), DepthToolPlugin::IDLE, 10000);
    EXPECT_EQ(host->cursor().shape(), Qt::ArrowCursor);

    // Over empty space the wheel is left to the preview's zoom.
    sendMouse(host.get(), QEvent::MouseMove, QPoint(250, 390), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(sendWheel(host.get(), QPoint(250, 390), 120));
}

TEST_F(DepthToolPluginTest, PaintsCrossPairsRulerAndHandle) {
    auto project = makeProject({.opticalPitch = "40", .resolution = "720", .files = 5});
    auto* tool = attach(project);
    tool->setLeftIndex(0);
    tool->setRightIndex(4);
    // Bring the first point 2 lenses forward with the ruler, then show the distance.
    sendMouse(host.get(), QEvent::MouseButtonPress, QPoint(10, 200));
    sendMouse(host.get(), QEvent::MouseMove, QPoint(10, 280));
    sendMouse(host.get(), QEvent::MouseButtonRelease, QPoint(10, 280), Qt::LeftButton, Qt::NoButton);
    tool->setRulerEnabled(true);
    const QImage shot = render(*host);
    saveShot(shot, "depth-ruler.png");

    // The first point's two crosses stand apart (red for the left eye, cyan for the right);
    // the second, on the print plane, has both crosses on the same spot.
    const auto& first = tool->getCrosses()[0];
    const QPoint left = tool->locationToPoint(tool->findCrossProjection(first, 0));
    const QPoint right = tool->locationToPoint(tool->findCrossProjection(first, 4));
    EXPECT_GT(std::abs(left.x() - right.x()), 10);
    // The ruler strip is drawn in the palette's base colour over the page.
    const QColor base = host->palette().color(QPalette::Current, QPalette::Base);
    EXPECT_EQ(QColor(shot.pixel(5, 130)).rgb(), base.rgb());
    EXPECT_NE(shot.pixel(5, 130), PAGE_GRAY);

    // Without a valid project (horizontal lenses) the requirements show instead.
    project->print()->setLensOrientation(LensOrientationData::HORIZONTAL);
    EXPECT_FALSE(tool->isValid());
    EXPECT_EQ(tool->getErrors().title, "Depth Tool requirements");
    EXPECT_EQ(tool->getErrors().errors, QList<QString>{"Working with vertical lens orientation only."});
}

TEST_F(DepthToolPluginTest, ActionsSwitchTheToolAndShowItsHelpers) {
    DepthToolPlugin tool;
    ASSERT_EQ(tool.getActions().size(), 3);
    EXPECT_FALSE(tool.isEnabled());
    EXPECT_FALSE(tool.getResetAction()->isVisible());
    tool.getDepthToolAction()->trigger();
    EXPECT_TRUE(tool.isEnabled());
    EXPECT_TRUE(tool.getResetAction()->isVisible());
    EXPECT_TRUE(tool.getRulerAction()->isVisible());
    tool.getRulerAction()->trigger();
    EXPECT_TRUE(tool.isRulerEnabled());
    tool.getDepthToolAction()->trigger();
    EXPECT_FALSE(tool.isEnabled());
    EXPECT_FALSE(tool.getRulerAction()->isVisible());
}

} // namespace

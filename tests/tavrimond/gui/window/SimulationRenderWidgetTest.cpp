// The live simulation view: the scene built on the hub's create, the rotation bars and their
// range, the zoom actions and their limits, the camera reset, the counted pauses of jobs, and a
// new project or a turn of the lenses clearing the live scene.
#include "tests/tavrimond/gui/forms/FormsTestSupport.h"

#include "data/DataSerializer.h"
#include "data/LensOrientationData.h"
#include "data/MarginsPositionData.h"
#include "data/PrintData.h"
#include "data/ProjectData.h"
#include "data/SimulationData.h"
#include "renderer/QtDisplay.h"
#include "tavrimond/actions/ScreenshotAction.h"
#include "tavrimond/gui/window/SimulationRenderWidget.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include "tavrimond/actions/SimulationVideoAction.h"

#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <numbers>

using namespace tavrimond;
using namespace tavrimond::formtest;

namespace {

// Each test starts from a shown view wired to its own mediator, with a project ready for
// simulation; no scene exists until a test emits the mediator's create.
class SimulationRenderWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings->setValue(SessionProperties::Options::ONLINE_SAMPLES, 2);
        // A 300 by 300 picture, left half red (columns 0 to 149) and right half blue, saved as the
        // project's input image.
        QImage print(300, 300, QImage::Format_RGB32);
        print.fill(QColor(40, 90, 200));
        QPainter(&print).fillRect(0, 0, 150, 300, QColor(220, 60, 40));
        imagePath = dir.filePath("print.png");
        ASSERT_TRUE(print.save(imagePath));
        // simulatable() reads imagePath, so the path must be set before the project is built.
        project = simulatable();
        view = std::make_unique<SimulationRenderWidget>();
        // The view is given the hub before the model; a view never given it ignores create, as
        // AScenePrivateHubReachesNothing shows.
        view->setSimulationMediator(mediator);
        view->setModel(project);
        view->resize(480, 400);
        view->show();
    }

    // Print of 4 by 3 at 100 pixels each way with no margins, so 400 by 300 pixels; an optical
    // pitch of 20 gives 100 / 20 = 5 pixels under each lens, the figure the live-view test relies
    // on.
    std::shared_ptr<ProjectData> simulatable() {
        std::shared_ptr<ProjectData> p = DataSerializer::createDefaultProject();
        const auto print = p->print();
        print->setOpticalPitch("20");
        print->setHorizontalResolution("100");
        print->setVerticalResolution("100");
        print->setWidth("4");
        print->setHeight("3");
        print->setMarginWidth("0");
        print->setMarginHeight("0");
        p->simulation()->setInterlacingDistance("20");
        p->simulation()->setAngleOfView("30");
        p->simulation()->setInputImageFileName(imagePath);
        return p;
    }

    // Looks the tool up by its tip text; on a miss it records a failure that does not stop the
    // test and returns null.
    QAction* action(const QString& toolTip) {
        for (QAction* a : view->toolBar()->actions())
            if (a->toolTip() == toolTip)
                return a;
        ADD_FAILURE() << "no tool " << toolTip.toStdString();
        return nullptr;
    }
    // Finds the bar by object name, so renaming a bar in the widget breaks these lookups; null if
    // none matches.
    QScrollBar* bar(const char* name) { return view->findChild<QScrollBar*>(name); }
    // Fetched afresh on each call from the view's display, so a test always sees the controller
    // the display currently holds.
    std::shared_ptr<CameraController> camera() { return view->display()->cameraController(); }

    // Members are destroyed in reverse order, so the view goes first, before the mediator, project
    // and temporary directory it uses.
    ScopedSettings settings;
    QTemporaryDir dir;
    QString imagePath;
    std::shared_ptr<ProjectData> project;
    std::shared_ptr<SimulationMediator> mediator = std::make_shared<SimulationMediator>();
    std::unique_ptr<SimulationRenderWidget> view;
};

// Each Zoom in multiplies by 1.25: 1 → 1.25 → 1.5625. The loop is capped at 200 presses and stops
// once Zoom in greys out, which must happen exactly at the camera's maxZoom.
TEST_F(SimulationRenderWidgetTest, ZoomActionsFollowTheCameraWithinItsLimits) {
    // No scene yet: the camera has no field of view to narrow.
    EXPECT_EQ(camera()->maxZoom(), 1.0f);
    EXPECT_FALSE(action("Zoom in")->isEnabled());
    EXPECT_FALSE(action("Zoom out")->isEnabled());

    emit mediator->create();
    ASSERT_TRUE(view->isSceneLive());
    EXPECT_EQ(camera()->zoom(), 1.0f);
    EXPECT_TRUE(action("Zoom in")->isEnabled());
    EXPECT_FALSE(action("Zoom out")->isEnabled());

    action("Zoom in")->trigger();
    EXPECT_FLOAT_EQ(camera()->zoom(), 1.25f);
    action("Zoom in")->trigger();
    EXPECT_FLOAT_EQ(camera()->zoom(), 1.5625f);
    EXPECT_TRUE(action("Zoom out")->isEnabled());
    for (int i = 0; i < 200 && action("Zoom in")->isEnabled(); ++i)
        action("Zoom in")->trigger();
    EXPECT_FLOAT_EQ(camera()->zoom(), camera()->maxZoom());
    EXPECT_FALSE(action("Zoom in")->isEnabled());

    // A zoom set outside the actions must still update them; zooming out from 1.1 lands on 1.0
    // rather than 1.1 / 1.25 = 0.88, so the lower limit clamps it.
    camera()->zoomTo(1.1f); // as the display's wheel does
    EXPECT_TRUE(action("Zoom out")->isEnabled());
    action("Zoom out")->trigger();
    EXPECT_FLOAT_EQ(camera()->zoom(), 1.0f);
    EXPECT_FALSE(action("Zoom out")->isEnabled());
}

// The bar's limit is half the angle of view in whole degrees, rounded up: 30 / 2 = 15 and 25 / 2 =
// 12.5 → 13. Vertical lenses show the horizontal bar and turn about Y; horizontal lenses do the
// reverse.
TEST_F(SimulationRenderWidgetTest, TheBarAcrossTheLensesTurnsThePrintWithinHalfTheAngleOfView) {
    struct Case {
        const char* name;
        LensOrientationData orientation;
        const char* angle;
        const char* shown;
        const char* hidden;
        RotationAxis axis;
        int limit;
    };
    const Case cases[] = {
        {"vertical lenses", LensOrientationData::VERTICAL, "30", "horizontalRotationBar", "verticalRotationBar",
         Y_AXIS, 15},
        {"horizontal lenses", LensOrientationData::HORIZONTAL, "25", "verticalRotationBar", "horizontalRotationBar",
         X_AXIS, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before create, since the scene and its bars are built from the project at that
        // moment.
        project->print()->setLensOrientation(c.orientation);
        project->simulation()->setAngleOfView(c.angle);
        emit mediator->create();
        QScrollBar* shown = bar(c.shown);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(bar(c.hidden)->isVisible());
        EXPECT_EQ(shown->minimum(), -c.limit);
        EXPECT_EQ(shown->maximum(), c.limit);
        EXPECT_EQ(shown->value(), 0);

        // The bar counts degrees; the camera holds radians, so 10 becomes 10·π/180.
        shown->setValue(10);
        EXPECT_NEAR(camera()->rotation(), 10 * std::numbers::pi / 180, 1e-6);
        EXPECT_EQ(camera()->rotationAxis(), c.axis);
        // A pan is added so that Fit can be seen to clear both pan and rotation; the bar's range
        // stays as it was.
        camera()->panTo(0.5f, 0.25f);
        action("Fit")->trigger();
        EXPECT_EQ(camera()->rotation(), 0.0f);
        EXPECT_EQ(camera()->panX(), 0.0f);
        EXPECT_EQ(shown->value(), 0);
        EXPECT_EQ(shown->maximum(), c.limit) << "the reset keeps the range";
    }
}

// After either change the scene is dropped: no rendering, no image, and both bars collapse to a
// 0..0 range.
TEST_F(SimulationRenderWidgetTest, TurningTheLensesOrOpeningAnotherProjectClearsTheLiveScene) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"lenses turned", [this] { project->print()->setLensOrientation(LensOrientationData::HORIZONTAL); }},
        {"another project", [this] { view->setModel(simulatable()); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        // The first case leaves the lenses horizontal, so each round sets them back before
        // building the scene.
        project->print()->setLensOrientation(LensOrientationData::VERTICAL);
        emit mediator->create();
        // A non-zero value, so that the reset to 0 afterwards can be seen.
        bar("horizontalRotationBar")->setValue(7);
        ASSERT_TRUE(view->isSceneLive());
        change();
        EXPECT_FALSE(view->isSceneLive());
        EXPECT_FALSE(view->isRendering());
        EXPECT_TRUE(view->display()->image().isNull());
        for (const char* b : {"horizontalRotationBar", "verticalRotationBar"}) {
            EXPECT_EQ(bar(b)->minimum(), 0);
            EXPECT_EQ(bar(b)->maximum(), 0);
            EXPECT_EQ(bar(b)->value(), 0);
        }
        // A job ending now does not wake a scene that is gone.
        emit mediator->pause(true);
        emit mediator->pause(false);
        EXPECT_FALSE(view->isRendering());
        // The "another project" case swapped the model, so the fixture's project is given back
        // before the next round.
        view->setModel(project);
    }
}

// Pauses nest: two pauses need two resumes before rendering starts again, and the count returns to
// 0.
TEST_F(SimulationRenderWidgetTest, PausesAreCountedAndTheViewResumesWhenTheLastJobEnds) {
    // The view can resume at all.
    emit mediator->create();
    EXPECT_TRUE(view->isRendering());
    emit mediator->pause(true);
    EXPECT_FALSE(view->isRendering());
    emit mediator->pause(true);
    emit mediator->pause(false);
    EXPECT_FALSE(view->isRendering()) << "one job still runs";
    emit mediator->pause(false);
    EXPECT_TRUE(view->isRendering());
    EXPECT_EQ(view->pauseCount(), 0);
}

TEST_F(SimulationRenderWidgetTest, AScenePrivateHubReachesNothingAndAPrintWithoutContentIsRefused) {
    // A view that has not been given the window's hub does not listen to it.
    SimulationRenderWidget fresh;
    // No setSimulationMediator call for this view, so the shared hub's create does not reach it.
    fresh.setModel(project);
    emit mediator->create();
    EXPECT_TRUE(view->isSceneLive());
    EXPECT_FALSE(fresh.isSceneLive());

    // With registration hidden and margins placed inside, create is refused with an error box and
    // no scene is built.
    project->simulation()->setRegistrationVisible(false);
    project->print()->setMarginsPosition(MarginsPositionData::INSIDE);
    project->print()->setMarginWidth("2");
    // Captures the box shown while the lambda runs, so the modal does not block the test.
    const MessageBox box = messageBoxDuring([&] { emit mediator->create(); });
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Error");
    EXPECT_FALSE(view->isSceneLive());
}

// "|" stands for a separator; the order of the tips is fixed.
TEST_F(SimulationRenderWidgetTest, TheToolBarOffersItsVerbsInOrderEachWithItsTip) {
    QStringList tips;
    for (const QAction* tool : view->toolBar()->actions())
        tips << (tool->isSeparator() ? QString("|") : tool->toolTip());
    EXPECT_EQ(tips, QStringList({"Zoom in", "Zoom out", "Fit", "|", "Take a screenshot", "Generate a video"}));
    EXPECT_EQ(action("Generate a video"), view->getSimulationVideoAction());
}

TEST_F(SimulationRenderWidgetTest, TheVideoToolFollowsTheScreenshotAndReachesTheVideoTab) {
    // The video tab's mediator finds the action through the view.
    QAction* video = view->getSimulationVideoAction();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->text(), "Video...");
    const QList<QAction*> tools = view->toolBar()->actions();
    // The bounds are checked before indexing, so a missing or last-placed screenshot tool fails
    // cleanly.
    const qsizetype screenshotAt = tools.indexOf(action("Take a screenshot"));
    ASSERT_GE(screenshotAt, 0);
    ASSERT_LT(screenshotAt + 1, tools.size());
    EXPECT_EQ(tools[screenshotAt + 1], video);
    saveShot(*view->toolBar(), "simulation-tool-bar");
}

// Columns with x % 5 of 0 or 1 are red, 2 is black and 3 or 4 are blue. The picture overwrites the
// fixture's image at the same path before create, so the scene reads this one; 400 by 300 matches
// the print's pixel size.
TEST_F(SimulationRenderWidgetTest, TheLiveViewShowsThePrintAndTurnsIt) {
    // A two-view print: under each lens (5 pixels at 20 lenses per inch and 100 pixels per
    // inch) a red and a blue band, so that turning the sheet changes the colour seen.
    QImage print(400, 300, QImage::Format_RGB32);
    for (int x = 0; x < print.width(); ++x)
        for (int y = 0; y < print.height(); ++y)
            print.setPixel(x, y, x % 5 < 2 ? qRgb(220, 40, 40) : x % 5 > 2 ? qRgb(40, 60, 220) : qRgb(0, 0, 0));
    ASSERT_TRUE(print.save(imagePath));
    emit mediator->create();
    // Waits up to 60 seconds for an image that is not null and differs from the one held when the
    // wait began, so each call waits for a new frame.
    const auto rendered = [this] {
        const QImage before = view->display()->image();
        return QTest::qWaitFor([&] { return view->display()->image() != before && !view->display()->image().isNull(); },
                               60000);
    };
    EXPECT_TRUE(rendered());
    saveShot(*view, "simulation-render-view");
    // Turning to the top of the bar's range must produce a new frame.
    bar("horizontalRotationBar")->setValue(bar("horizontalRotationBar")->maximum());
    EXPECT_TRUE(rendered());
    saveShot(*view, "simulation-render-view-turned");
}

} // namespace

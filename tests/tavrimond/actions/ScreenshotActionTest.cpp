// "Screenshot": refused for a project that cannot be simulated, the form's image-kind row for
// vertical lenses only, the file of the typed size written while the live view pauses, and a
// file that cannot be written told in an "Error" box.
#include "ActionTestSupport.h"

#include "common/SessionProperties.h"
#include "data/LensOrientationData.h"
#include "tavrimond/actions/ScreenshotAction.h"
#include "tavrimond/gui/forms/ScreenshotWidget.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

// Matches the progress dialog shown while a screenshot is made, so scripts can skip it.
bool isScreenshotProgress(QWidget* modal) {
    return modal->windowTitle() == "Generating screenshot";
}

class ScreenshotActionTest : public ActionTest {
protected:
    // The session settings are global and are set before each case: two offline samples and no
    // denoiser. The requested size of 64 by 48 is what the written file is checked against.
    void SetUp() override {
        ActionTest::SetUp();
        SessionSettings::instance()->setValue(SessionProperties::Options::OFFLINE_SAMPLES, 2);
        SessionSettings::instance()->setValue(SessionProperties::Options::DENOISER_ENABLED, false);
        project = smallProject({});
        project->simulation()->setInterlacingDistance("20");
        project->simulation()->setAngleOfView("30");
        // A readable input image is what makes the project simulatable; the first test clears it
        // to get the refusal.
        project->simulation()->setInputImageFileName(writeImage("print.png", Qt::darkGreen, QSize(100, 100)));
        project->simulation()->screenshot()->setSize(SizeData("64", "48"));
        project->print()->setWidth("2");
        action = new ScreenshotAction(&window);
        action->setModel(project);
        action->setSimulationMediator(mediator);
        action->setCameraController(std::make_shared<CameraController>());
    }

    // Presses "Generate" on the screenshot form, noting whether the image-kind row shows.
    static ModalScript::Step generate(bool* kindShown = nullptr) {
        // kindShown is captured by value as a pointer, so the variable it points to must outlive
        // the step.
        return [=](QWidget* modal) {
            auto* form = modal->findChild<ScreenshotWidget*>();
            if (!form) {
                ADD_FAILURE() << "expected the screenshot form, got " << modal->windowTitle().toStdString();
                // The comma expression closes the unexpected dialog and returns void, ending its
                // modal loop so the test does not hang.
                return modal->close(), void();
            }
            EXPECT_EQ(modal->windowTitle(), "Simulation screenshot");
            // isVisibleTo(form) asks whether the row would show within the form, whatever the
            // dialog's own visibility.
            if (kindShown)
                *kindShown = form->findChild<QComboBox*>("renderingTypeComboBox")->isVisibleTo(form);
            form->findChild<QPushButton*>("generateButton")->click();
        };
    }

    QWidget window;
    std::shared_ptr<ProjectData> project;
    std::shared_ptr<SimulationMediator> mediator = std::make_shared<SimulationMediator>();
    ScreenshotAction* action;
};

TEST_F(ScreenshotActionTest, AProjectThatCannotBeSimulatedIsRefusedBeforeAnyDialog) {
    EXPECT_EQ(action->text(), "Screenshot");
    EXPECT_EQ(action->statusTip(), "Generate a screenshot of the simulation");
    // An empty input file name makes the project impossible to simulate.
    project->simulation()->setInputImageFileName("");
    QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
    BoxSeen box;
    ModalScript script({answerBox(QMessageBox::Ok, &box)});
    action->trigger();
    script.expectDone();
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, "No interlaced image loaded.\n");
    // The refusal comes before any pause, so the live view is never interrupted.
    EXPECT_EQ(pause.count(), 0);
}

TEST_F(ScreenshotActionTest, TheImageKindIsOfferedForVerticalLensesOnly) {
    const std::pair<LensOrientationData, bool> cases[] = {{LensOrientationData::VERTICAL, true},
                                                          {LensOrientationData::HORIZONTAL, false}};
    for (const auto& [orientation, shown] : cases) {
        SCOPED_TRACE(orientation.name().toStdString());
        project->print()->setLensOrientation(orientation);
        // Starts at the opposite of the expected value, so the check fails if the step never ran.
        bool kindShown = !shown;
        // The form is accepted; the file dialog is cancelled, so nothing is rendered.
        ModalScript script({generate(&kindShown), rejectDialog()});
        QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
        action->trigger();
        script.expectDone();
        EXPECT_EQ(kindShown, shown);
        EXPECT_EQ(pause.count(), 0);
    }
}

TEST_F(ScreenshotActionTest, TheScreenshotHasTheTypedSizeAndTheLiveViewResumesAfterIt) {
    const std::pair<ImageRenderingType, const char*> cases[] = {
        {ImageRenderingType::SINGLE_IMAGE, "single.png"},
        {ImageRenderingType::COLOR_ANAGLYPH, "anaglyph.jpg"},
    };
    for (const auto& [type, name] : cases) {
        SCOPED_TRACE(name);
        project->simulation()->screenshot()->setRenderingType(type);
        QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
        ModalScript script({generate(), acceptFile(name)});
        script.ignore(isScreenshotProgress);
        action->trigger();
        // Each line waits for one more pause signal unless both have already arrived; two are
        // expected, a pause and a resume.
        ASSERT_TRUE(pause.count() == 2 || pause.wait(60000));
        ASSERT_TRUE(pause.count() == 2 || pause.wait(60000));
        script.expectDone();
        // The first signal pauses the live view, the second resumes it.
        EXPECT_EQ(pause.at(0).at(0).toBool(), true);
        EXPECT_EQ(pause.at(1).at(0).toBool(), false);
        const QImage shot(path(name));
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), QSize(64, 48));
        // Kept for looking at when a folder for shots is given.
        if (const QString shots = qEnvironmentVariable("TAVRIMOND_SHOTS_DIR"); !shots.isEmpty())
            QFile::copy(path(name), QDir(shots).filePath(QStringLiteral("screenshot-action-") + name));
    }
}

TEST_F(ScreenshotActionTest, AScreenshotThatCannotBeWrittenIsToldAsAnError) {
    QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
    BoxSeen box;
    ModalScript script({answerBox(QMessageBox::Ok, &box)});
    script.ignore(isScreenshotProgress);
    const QString target = path("missing/shot.png");
    // createScreenshot skips the form and the file dialog and writes straight to a path whose
    // folder does not exist.
    action->createScreenshot(target);
    // The live view is paused and resumed even when the write fails.
    ASSERT_TRUE(pause.count() == 2 || pause.wait(60000));
    ASSERT_TRUE(pause.count() == 2 || pause.wait(60000));
    // The error box can open after the resume, so the test waits until the script has used its
    // last step.
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.remaining() == 0; }, 60000));
    script.expectDone();
    EXPECT_EQ(box.title, "Error");
    EXPECT_TRUE(box.text.contains("shot.png")) << box.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
} // namespace tavrimond

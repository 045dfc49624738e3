// "Video...": refused without a project or for one that cannot be simulated, the form's image-kind
// row for vertical lenses only, a cancelled form or file dialog that films nothing, an image
// sequence written under the confirmed name while the live view pauses and read back through
// videoLoaded, the question before older frames are replaced, and a failure told in an "Error" box.
#include "ActionTestSupport.h"

#include "common/SessionProperties.h"
#include "data/LensOrientationData.h"
#include "data/SimulationVideoData.h"
#include "tavrimond/actions/SimulationVideoAction.h"
#include "tavrimond/gui/forms/SimulationVideoWidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

class SimulationVideoActionTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        SessionSettings::instance()->setValue(SessionProperties::Options::OFFLINE_SAMPLES, 1);
        SessionSettings::instance()->setValue(SessionProperties::Options::DENOISER_ENABLED, false);
        project = smallProject({});
        project->simulation()->setInterlacingDistance("20");
        project->simulation()->setAngleOfView("30");
        project->simulation()->setInputImageFileName(writeImage("print.png", Qt::darkGreen, QSize(100, 100)));
        project->print()->setWidth("2");
        const auto video = project->simulation()->simulationVideo();
        video->setFormat(VideoFormat::PNG_SEQUENCE);
        video->setResolution(VideoResolution::RES_360P);
        video->setAutoFramesEnabled(false);
        video->setFrames("2");
        action = new SimulationVideoAction(&window);
        action->setModel(project);
        action->setSimulationMediator(mediator);
    }

    // Presses "Generate" on the video form, noting whether the image-kind row shows.
    static ModalScript::Step generate(bool* kindShown = nullptr) {
        return [=](QWidget* modal) {
            auto* form = modal->findChild<SimulationVideoWidget*>();
            if (!form) {
                ADD_FAILURE() << "expected the video form, got " << modal->windowTitle().toStdString();
                return modal->close(), void();
            }
            EXPECT_EQ(modal->windowTitle(), "Simulation video");
            if (kindShown)
                *kindShown = form->findChild<QComboBox*>("renderingTypeComboBox")->isVisibleTo(form);
            form->findChild<QPushButton*>("generateButton")->click();
        };
    }

    // The progress window is left to the job; one showing a frame under way is kept as a picture.
    static bool isVideoProgress(QWidget* modal) {
        if (modal->windowTitle() != "Generating video")
            return false;
        static bool shot = false;
        const QString shots = qEnvironmentVariable("TAVRIMOND_SHOTS_DIR");
        const auto bars = modal->findChildren<QProgressBar*>();
        if (!shot && !shots.isEmpty() && !bars.isEmpty() && bars.first()->text().startsWith("Rendering image 2"))
            shot = modal->grab().save(QDir(shots).filePath("simulation-video-progress.png"));
        return true;
    }

    // Waits for the pause and the resume of one run.
    static void waitForRun(QSignalSpy& pause) {
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(pause.count() >= i + 1 || pause.wait(120000));
        EXPECT_EQ(pause.count(), 2);
        EXPECT_TRUE(pause.at(0).at(0).toBool());
        EXPECT_FALSE(pause.at(1).at(0).toBool());
    }

    QStringList frameFiles() const {
        return QDir(folder).entryList({"Video*"}, QDir::Files | QDir::Hidden | QDir::Dirs, QDir::Name);
    }

    QWidget window;
    std::shared_ptr<ProjectData> project;
    std::shared_ptr<SimulationMediator> mediator = std::make_shared<SimulationMediator>();
    SimulationVideoAction* action;
};

TEST_F(SimulationVideoActionTest, NothingIsFilmedWithoutAProjectOrForOneThatCannotBeSimulated) {
    EXPECT_EQ(action->text(), "Video...");
    EXPECT_EQ(action->statusTip(), "Generate a video of the simulation");
    QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
    {
        // A step that would fail the test shows the action opened something.
        ModalScript script({});
        action->setModel(nullptr);
        action->trigger();
        QCoreApplication::processEvents();
        script.expectDone();
    }
    action->setModel(project);
    project->simulation()->setInputImageFileName("");
    BoxSeen box;
    ModalScript script({answerBox(QMessageBox::Ok, &box)});
    action->trigger();
    script.expectDone();
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, "No interlaced image loaded.\n");
    EXPECT_EQ(pause.count(), 0);
}

TEST_F(SimulationVideoActionTest, TheImageKindIsOfferedForVerticalLensesOnlyAndCancellingFilmsNothing) {
    const std::pair<LensOrientationData, bool> cases[] = {{LensOrientationData::VERTICAL, true},
                                                          {LensOrientationData::HORIZONTAL, false}};
    for (const auto& [orientation, shown] : cases) {
        SCOPED_TRACE(orientation.name().toStdString());
        project->print()->setLensOrientation(orientation);
        bool kindShown = !shown;
        QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
        // The form is accepted, the file dialog cancelled.
        QString dialogName;
        ModalScript script({generate(&kindShown), [&](QWidget* modal) {
                                if (auto* dialog = asFileDialog(modal)) {
                                    dialogName = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
                                    dialog->reject();
                                }
                            }});
        action->trigger();
        script.expectDone();
        EXPECT_EQ(kindShown, shown);
        EXPECT_EQ(dialogName, "Video_[###]");
        EXPECT_EQ(pause.count(), 0);
    }
    // A change made in a form that is then cancelled stays in the project.
    ModalScript script({[](QWidget* modal) {
        auto* format = modal->findChild<QComboBox*>("formatComboBox");
        format->setCurrentIndex(format->findData(VideoFormat::WEBM.id()));
        modal->close();
    }});
    action->trigger();
    script.expectDone();
    EXPECT_EQ(project->simulation()->simulationVideo()->format(), VideoFormat::WEBM);
    EXPECT_TRUE(frameFiles().isEmpty());
}

TEST_F(SimulationVideoActionTest, ASequenceIsWrittenUnderTheConfirmedNameAndComesBackThroughVideoLoaded) {
    QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
    QSignalSpy loaded(action, &SimulationVideoAction::videoLoaded);
    ModalScript script({generate(), acceptFile("Video_[###].png")});
    script.ignore(isVideoProgress);
    action->trigger();
    waitForRun(pause);
    ASSERT_TRUE(loaded.count() == 1 || loaded.wait(60000));
    script.expectDone();
    EXPECT_EQ(frameFiles(), QStringList({"Video_001.png", "Video_002.png"}));
    EXPECT_EQ(QImage(path("Video_001.png")).size(), QSize(640, 360));
    const auto frames = loaded.first().first().value<std::vector<QImage>>();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].size(), QSize(640, 360));
    if (const QString shots = qEnvironmentVariable("TAVRIMOND_SHOTS_DIR"); !shots.isEmpty())
        for (const QString& frame : frameFiles())
            QFile::copy(path(frame), QDir(shots).filePath(frame));
}

// Frames ffprobe counts in the file's video stream; -1 when it cannot tell.
int probedFrames(const QString& file) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_frames", "-of", "csv=p=0", file});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const int frames = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? frames : -1;
}

TEST_F(SimulationVideoActionTest, VideosPlayBackAndForthAtTheChosenSizeAndComeBackWhole) {
    const bool haveProbe = !QStandardPaths::findExecutable("ffprobe").isEmpty();
    const struct {
        const VideoFormat* format;
        const char* typed;  // as accepted in the save dialog
        const char* written;
    } cases[] = {
        // The placeholder goes, the user's own underscores and digits stay.
        {&VideoFormat::MP4, "turn_[###]_2.mp4", "turn_2.mp4"},
        {&VideoFormat::WEBM, "turn.webm", "turn.webm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const auto video = project->simulation()->simulationVideo();
        video->setFormat(*c.format);
        video->setBackAndForthEnabled(true);
        video->setFrames("3");
        QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
        QSignalSpy loaded(action, &SimulationVideoAction::videoLoaded);
        ModalScript script({generate(), acceptFile(c.typed)});
        script.ignore(isVideoProgress);
        action->trigger();
        waitForRun(pause);
        ASSERT_TRUE(loaded.count() == 1 || loaded.wait(60000));
        script.expectDone();
        // Three frames forwards, then the same three backwards.
        const auto frames = loaded.first().first().value<std::vector<QImage>>();
        EXPECT_EQ(frames.size(), 6u);
        if (!frames.empty()) {
            EXPECT_EQ(frames.front().size(), QSize(640, 360));
        }
        ASSERT_TRUE(QFileInfo::exists(path(c.written)));
        if (haveProbe) {
            EXPECT_EQ(probedFrames(path(c.written)), 6);
        }
        if (const QString shots = qEnvironmentVariable("TAVRIMOND_SHOTS_DIR"); !shots.isEmpty())
            QFile::copy(path(c.written), QDir(shots).filePath(QStringLiteral("simulation-video-") + c.written));
    }
    // Nothing temporary left beside the videos.
    EXPECT_TRUE(QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(SimulationVideoActionTest, OlderFramesAreReplacedOnlyAfterTheUserAgreed) {
    for (int i = 1; i <= 3; ++i)
        writeImage(QString("Video_%1.png").arg(i, 3, 10, QChar('0')), Qt::yellow, QSize(8, 8));
    const QStringList older{"Video_001.png", "Video_002.png", "Video_003.png"};

    // No: the save dialog comes back; cancelling it leaves everything as it was.
    {
        BoxSeen box;
        QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
        ModalScript script({generate(), acceptFile("Video_[###].png"), answerBox(QMessageBox::No, &box),
                            rejectDialog()});
        action->trigger();
        script.expectDone();
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_TRUE(box.text.contains("3 frames")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("Video_001.png")) << box.text.toStdString();
        EXPECT_EQ(pause.count(), 0);
        EXPECT_EQ(frameFiles(), older);
    }
    // Yes: two new frames, the third older one gone with its sequence.
    QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
    ModalScript script({generate(), acceptFile("Video_[###].png"), answerBox(QMessageBox::Yes)});
    script.ignore(isVideoProgress);
    action->trigger();
    waitForRun(pause);
    script.expectDone();
    EXPECT_EQ(frameFiles(), QStringList({"Video_001.png", "Video_002.png"}));
    EXPECT_EQ(QImage(path("Video_002.png")).size(), QSize(640, 360));
}

TEST_F(SimulationVideoActionTest, AnExistingVideoIsAskedAboutOnceUnderTheNameWritten) {
    project->simulation()->simulationVideo()->setFormat(VideoFormat::MP4);
    for (const char* name : {"turn_2.mp4", "clip.mp4"}) {
        QFile older(path(name));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("an older video");
    }
    // The placeholder rule turns the accepted name into one that exists: asked here; No brings
    // the save dialog back.
    {
        BoxSeen box;
        ModalScript script({generate(), acceptFile("turn_[###]_2.mp4"), answerBox(QMessageBox::No, &box),
                            rejectDialog()});
        action->trigger();
        script.expectDone();
        EXPECT_EQ(box.text, "The file \"turn_2.mp4\" already exists.\nDo you want to replace it?");
    }
    // The name accepted is the name written: the save dialog's own question is the only one.
    QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
    BoxSeen box;
    ModalScript script({generate(), acceptFile("clip.mp4"), answerBox(QMessageBox::Yes, &box)});
    script.ignore(isVideoProgress);
    action->trigger();
    waitForRun(pause);
    script.expectDone();
    EXPECT_EQ(box.title, "Confirm Save");
    EXPECT_GT(QFileInfo(path("clip.mp4")).size(), qint64(sizeof("an older video")));
}

TEST_F(SimulationVideoActionTest, LeavingTheProgressWindowCancelsTheVideoAndLeavesNoFrame) {
    // Far more frames than can be rendered before the window shows.
    project->simulation()->simulationVideo()->setFrames("100");
    QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
    QSignalSpy loaded(action, &SimulationVideoAction::videoLoaded);
    // Escape, as the window's close button: the user gives up.
    ModalScript script({generate(), acceptFile("Video_[###].png"), [&](QWidget* modal) {
                            EXPECT_EQ(modal->windowTitle(), "Generating video");
                            static_cast<QDialog*>(modal)->reject();
                        }});
    action->trigger();
    waitForRun(pause);
    script.expectDone();
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_TRUE(frameFiles().isEmpty()) << frameFiles().join(", ").toStdString();
    // Nor any staged frame.
    EXPECT_TRUE(QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(SimulationVideoActionTest, AVideoThatCannotBeWrittenIsToldAsAnError) {
    QSignalSpy pause(mediator.get(), &SimulationMediator::pause);
    QSignalSpy loaded(action, &SimulationVideoAction::videoLoaded);
    BoxSeen box;
    ModalScript script({answerBox(QMessageBox::Ok, &box)});
    script.ignore(isVideoProgress);
    const QString target = path("missing/Video.png");
    action->createVideo(target, VideoParams(0.0, 0.1, 2));
    waitForRun(pause);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.remaining() == 0; }, 60000));
    script.expectDone();
    EXPECT_EQ(box.title, "Error");
    EXPECT_TRUE(box.text.contains("missing")) << box.text.toStdString();
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

} // namespace
} // namespace tavrimond

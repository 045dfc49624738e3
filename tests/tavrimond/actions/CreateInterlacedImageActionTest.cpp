// "Interlace...": the job description taken from the project and the settings, the validation
// box, the one- or two-bar waiting dialog, a real job that writes the PNG and loads it into the
// simulation of the project that asked, cancellation, and a failed job's error box.
#include "ActionTestSupport.h"
#include "GlobalPoolGate.h"

#include "common/gui/AdvancedWaitingWidget.h"
#include "common/gui/SimpleDialog.h"
#include "common/gui/WaitingWidget.h"
#include "tavrimond/actions/CreateInterlacedImageAction.h"
#include "tavrimond/actions/InterlacerPayloadBuilder.h"
#include "tavrimond/gui/themes/ThemeUtils.h"

#include <QImageReader>
#include <QSignalSpy>
#include <QTest>
#include "tests/support/EventLoopWaits.h"

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

// Reuses the ActionTest fixture only for its project and path helpers. The builder is called
// directly, so no dialog or job is involved.
class InterlacerPayloadBuilderTest : public ActionTest {};

// The expected values are traced from the setters. cellSize is 1 / optical pitch 40 = 0.025. With
// OUTSIDE margins, the total width is 4 + 2 × 0.5 = 5 and the total height is 6 + 2 × 0.25 = 6.5.
// The second file is disabled, so only a.png and c.png are listed. The mechanical pitch is set but
// ignored because there is one column.
TEST_F(InterlacerPayloadBuilderTest, FieldsFollowThePrintImageAndFileRecords) {
    std::shared_ptr<ProjectData> project = smallProject({path("a.png"), path("b.png"), path("c.png")});
    const auto print = project->print();
    print->setOpticalPitch("40");
    print->setMechanicalPitch("40.5");
    print->setHorizontalResolution("720");
    print->setVerticalResolution("360");
    print->setWidth("4");
    print->setHeight("6");
    print->setMarginWidth("0.5");
    print->setMarginHeight("0.25");
    print->setMarginsPosition(MarginsPositionData::OUTSIDE);
    print->setRows(2);
    print->image()->setTransitionCurveWeight("0.7");
    print->image()->setAutoBlend(false);
    print->image()->setSideImagesToBlend(3);
    print->image()->files()->item(1)->setEnabled(false);

    // The third argument is keepHeight. Passing false is why stretchEnabled is expected to be
    // true.
    const InterlacerWorkerPayload::Data data = InterlacerPayloadBuilder::build(*project, "/out/x.png", false);
    EXPECT_EQ(data.inputFiles, QStringList({path("a.png"), path("c.png")}));
    EXPECT_EQ(data.outputFile, "/out/x.png");
    EXPECT_DOUBLE_EQ(data.cellSize, 1.0 / 40);
    EXPECT_FALSE(data.lensSize.has_value()) << "one column needs no mechanical pitch";
    EXPECT_DOUBLE_EQ(data.horizontalResolution, 720);
    EXPECT_DOUBLE_EQ(data.verticalResolution, 360);
    EXPECT_DOUBLE_EQ(data.totalWidth, 5);
    EXPECT_DOUBLE_EQ(data.totalHeight, 6.5);
    EXPECT_DOUBLE_EQ(data.requestedMarginWidth, 0.5);
    EXPECT_DOUBLE_EQ(data.requestedMarginHeight, 0.25);
    EXPECT_EQ(data.lensOrientation, 0);
    EXPECT_EQ(data.rows, 2);
    EXPECT_EQ(data.cols, 1);
    EXPECT_TRUE(data.stretchEnabled);
    EXPECT_DOUBLE_EQ(data.transitionWeight, 0.7);
    EXPECT_EQ(data.transitionType, 0);
    EXPECT_FALSE(data.autoBlendEnabled);
    EXPECT_EQ(data.sideImagesToBlend, 3);
}

// Each row fixes one input combination. Vertical maps to 0 and horizontal to 1; SMOOTH maps to 0
// and PIECEWISE to 1. lensSize appears only when there is more than one column, as 1 / mechanical
// pitch (2 columns with "40.5" give about 0.02469). stretchEnabled is always the negation of
// keepHeight.
TEST_F(InterlacerPayloadBuilderTest, OrientationTransitionLensSizeAndStretchTable) {
    struct Case {
        LensOrientationData orientation;
        TransitionType transition;
        int cols;
        QString mechanicalPitch;
        bool keepHeight;
        int expectedOrientation;
        int expectedTransition;
        std::optional<double> expectedLensSize;
    };
    const Case cases[] = {
        {LensOrientationData::VERTICAL, TransitionType::SMOOTH, 1, "40.5", false, 0, 0, std::nullopt},
        {LensOrientationData::HORIZONTAL, TransitionType::PIECEWISE, 1, "40.5", true, 1, 1, std::nullopt},
        {LensOrientationData::VERTICAL, TransitionType::PIECEWISE, 2, "40.5", false, 0, 1, 1.0 / 40.5},
        {LensOrientationData::HORIZONTAL, TransitionType::SMOOTH, 3, "50", true, 1, 0, 1.0 / 50},
    };
    for (const Case& c : cases) {
        // All rows share one test body, so the trace labels any failure with the row's orientation
        // name and column count.
        SCOPED_TRACE(::testing::Message() << c.orientation.name().toStdString() << " cols " << c.cols);
        std::shared_ptr<ProjectData> project = smallProject({path("a.png")});
        project->print()->setOpticalPitch("40");
        project->print()->setLensOrientation(c.orientation);
        project->print()->image()->setTransitionCurveType(c.transition);
        project->print()->setCols(c.cols);
        project->print()->setMechanicalPitch(c.mechanicalPitch);
        const auto data = InterlacerPayloadBuilder::build(*project, "out.png", c.keepHeight);
        EXPECT_EQ(data.lensOrientation, c.expectedOrientation);
        EXPECT_EQ(data.transitionType, c.expectedTransition);
        EXPECT_EQ(data.stretchEnabled, !c.keepHeight);
        // This is an ASSERT so that the dereference below never runs on an empty optional.
        ASSERT_EQ(data.lensSize.has_value(), c.expectedLensSize.has_value());
        if (c.expectedLensSize) {
            EXPECT_DOUBLE_EQ(*data.lensSize, *c.expectedLensSize);
        }
    }
}

// Three solid red, green and blue source images are written once per test, so every job has real
// pictures to interlace.
class CreateInterlacedImageActionTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        images = {writeImage("left.png", Qt::red), writeImage("middle.png", Qt::green),
                  writeImage("right.png", Qt::blue)};
    }

    // The waiting dialog of the job just started (children of the panel that holds the action).
    static SimpleDialog* waitingDialog(QWidget& panel) {
        // EXPECT_EQ flags an extra or missing dialog but still lets the test continue with the
        // first one. Null is returned when there is none.
        const auto dialogs = panel.findChildren<SimpleDialog*>();
        EXPECT_EQ(dialogs.size(), 1);
        return dialogs.isEmpty() ? nullptr : dialogs.first();
    }

    QStringList images;
};

// Three independent problems are set up: an empty optical pitch, a non-numeric width and no
// images. The expected text shows that each adds one newline-terminated line to a single box. The
// script holds only the box answer, so a save dialog appearing instead would leave it unfinished.
TEST_F(CreateInterlacedImageActionTest, InvalidPrintShowsAllMessagesInOneBoxAndNoFileDialog) {
    std::shared_ptr<ProjectData> project = smallProject({});
    project->print()->setOpticalPitch("");
    project->print()->setWidth("abc");
    QWidget panel;
    auto* action = new CreateInterlacedImageAction(&panel);
    EXPECT_EQ(action->text(), "Interlace...");
    EXPECT_EQ(action->statusTip(), "Interlace");
    action->setModel(project);
    QSignalSpy executed(action, &CreateInterlacedImageAction::actionExecuted);
    BoxSeen box;
    // ModalScript answers the modal windows in the order listed. Here the one message box is
    // answered with Ok and its title and text are recorded into box.
    ModalScript script({answerBox(QMessageBox::Ok, &box)});
    action->trigger();
    script.expectDone();
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, "Optical pitch is mandatory.\nWidth is not a number.\nNo images loaded.\n");
    EXPECT_EQ(executed.count(), 0);
}

// The cases show the two-bar AdvancedWaitingWidget for 1×2 and 2×1 and the one-bar WaitingWidget
// for 1×1. autoLoad alternates so that both outcomes of the setting are covered.
TEST_F(CreateInterlacedImageActionTest, ARealJobWritesThePngAndLoadsItIntoTheSimulation) {
    struct Case {
        int rows;
        int cols;
        bool autoLoad;
        bool advanced;
    };
    const Case cases[] = {{1, 1, true, false}, {1, 2, false, true}, {2, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols);
        // This setting decides whether the finished PNG's path is set on the project's simulation.
        SessionSettings::instance()->setValue("autoLoadInterlacedImage", c.autoLoad);
        std::shared_ptr<ProjectData> project = smallProject(images);
        project->print()->setRows(c.rows);
        project->print()->setCols(c.cols);
        QWidget panel;
        auto* action = new CreateInterlacedImageAction(&panel);
        action->setModel(project);
        QSignalSpy executed(action, &CreateInterlacedImageAction::actionExecuted);
        const QString name = QStringLiteral("print-%1x%2").arg(c.rows).arg(c.cols);
        QString title;
        // The gate holds the job until open() is called. This keeps the waiting dialog alive long
        // enough to inspect its title and content. acceptFileAndHold answers the save dialog with
        // name and records that dialog's title.
        GlobalPoolGate gate;
        ModalScript script({acceptFileAndHold(gate, name, &title)});
        // The waiting dialog is not one of the scripted answers, so the script skips it.
        script.ignore(isWaitingDialog);
        action->trigger();
        EXPECT_EQ(title, "Save");
        // actionExecuted is counted while the gate is still closed, so it fires when the job
        // starts, not when it ends.
        ASSERT_EQ(executed.count(), 1);

        // QPointer becomes null once the dialog is deleted. That is how the end of the job is
        // observed below.
        QPointer<SimpleDialog> dialog = waitingDialog(panel);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Interlacing");
        EXPECT_EQ(qobject_cast<AdvancedWaitingWidget*>(dialog->getContent()) != nullptr, c.advanced);
        EXPECT_EQ(qobject_cast<WaitingWidget*>(dialog->getContent()) != nullptr, !c.advanced);
        gate.open();

        // The job does real interlacing, so up to 60 s is allowed for the dialog to go away.
        ASSERT_TRUE_WITHIN(dialog.isNull(), 60000);
        const QString written = path(name + ".png");
        EXPECT_TRUE(QImageReader(written).canRead());
        // With autoLoad off, the simulation's input stays an empty string.
        EXPECT_EQ(project->simulation()->inputImageFileName(), c.autoLoad ? written : QString());
        script.expectDone();
    }
}

// The target project and the auto-load setting are fixed when the job starts. Switching the
// action's model and turning the setting off while the job is held must change neither where the
// image goes nor whether it is loaded.
TEST_F(CreateInterlacedImageActionTest, TheImageGoesToTheProjectThatStartedTheJob) {
    SessionSettings::instance()->setValue("autoLoadInterlacedImage", true);
    std::shared_ptr<ProjectData> starter = smallProject(images);
    std::shared_ptr<ProjectData> later = smallProject(images);
    QWidget panel;
    auto* action = new CreateInterlacedImageAction(&panel);
    action->setModel(starter);
    GlobalPoolGate gate;
    ModalScript script({acceptFileAndHold(gate, "handover")});
    script.ignore(isWaitingDialog);
    action->trigger();
    QPointer<SimpleDialog> dialog = waitingDialog(panel);
    ASSERT_TRUE(dialog);
    action->setModel(later);
    // A change of the setting after the start does not reach the job either.
    SessionSettings::instance()->setValue("autoLoadInterlacedImage", false);
    gate.open();
    ASSERT_TRUE_WITHIN(dialog.isNull(), 60000);
    EXPECT_EQ(starter->simulation()->inputImageFileName(), path("handover.png"));
    EXPECT_TRUE(later->simulation()->inputImageFileName().isEmpty());
    script.expectDone();
}

// Both dialog looks are covered: one column gives the one-bar look and two columns give the
// two-bar look. The cancel is issued while the gate still holds the job, before any interlacing
// happens.
TEST_F(CreateInterlacedImageActionTest, ClosingTheWaitingDialogCancelsTheJobAndLoadsNothing) {
    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced);
        std::shared_ptr<ProjectData> project = smallProject(images);
        project->print()->setCols(advanced ? 2 : 1);
        QWidget panel;
        auto* action = new CreateInterlacedImageAction(&panel);
        action->setModel(project);
        const QString name = advanced ? "cancel-2" : "cancel-1";
        GlobalPoolGate gate;
        ModalScript script({acceptFileAndHold(gate, name)});
        script.ignore(isWaitingDialog);
        action->trigger();
        QPointer<SimpleDialog> dialog = waitingDialog(panel);
        ASSERT_TRUE(dialog);
        // Escape, as the window's close button does, announces the cancel.
        dialog->reject();
        gate.open();
        // The job runs to its interrupted end without the GUI thread; then its queued signals.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
        QCoreApplication::processEvents();
        ASSERT_TRUE_WITHIN(dialog.isNull(), 60000);
        // The job was cancelled, so no PNG exists under the chosen name and nothing is loaded into
        // the simulation.
        EXPECT_FALSE(QFile::exists(path(name + ".png")));
        EXPECT_TRUE(project->simulation()->inputImageFileName().isEmpty());
        script.expectDone();
    }
}

// The save path points into a folder that is deleted after the path is chosen but before the gate
// opens, so the job's write fails. The failure must close the waiting dialog and show a critical
// error box with the job's own, non-empty message.
TEST_F(CreateInterlacedImageActionTest, AJobThatCannotWriteShowsTheJobsMessage) {
    std::shared_ptr<ProjectData> project = smallProject(images);
    QWidget panel;
    auto* action = new CreateInterlacedImageAction(&panel);
    action->setModel(project);
    const QString vanishing = path("vanishing");
    QDir().mkpath(vanishing);
    BoxSeen box;
    GlobalPoolGate gate;
    ModalScript script({acceptFileAndHold(gate, vanishing + "/print.png"),
                        answerBox(QMessageBox::Ok, &box)});
    script.ignore(isWaitingDialog);
    action->trigger();
    QPointer<SimpleDialog> dialog = waitingDialog(panel);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QDir(vanishing).removeRecursively());
    gate.open();
    // The wait ends only once both scripted steps, the file answer and the error box answer, have
    // been consumed.
    ASSERT_TRUE_WITHIN(script.remaining() == 0, 60000);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_FALSE(box.text.isEmpty());
    EXPECT_TRUE(project->simulation()->inputImageFileName().isEmpty());
    script.expectDone();
}

// Writes screenshots of the waiting dialog in the light and dark themes, with one and two columns,
// into a temporary folder for someone to look at.
TEST_F(CreateInterlacedImageActionTest, WaitingDialogsOfBothLooksAreWrittenForInspection) {
    const QString folder = QDir::temp().filePath("tavrimond-screenshots");
    QDir().mkpath(folder);
    for (const Theme theme : {Theme::Light, Theme::Dark}) {
        ThemeUtils::setTheme(theme);
        for (const int cols : {1, 2}) {
            std::shared_ptr<ProjectData> project = smallProject(images);
            project->print()->setCols(cols);
            QWidget panel;
            auto* action = new CreateInterlacedImageAction(&panel);
            action->setModel(project);
            const QString name = QStringLiteral("look-%1-%2").arg(int(theme)).arg(cols);
            GlobalPoolGate gate;
            ModalScript script({acceptFileAndHold(gate, name)});
            script.ignore(isWaitingDialog);
            action->trigger();
            QPointer<SimpleDialog> dialog = waitingDialog(panel);
            ASSERT_TRUE(dialog);
            // Painting needs the pool; the dialog stays until the job's end is delivered.
            gate.open();
            // The grab happens after the gate opens and before the end is delivered. The dialog is
            // still present because it stays until that delivery.
            const QImage shot = dialog->grab().toImage();
            // The dialog must be at least as wide as 60 'X' characters in its own font, so the
            // text has room.
            EXPECT_GE(shot.width(), dialog->fontMetrics().horizontalAdvance(QString(60, 'X')));
            shot.save(QDir(folder).filePath(QStringLiteral("interlacing-%1-%2bars.png")
                                                .arg(theme == Theme::Dark ? "dark" : "light")
                                                .arg(cols)));
            // Each iteration cancels and drains its job, so the next theme and column combination
            // starts with an empty pool and no leftover dialog.
            dialog->reject();
            ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
            QCoreApplication::processEvents();
            script.expectDone();
        }
    }
    // Restores the light theme so later tests do not inherit the dark one.
    ThemeUtils::setTheme(Theme::Light);
}

} // namespace
} // namespace tavrimond

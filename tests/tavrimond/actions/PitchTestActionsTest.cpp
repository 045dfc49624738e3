// The pitch-test actions: the job description from the section, the form, the file, the chart
// written in the background with the live simulation paused and resumed, cancellation, and a
// failed write's error box.
#include "ActionTestSupport.h"
#include "GlobalPoolGate.h"

#include "common/gui/SimpleDialog.h"
#include "tavrimond/actions/MechanicalPitchTestAction.h"
#include "tavrimond/actions/OpticalPitchTestAction.h"
#include "tavrimond/actions/PitchTestPayloadBuilder.h"
#include "tavrimond/gui/forms/SimulationMediator.h"

#include <QImageReader>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include "tests/support/EventLoopWaits.h"

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

// Fills either section with the same texts, so every case below can derive its expected numbers
// from them: pitches 20 and 25, resolutions 100 and 120, width 2 and height 1.
template <typename Record> void fill(Record& record) {
    record.setStartPitch("20");
    record.setEndPitch("25");
    record.setHorizontalResolution("100");
    record.setVerticalResolution("120");
    record.setWidth("2");
    record.setHeight("1");
}

// Presses the form's "Generate" button; the valid form accepts its dialog.
ModalScript::Step generate(QString* title = nullptr) {
    // The title pointer is captured by value and written only when given, so callers that don't
    // need the title pass nothing.
    return [title](QWidget* modal) {
        if (title)
            *title = modal->windowTitle();
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            // The text is compared with '&' removed, so a mnemonic label such as "&Generate" still
            // matches.
            if (button->text().remove('&') == "Generate") {
                button->click();
                return;
            }
        }
        // Recording the failure and closing the dialog ends its modal loop, so the test goes on
        // instead of waiting on the open form.
        ADD_FAILURE() << "no Generate button in " << modal->windowTitle().toStdString();
        modal->close();
    };
}

TEST(PitchTestPayloadBuilderTest, ValuesComeFromTheSectionsTexts) {
    MechanicalPitchTestData mechanical;
    fill(mechanical);
    const auto m = PitchTestPayloadBuilder::mechanical(mechanical, "/out/m.png");
    EXPECT_EQ(m.outputFile, "/out/m.png");
    // The lens sizes are the reciprocals of the pitch texts: start pitch 20 gives 1/20 = 0.05, end
    // pitch 25 gives 1/25 = 0.04.
    EXPECT_DOUBLE_EQ(m.lensSizeStart, 1.0 / 20);
    EXPECT_DOUBLE_EQ(m.lensSizeEnd, 1.0 / 25);
    EXPECT_DOUBLE_EQ(m.horizontalResolution, 100);
    EXPECT_DOUBLE_EQ(m.verticalResolution, 120);
    EXPECT_DOUBLE_EQ(m.width, 2);
    EXPECT_DOUBLE_EQ(m.height, 1);

    // Only the exact upper-case name selects black and white; the lower-case spelling and the
    // empty text both fall back to colour.
    const std::pair<QString, ColorImageType> types[] = {
        {"BLACK_AND_WHITE", ColorImageType::BLACK_AND_WHITE},
        {"COLOR", ColorImageType::COLOR},
        {"black_and_white", ColorImageType::COLOR},
        {"", ColorImageType::COLOR},
    };
    for (const auto& [type, expected] : types) {
        OpticalPitchTestData optical;
        fill(optical);
        optical.setType(type);
        const auto o = PitchTestPayloadBuilder::optical(optical, "/out/o.png");
        EXPECT_EQ(o.type, expected) << type.toStdString();
        EXPECT_DOUBLE_EQ(o.cellSizeStart, 1.0 / 20);
        EXPECT_DOUBLE_EQ(o.cellSizeEnd, 1.0 / 25);
        EXPECT_DOUBLE_EQ(o.width, 2);
    }
}

// Both actions share one behaviour; each case runs on both.
template <typename Action> class PitchTestActionTest : public ActionTest {
protected:
    using Record = std::conditional_t<std::is_same_v<Action, MechanicalPitchTestAction>, MechanicalPitchTestData,
                                      OpticalPitchTestData>;
    // Each action's form is told apart by its window title, which the generate step captures.
    static QString formTitle() {
        return std::is_same_v<Action, MechanicalPitchTestAction> ? "Mechanical pitch test" : "Optical pitch test";
    }

    void SetUp() override {
        ActionTest::SetUp();
        record = std::make_shared<Record>();
        fill(*record);
        action = new Action(&window);
        action->setModel(record);
        mediator = std::make_shared<SimulationMediator>();
        action->setSimulationMediator(mediator);
        // Every pause signal is recorded in order of emission, so a job that pauses and then
        // resumes leaves {true, false}.
        QObject::connect(mediator.get(), &SimulationMediator::pause,
                         [this](bool paused) { pauses << paused; });
    }

    // Looks among the window's children only and returns null when no waiting dialog exists, which
    // the cancelled cases rely on.
    SimpleDialog* waitingDialog() {
        for (SimpleDialog* dialog : window.findChildren<SimpleDialog*>())
            if (dialog->windowTitle() == "Generating pitch test")
                return dialog;
        return nullptr;
    }

    QWidget window;
    Action* action = nullptr;
    std::shared_ptr<Record> record;
    std::shared_ptr<SimulationMediator> mediator;
    QList<bool> pauses;
};

using PitchTestActions = ::testing::Types<MechanicalPitchTestAction, OpticalPitchTestAction>;
TYPED_TEST_SUITE(PitchTestActionTest, PitchTestActions);

TYPED_TEST(PitchTestActionTest, TheChartIsWrittenWhileTheSimulationIsPaused) {
    QString formTitle;
    QString fileTitle;
    // The gate is opened only after the paused state and the waiting dialog have been checked, so
    // both are seen while the job is still held.
    GlobalPoolGate gate;
    ModalScript script({generate(&formTitle), acceptFileAndHold(gate, "chart", &fileTitle)});
    // The waiting dialog is not one of the scripted steps; ignoring it keeps it from being matched
    // against them.
    script.ignore(isWaitingDialog);
    this->action->trigger();
    EXPECT_EQ(formTitle, this->formTitle());
    EXPECT_EQ(fileTitle, "Select pitch test file name");
    EXPECT_EQ(this->pauses, QList<bool>({true}));
    QPointer<SimpleDialog> dialog = this->waitingDialog();
    ASSERT_TRUE(dialog);
    gate.open();
    // The QPointer turns null once the dialog is deleted, which marks the end of the job.
    ASSERT_TRUE_WITHIN(dialog.isNull(), 60000);
    EXPECT_EQ(this->pauses, QList<bool>({true, false}));
    QImageReader chart(this->path("chart.png"));
    ASSERT_TRUE(chart.canRead());
    // The expected size is the width times the horizontal resolution, 2 × 100 = 200, by the height
    // times the vertical resolution, 1 × 120 = 120.
    EXPECT_EQ(chart.size(), QSize(200, 120));
    script.expectDone();
}

TYPED_TEST(PitchTestActionTest, ARejectedFormOrCancelledFileStartsNothing) {
    // First the form is rejected; then the form is accepted but the file dialog cancelled. Neither
    // may pause the simulation or leave a waiting dialog.
    const std::vector<ModalScript::Step> answers[] = {
        {rejectDialog()},
        {generate(), rejectDialog()},
    };
    for (const auto& steps : answers) {
        ModalScript script(steps);
        this->action->trigger();
        script.expectDone();
        EXPECT_TRUE(this->pauses.isEmpty());
        EXPECT_EQ(this->waitingDialog(), nullptr);
    }
    // Without a section there is no form at all.
    TypeParam bare;
    // A bare action has no section, so execute() must open no modal at all; the empty script
    // checks that.
    ModalScript script({});
    bare.execute();
    script.expectDone();
}

TYPED_TEST(PitchTestActionTest, ClosingTheWaitingDialogCancelsTheJobAndResumes) {
    GlobalPoolGate gate;
    ModalScript script({generate(), acceptFileAndHold(gate, "cancelled")});
    script.ignore(isWaitingDialog);
    this->action->trigger();
    QPointer<SimpleDialog> dialog = this->waitingDialog();
    ASSERT_TRUE(dialog);
    // The dialog is rejected while the job is still held by the gate, so the cancel reaches the
    // job before it can write.
    dialog->reject();
    gate.open();
    // The simulation still resumes after a cancel, so a second pause value, false, is awaited.
    ASSERT_EQ_WITHIN(this->pauses, QList<bool>({true, false}), 60000);
    EXPECT_FALSE(QFile::exists(this->path("cancelled.png")));
    script.expectDone();
}

TYPED_TEST(PitchTestActionTest, AFailedWriteIsToldAndTheSimulationResumes) {
    const QString vanishing = this->path("vanishing");
    // The chosen folder exists when the file dialog accepts it and is removed before the gate
    // opens, so only the write itself fails.
    QDir().mkpath(vanishing);
    BoxSeen box;
    GlobalPoolGate gate;
    ModalScript script({generate(),
                        acceptFileAndHold(gate, vanishing + "/chart.png"),
                        answerBox(QMessageBox::Ok, &box)});
    script.ignore(isWaitingDialog);
    this->action->trigger();
    ASSERT_TRUE(QDir(vanishing).removeRecursively());
    gate.open();
    // The run is over once the error box, the last scripted step, has been answered.
    ASSERT_TRUE_WITHIN(script.remaining() == 0, 60000);
    EXPECT_EQ(box.title, "Error");
    EXPECT_FALSE(box.text.isEmpty());
    EXPECT_EQ(this->pauses, QList<bool>({true, false}));
    script.expectDone();
}

TYPED_TEST(PitchTestActionTest, BeforeTheWindowsHubArrivesThePrivateOneIsUsed) {
    // This action never gets setSimulationMediator, so the fixture's mediator must see no pause at
    // all.
    TypeParam action(&this->window);
    action.setModel(this->record);
    ModalScript script({generate(), acceptFile("private")});
    script.ignore(isWaitingDialog);
    action.trigger();
    ASSERT_TRUE_WITHIN(QFile::exists(this->path("private.png")), 60000);
    // Waiting for the pool and then processing events lets any signal the finished job queued
    // arrive before pauses is checked.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(this->pauses.isEmpty());
    script.expectDone();
}

} // namespace
} // namespace tavrimond

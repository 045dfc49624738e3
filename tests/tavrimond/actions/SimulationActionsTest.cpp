// "Simulate" and "Reset" through the simulation hub, the original-view toggle of the image tab,
// and the About dialog.
#include "ActionTestSupport.h"

#include "common/gui/SimpleDialog.h"
#include "tavrimond/actions/AboutAction.h"
#include "tavrimond/actions/AboutWidget.h"
#include "tavrimond/actions/OriginalViewToggleAction.h"
#include "tavrimond/actions/ResetSimulationAction.h"
#include "tavrimond/actions/SimulateAction.h"
#include "tavrimond/gui/forms/SimulationMediator.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

class SimulationActionsTest : public ActionTest {
protected:
    // A project whose simulation can start: parameters in range and a readable interlaced image.
    std::shared_ptr<ProjectData> simulatable() {
        // Every field the Simulate check looks at is set to pass: a distance of 20 and an angle of
        // 30, which lies inside the 10 to 70 range the error message below names. The image is
        // really written to disk, so the "not found" check passes as well. Each case in the next
        // test spoils one or two of these fields.
        std::shared_ptr<ProjectData> project = smallProject({});
        project->simulation()->setInterlacingDistance("20");
        project->simulation()->setAngleOfView("30");
        project->simulation()->setInputImageFileName(writeImage("print.png"));
        return project;
    }
};

TEST_F(SimulationActionsTest, SimulateEmitsInitThenCreateForAValidProject) {
    QWidget window;
    auto* action = new SimulateAction(&window);
    EXPECT_EQ(action->text(), "Simulate");
    EXPECT_EQ(action->statusTip(), "Simulate");
    EXPECT_EQ(action->icon().name(), "eye");
    // A hub of the test's own. Until it is handed to the action, its signals cannot fire from a
    // trigger.
    auto mediator = std::make_shared<SimulationMediator>();
    QStringList order;
    QObject::connect(mediator.get(), &SimulationMediator::init, [&] { order << "init"; });
    QObject::connect(mediator.get(), &SimulationMediator::create, [&] { order << "create"; });

    // Before the window's hub arrives, the action talks to its own.
    action->setModel(simulatable());
    // An empty script expects no modal box, so a valid project must pass validation silently on
    // both triggers.
    ModalScript script({});
    action->trigger();
    // The first trigger goes to the action's own hub, so nothing reaches the test's connections.
    EXPECT_TRUE(order.isEmpty());

    action->setSimulationMediator(mediator);
    action->trigger();
    script.expectDone();
    // Both signals arrive on one trigger, with init strictly before create.
    EXPECT_EQ(order, QStringList({"init", "create"}));
}

TEST_F(SimulationActionsTest, AnInvalidProjectShowsItsMessagesOnePerLineAndStartsNothing) {
    struct Case {
        std::function<void(ProjectData&)> spoil;
        QString text;
    };
    // Each message ends with its own newline, so one fault gives one line and two faults give two
    // lines.
    const Case cases[] = {
        {[](ProjectData& p) { p.simulation()->setAngleOfView("5"); }, "Angle of view must be between 10 and 70.\n"},
        {[](ProjectData& p) { p.simulation()->setInputImageFileName(""); }, "No interlaced image loaded.\n"},
        {[](ProjectData& p) {
             // Two faults at once: the message lists the distance fault before the image fault, as
             // the expected text shows.
             p.simulation()->setInterlacingDistance("");
             p.simulation()->setInputImageFileName("/nowhere/print.png");
         },
         "Interlacing distance is mandatory.\nInterlaced image not found.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A fresh project, window, action and hub in each pass keep one case's spoil from leaking
        // into the next.
        std::shared_ptr<ProjectData> project = simulatable();
        c.spoil(*project);
        QWidget window;
        auto* action = new SimulateAction(&window);
        auto mediator = std::make_shared<SimulationMediator>();
        action->setModel(project);
        action->setSimulationMediator(mediator);
        QSignalSpy init(mediator.get(), &SimulationMediator::init);
        QSignalSpy create(mediator.get(), &SimulationMediator::create);
        BoxSeen box;
        // One OK answer is scripted, so the invalid project must raise exactly one box.
        ModalScript script({answerBox(QMessageBox::Ok, &box)});
        action->trigger();
        script.expectDone();
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.text, c.text);
        // Refusal happens before the hub is asked: neither init nor create may fire.
        EXPECT_EQ(init.count(), 0);
        EXPECT_EQ(create.count(), 0);
    }
}

TEST_F(SimulationActionsTest, ResetAsksTheHubItHolds) {
    ResetSimulationAction action;
    EXPECT_EQ(action.text(), "Reset");
    EXPECT_EQ(action.icon().name(), "zoom-fit-best");
    auto mediator = std::make_shared<SimulationMediator>();
    QSignalSpy reset(mediator.get(), &SimulationMediator::reset);
    // With no hub held, the trigger is a no-op rather than a failure, and it emits nothing.
    action.trigger();
    EXPECT_EQ(reset.count(), 0);
    action.setSimulationMediator(mediator);
    action.trigger();
    // After setSimulationMediator, a single trigger gives a single reset.
    EXPECT_EQ(reset.count(), 1);
}

TEST_F(SimulationActionsTest, OriginalViewToggleStartsChecked) {
    OriginalViewToggleAction action;
    EXPECT_TRUE(action.isCheckable());
    // Checkable and already checked at construction, so the original view starts shown.
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(action.objectName(), "originalViewAction");
    EXPECT_EQ(action.toolTip(), "Show original image");
    EXPECT_EQ(action.icon().name(), "eye");
}

TEST_F(SimulationActionsTest, AboutShowsTheVersionInANewDialogEachTime) {
    // The version line carries an empty date after its label.
    EXPECT_EQ(AboutWidget::versionText(), "Version: 3.1.1<br/>Date: ");
    QWidget window;
    auto* action = new AboutAction(&window);
    EXPECT_EQ(action->text(), "About");
    EXPECT_EQ(action->statusTip(), "Open product information dialog");
    QList<QPointer<AboutWidget>> seen;
    // Runs once per modal dialog. It checks that the About content is wrapped in a SimpleDialog
    // parented to the window, then closes it so the next trigger can open its own.
    const auto inspect = [&](QWidget* modal) {
        auto* dialog = qobject_cast<SimpleDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Tavrimond");
        EXPECT_EQ(dialog->parentWidget(), &window);
        auto* about = qobject_cast<AboutWidget*>(dialog->getContent());
        ASSERT_NE(about, nullptr);
        seen << about;
        EXPECT_EQ(about->versionLabel()->text(), "Version: 3.1.1<br/>Date: ");
        auto* tabs = about->findChild<QTabWidget*>("tabWidget");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(tabs->tabText(0), "About");
        auto* banner = about->findChild<QLabel*>("splashImageLabel");
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->pixmap().size(), QSize(500, 91));
        // The picture goes to a temp folder created before the triggers. Without that folder the
        // save would not succeed.
        dialog->grab().save(QDir::temp().filePath("tavrimond-screenshots/about.png"));
        dialog->close();
    };
    QDir().mkpath(QDir::temp().filePath("tavrimond-screenshots"));
    // Two steps for two triggers: each trigger must open a dialog of its own, not reuse the first.
    ModalScript script({inspect, inspect});
    action->trigger();
    action->trigger();
    script.expectDone();
    ASSERT_EQ(seen.size(), 2);
    // Pending deleteLater calls only run when DeferredDelete events are flushed. Without this line
    // both pointers would still be live.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seen[0].isNull()) << "the dialog deletes itself and its widget";
    EXPECT_TRUE(seen[1].isNull());
}

} // namespace
} // namespace tavrimond

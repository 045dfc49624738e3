// A value typed into a field and not yet confirmed (no Tab, no Enter) is taken before every
// action that reads, saves, replaces or ends the project, whichever way the action comes: by
// shortcut, tool bar, button or the window's close.
#include "tavrimond/gui/window/TavrimondWindow.h"

#include "common/gui/SimpleDialog.h"
#include "data/DataSerializer.h"
#include "data/PrintData.h"
#include "tavrimond/actions/CreateInterlacedImageAction.h"
#include "tavrimond/actions/LoadImagesAction.h"
#include "tavrimond/actions/OpenQuiltWindowAction.h"
#include "tavrimond/actions/SaveProjectAction.h"
#include "tavrimond/actions/SimulateAction.h"
#include "tavrimond/actions/SimulationVideoAction.h"
#include "tavrimond/gui/forms/PrintMenuBar.h"
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"
#include "tavrimond/gui/window/SimulationRenderWidget.h"
#include "tests/tavrimond/actions/ActionTestSupport.h"

#include "tests/support/EventLoopWaits.h"
#include <QImageReader>
#include <QTest>
#include <QToolBar>

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

class TypedValueWindowTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        SessionSettings::instance()->setValue("autoLoadInterlacedImage", false);
        auto project = smallProject({writeImage("left.png", Qt::red), writeImage("right.png", Qt::blue)});
        project->print()->setWidth("4");
        projectFile = path("width.tavrimond");
        ASSERT_TRUE(DataSerializer::writeProject(*project, projectFile).has_value());
        window = std::make_unique<TavrimondWindow>(QString());
        window->loadFile(projectFile);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        widthField = window->getPrintMenuBar()->findChild<UnitAwareLineEdit*>("widthField");
        ASSERT_NE(widthField, nullptr);
        save = window->findChild<SaveProjectAction*>();
        ASSERT_NE(save, nullptr);
    }
    void TearDown() override {
        if (window) {
            window->getProject()->setSaved(true);
            window.reset();
        }
    }

    // Clicks into Width, selects all and types, without leaving the field.
    void typeWidth(const QString& text) {
        // Back to the window after a dialog, as a window manager would bring it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const QString stored = window->getProject()->print()->width();
        widthField->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE_WITHIN(QApplication::focusWidget() == widthField, 5000);
        QTest::keyClick(widthField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(widthField, text);
        ASSERT_EQ(widthField->text(), text);
        ASSERT_EQ(window->getProject()->print()->width(), stored) << "taken before the field was left";
    }

    // Whether the current project took a new width while the window was still the active one.
    // An action's own dialog takes a field's value too, by drawing the focus away; but by then
    // the action has already read the project, and its dialog is the active window.
    struct WidthTaken {
        bool beforeAnyDialog = false;
        int times = 0;
        QObject context;
    };
    void watchWidth(WidthTaken& taken) const {
        QWidget* main = window.get();
        QObject::connect(window->getProject()->print().get(), &PrintData::widthChanged, &taken.context,
                         [&taken, main] {
                             if (taken.times++ == 0)
                                 taken.beforeAnyDialog = QApplication::activeWindow() == main;
                         });
    }

    QString widthInFile() const {
        auto stored = DataSerializer::readProject(projectFile);
        return stored ? (*stored)->print()->width() : stored.error();
    }

    QString projectFile;
    std::unique_ptr<TavrimondWindow> window;
    UnitAwareLineEdit* widthField = nullptr;
    SaveProjectAction* save = nullptr;
};

TEST_F(TypedValueWindowTest, SavingWritesTheTypedWidthAndTheSaveIconFollows) {
    struct Case {
        const char* name;
        QString typed;
        std::function<void()> save;
    };
    const std::vector<Case> cases{
        {"Ctrl+S", "6", [&] { QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier); }},
        {"tool bar", "7",
         [&] { QTest::mouseClick(window->getFileToolBar()->widgetForAction(save), Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->loadFile(projectFile);
        EXPECT_FALSE(save->isEnabled());
        typeWidth(widthInFile());
        // Typing offers the save that will take the value.
        EXPECT_TRUE(save->isEnabled());
        QTest::keyClick(widthField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(widthField, c.typed);
        c.save();
        EXPECT_EQ(widthInFile(), c.typed);
        EXPECT_EQ(window->getProject()->print()->width(), c.typed);
        EXPECT_TRUE(window->getProject()->saved());
        EXPECT_FALSE(save->isEnabled());
        // The person goes on in the field.
        EXPECT_EQ(QApplication::focusWidget(), widthField);
        EXPECT_EQ(widthField->text(), c.typed);
    }
}

TEST_F(TypedValueWindowTest, ClosingAsksAboutATypedChangeOnly) {
    // The typed width is the change the question is about; typing the stored value is none.
    typeWidth("4.0");
    {
        ModalScript script({});
        EXPECT_TRUE(window->close());
        script.expectDone();
    }
    window->show();
    typeWidth("6");
    BoxSeen seen;
    ModalScript script({answerBox(QMessageBox::No, &seen)});
    EXPECT_FALSE(window->close());
    script.expectDone();
    EXPECT_EQ(seen.text, "The project has not been saved. Are you sure you want to exit?");
    EXPECT_EQ(window->getProject()->print()->width(), "6");
    EXPECT_FALSE(window->getProject()->saved());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(widthInFile(), "4");
}

TEST_F(TypedValueWindowTest, InterlacingPrintsTheTypedWidth) {
    typeWidth("6");
    auto* interlace = window->findChild<CreateInterlacedImageAction*>();
    ASSERT_NE(interlace, nullptr);
    WidthTaken taken;
    watchWidth(taken);
    ModalScript script({acceptFile(path("typed.png"))});
    script.ignore(isWaitingDialog);
    interlace->trigger();
    script.expectDone();
    EXPECT_TRUE(taken.beforeAnyDialog);
    ASSERT_TRUE_WITHIN(window->findChildren<SimpleDialog*>().isEmpty(), 60000);
    // 6 in at 100 pixels per inch, no margins.
    EXPECT_EQ(QImageReader(path("typed.png")).size().width(), 600);
}

// Each action takes the typed width before it opens its first window (which is then dismissed);
// the verbs that replace the project therefore ask before dropping it.
TEST_F(TypedValueWindowTest, EveryActionTakesTheTypedWidthFirst) {
    auto trigger = [&](QAction* action) {
        return [action] {
            ASSERT_NE(action, nullptr);
            action->trigger();
        };
    };
    auto toolBarButton = [&](const QString& text) {
        return [this, text] {
            for (QAction* action : window->getToolsToolBar()->actions()) {
                if (action->text().startsWith(text))
                    return QTest::mouseClick(window->getToolsToolBar()->widgetForAction(action),
                                             Qt::LeftButton);
            }
            FAIL() << "no tool button " << text.toStdString();
        };
    };
    const QString discard = "The project has not been saved. Are you sure you want to discard its changes?";
    struct Case {
        const char* name;
        std::function<void()> run;
        QString firstText; // empty: any window
    };
    const std::vector<Case> cases{
        {"New by Ctrl+N", [&] { QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier); },
         "Reset existing project?"},
        {"Open by Ctrl+O", [&] { QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier); }, discard},
        {"recent project", [&] { window->onRecentFileSelected(projectFile); }, discard},
        {"hand-over", [&] { window->receiveProject(projectFile); }, discard},
        {"Load images", trigger(window->findChild<LoadImagesAction*>()), {}},
        {"Simulate", trigger(window->findChild<SimulateAction*>()), {}},
        {"Video", trigger(window->getSimulationView()->getSimulationVideoAction()), {}},
        {"Export quilt", trigger(window->findChild<OpenQuiltWindowAction*>()), {}},
        {"optical pitch test", toolBarButton("Optical pitch test"), {}},
        {"mechanical pitch test", toolBarButton("Mechanical pitch test"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->loadFile(projectFile);
        const std::shared_ptr<ProjectData> project = window->getProject();
        typeWidth("6");
        WidthTaken taken;
        watchWidth(taken);
        QString firstText;
        ModalScript script({[&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            firstText = box ? box->text() : modal->windowTitle();
            if (box)
                return box->button(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok)->click();
            static_cast<QDialog*>(modal)->reject();
        }});
        c.run();
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.remaining() == 0; }, 10000));
        script.expectDone();
        EXPECT_TRUE(taken.beforeAnyDialog) << firstText.toStdString();
        if (!c.firstText.isEmpty()) {
            EXPECT_EQ(firstText, c.firstText);
        }
        EXPECT_EQ(window->getProject(), project);
        EXPECT_EQ(project->print()->width(), "6");
    }
}

} // namespace

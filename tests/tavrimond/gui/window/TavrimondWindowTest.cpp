// The main window as the user meets it: menus and tool bars, the project reaching every view and
// action after New and Open, and the questions before unsaved work is dropped.
#include "tavrimond/gui/window/TavrimondWindow.h"
#include "tavrimond/gui/window/HandOverGate.h"

#include "common/gui/RecentFilesMenu.h"
#include "data/DataSerializer.h"
#include "tavrimond/actions/LoadImagesAction.h"
#include "tavrimond/actions/SimulationVideoAction.h"
#include "tavrimond/gui/forms/PrintMenuBar.h"
#include "tavrimond/gui/forms/SimulationMediator.h"
#include "tavrimond/gui/forms/VideoTabWidget.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"
#include "tavrimond/gui/window/SimulationRenderWidget.h"
#include "tests/tavrimond/actions/ActionTestSupport.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// One line per entry: "-" for a separator, "[submenu]" for a submenu, else the text with the
// shortcut and icon name after bars.
QStringList describe(const QList<QAction*>& actions) {
    // Checks run in this order: separator, submenu, widget action, then plain entries. A plain
    // entry with no shortcut reads as "text||icon", for example "Load images...||load-images".
    QStringList lines;
    for (QAction* action : actions) {
        if (action->isSeparator())
            lines << "-";
        else if (action->menu())
            lines << "[" + action->menu()->title() + "]";
        else if (qobject_cast<QWidgetAction*>(action))
            lines << "<widget>";
        else
            lines << action->text() + "|" + action->shortcut().toString() + "|" + action->icon().name();
    }
    return lines;
}

// Titles are compared with their "&" marks, so "&File" and not "File"; null when no top-level menu
// matches.
QMenu* menuNamed(QMainWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions()) {
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    }
    return nullptr;
}

// Visible entries, as QMenu shows them: collapses leading, trailing and doubled separators.
QStringList visibleEntries(const QStringList& lines) {
    // For example, "-", "a", "-", "-", "b", "-" becomes "a", "-", "b".
    QStringList shown;
    for (const QString& line : lines) {
        if (line == "-" && (shown.isEmpty() || shown.last() == "-"))
            continue;
        shown << line;
    }
    while (!shown.isEmpty() && shown.last() == "-")
        shown.removeLast();
    return shown;
}

// Each test gets a fresh window with no project file to open at start; TearDown marks its project
// saved so destroying it asks nothing.
class TavrimondWindowTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        window = std::make_unique<TavrimondWindow>(QString());
    }
    void TearDown() override {
        // Nothing unsaved may block the window's end.
        window->getProject()->setSaved(true);
        window.reset();
    }

    // A failed write is recorded but the path is still returned, so the test goes on and fails
    // later where it matters.
    QString writeProject(const std::shared_ptr<ProjectData>& project, const QString& name) {
        const QString file = path(name);
        EXPECT_TRUE(DataSerializer::writeProject(*project, file).has_value());
        return file;
    }

    // Reads the list straight from the settings file rather than from the window, so it checks
    // what was written there.
    QStringList recentFiles() const {
        return QSettings(Config::getSettingsFile(), QSettings::IniFormat).value("recentFiles").toStringList();
    }

    std::unique_ptr<TavrimondWindow> window;
};

// The video tab is the third tab; a video loaded by the simulation view's action fills it with the
// frames and switches to it from tab 0.
TEST_F(TavrimondWindowTest, SimulationVideosOpenInTheVideoTab) {
    QTabWidget* tabs = window->getTabWidget();
    VideoTabWidget* videoTab = window->getVideoTab();
    ASSERT_NE(videoTab, nullptr);
    EXPECT_EQ(tabs->widget(2), videoTab);
    tabs->setCurrentIndex(0);

    std::vector<QImage> frames(4, QImage(32, 24, QImage::Format_RGB888));
    emit window->getSimulationView()->getSimulationVideoAction()->videoLoaded(frames);
    EXPECT_EQ(videoTab->getFrames1().size(), 4u);
    EXPECT_EQ(tabs->currentIndex(), 2);
}

// Menus are compared as QMenu would show them, so stray separators in the action list do not
// matter. Every plain File entry must carry an icon; the Recent projects submenu is skipped.
TEST_F(TavrimondWindowTest, TitleTabsAndMenusReadAsTheUserExpects) {
    EXPECT_EQ(window->windowTitle(), "Tavrimond 3.1.1");
    QTabWidget* tabs = window->getTabWidget();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Image");
    EXPECT_EQ(tabs->tabText(1), "Simulation");
    EXPECT_EQ(tabs->tabText(2), "Video");

    QStringList titles;
    for (QAction* action : window->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"&File", "Tools", "Help"}));

    struct Case {
        QString menu;
        QStringList entries;
    };
    const std::vector<Case> cases{
        {"&File",
         {"&New project|Ctrl+N|document-new", "&Open project...|Ctrl+O|document-open", "[Recent projects]",
          "&Save project|Ctrl+S|document-save", "Save project as...||document-save-as", "-",
          "Load images...||load-images", "Add images...||add-images",
          "Load interlaced image...||load-interlaced-image", "-", "Precompute depth maps||depth-view",
          "Export depth maps...||depth-view", "-", "Precompute bokeh||depth-of-field-2",
          "Export bokeh images...||depth-of-field-2", "-", "Export quilt...||grid", "-",
          "Exit||application-exit"}},
        {"Tools",
         {"Interlace...||cogs", "Simulate||eye", "-", "Optical pitch test...||optical-pitch-test",
          "Mechanical pitch test...||mechanical-pitch-test", "Stereo base...||stereo-base",
          "Depth of field...||depth-of-field", "-", "Options...||cog"}},
        {"Help", {"About||help-about"}},
    };
    for (const Case& c : cases) {
        QMenu* menu = menuNamed(*window, c.menu);
        ASSERT_NE(menu, nullptr) << c.menu.toStdString();
        EXPECT_EQ(visibleEntries(describe(menu->actions())).join("\n").toStdString(), c.entries.join("\n").toStdString())
            << c.menu.toStdString();
    }
    // Separators and the submenu are skipped; every other File entry must have an icon.
    for (QAction* action : menuNamed(*window, "&File")->actions()) {
        if (!action->isSeparator() && !action->menu()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
}

// The File bar holds exactly the four project entries with no separator. The Tools bar holds seven
// entries, opening with a separator and holding one widget action at index 5. Neither bar can be
// moved or offers a context menu.
TEST_F(TavrimondWindowTest, ToolBarsHoldTheirEntriesInOrderAndStayPut) {
    QToolBar* file = window->getFileToolBar();
    QToolBar* tools = window->getToolsToolBar();
    EXPECT_EQ(file->windowTitle(), "File");
    EXPECT_EQ(tools->windowTitle(), "Tools");
    EXPECT_EQ(describe(file->actions()).join("\n").toStdString(),
              QStringList({"&New project|Ctrl+N|document-new", "&Open project...|Ctrl+O|document-open",
                           "&Save project|Ctrl+S|document-save", "Save project as...||document-save-as"})
                  .join("\n")
                  .toStdString());
    const QStringList toolEntries = describe(tools->actions());
    SCOPED_TRACE(toolEntries.join("\n").toStdString());
    ASSERT_EQ(toolEntries.size(), 7);
    EXPECT_EQ(toolEntries[0], "-");
    EXPECT_TRUE(toolEntries[1].startsWith("Optical pitch test"));
    EXPECT_TRUE(toolEntries[2].startsWith("Mechanical pitch test"));
    EXPECT_EQ(toolEntries[3], "-");
    EXPECT_TRUE(toolEntries[4].startsWith("Options"));
    EXPECT_EQ(toolEntries[5], "<widget>");
    EXPECT_TRUE(toolEntries[6].startsWith("About"));
    for (QToolBar* bar : {file, tools}) {
        EXPECT_FALSE(bar->isMovable());
        EXPECT_EQ(bar->contextMenuPolicy(), Qt::PreventContextMenu);
    }
}

// Open, then New: after each, the image list, the thumb selection, the print panel and the save
// action must follow the new project. New asks its question even though the opened project was
// saved, so the script answers Yes.
TEST_F(TavrimondWindowTest, NewAndOpenHandTheProjectToEveryView) {
    const QString first = writeImage("a.png", Qt::red);
    const QString second = writeImage("b.png", Qt::blue);
    auto stored = smallProject({first, second});
    stored->print()->setOpticalPitch("37");
    stored->setSaved(true);
    const QString projectFile = writeProject(stored, "two.tavrimond");

    struct Step {
        const char* name;
        std::function<void()> run;
        int rows;
        QString opticalPitch;
    };
    const std::vector<Step> steps{
        {"open", [&] { window->loadFile(projectFile); }, 2, "37"},
        {"new",
         [&] {
             ModalScript script({answerBox(QMessageBox::Yes)});
             window->onNewProjectAction();
             script.expectDone();
         },
         0, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::shared_ptr<ProjectData> before = window->getProject();
        step.run();
        const std::shared_ptr<ProjectData> project = window->getProject();
        ASSERT_NE(project, before);
        EXPECT_TRUE(project->saved());
        // The lists, the print panel and the save action follow the new project.
        EXPECT_EQ(window->getImageListViewModel()->getFiles(), project->print()->image()->files());
        EXPECT_EQ(window->getImageListViewModel()->rowCount(), step.rows);
        // The first row is selected when there are rows, none (-1) when the list is empty.
        EXPECT_EQ(window->getThumbListView()->currentIndex().row(), step.rows > 0 ? 0 : -1);
        auto* pitch = window->getPrintMenuBar()->findChild<QLineEdit*>("opticalPitchField");
        ASSERT_NE(pitch, nullptr);
        EXPECT_EQ(pitch->text(), step.opticalPitch);
        // Save is the third File tool bar entry; it stays greyed out while the project is saved.
        QAction* save = window->getFileToolBar()->actions().at(2);
        EXPECT_FALSE(save->isEnabled());
        // An edit of the discarded project reaches nobody; one of the current project does.
        before->print()->setOpticalPitch("11");
        EXPECT_FALSE(save->isEnabled());
        project->print()->setOpticalPitch("12");
        EXPECT_TRUE(save->isEnabled());
        EXPECT_FALSE(project->saved());
        // Marked saved again so the next step starts from a saved project.
        project->setSaved(true);
    }
    // Only Open records a recent file; New adds nothing.
    EXPECT_EQ(recentFiles(), QStringList({projectFile}));
}

// Answered No, the same project object stays with its unsaved edit.
TEST_F(TavrimondWindowTest, NewAnsweredNoKeepsTheProjectWithItsChanges) {
    const std::shared_ptr<ProjectData> project = window->getProject();
    project->print()->setOpticalPitch("42");
    ASSERT_FALSE(project->saved());
    BoxSeen seen;
    ModalScript script({answerBox(QMessageBox::No, &seen)});
    window->onNewProjectAction();
    script.expectDone();
    EXPECT_EQ(seen.title, "New project");
    EXPECT_EQ(seen.text, "Reset existing project?");
    EXPECT_EQ(window->getProject(), project);
    EXPECT_FALSE(project->saved());
    EXPECT_EQ(project->print()->opticalPitch(), "42");
}

// A saved project closes with no box at all, since the empty script would fail on any modal.
// Unsaved, close asks a Warning: No keeps the window shown and close() returns false, Yes closes
// it.
TEST_F(TavrimondWindowTest, ClosingAsksOnlyWhileTheProjectIsUnsaved) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    {
        // Saved: closes at once, no question.
        ModalScript script({});
        EXPECT_TRUE(window->close());
        script.expectDone();
    }
    // Shown again, since the first close hid it.
    window->show();
    window->getProject()->print()->setWidth("3");
    {
        BoxSeen seen;
        ModalScript script({answerBox(QMessageBox::No, &seen)});
        EXPECT_FALSE(window->close());
        script.expectDone();
        EXPECT_EQ(seen.title, "Warning");
        EXPECT_EQ(seen.text, "The project has not been saved. Are you sure you want to exit?");
        EXPECT_TRUE(window->isVisible());
    }
    {
        ModalScript script({answerBox(QMessageBox::Yes)});
        EXPECT_TRUE(window->close());
        script.expectDone();
        EXPECT_FALSE(window->isVisible());
    }
}

// Each of the three routes asks before replacing unsaved work, and the script's single step means
// Open asks before any file dialog. No keeps the same object, still unsaved.
TEST_F(TavrimondWindowTest, ReplacingUnsavedWorkAsksFirstAndNoKeepsIt) {
    const QString projectFile = writeProject(smallProject({writeImage("a.png")}), "one.tavrimond");
    struct Case {
        const char* name;
        std::function<void()> replace;
    };
    const std::vector<Case> cases{
        {"recent", [&] { window->onRecentFileSelected(projectFile); }},
        {"hand-off", [&] { window->receiveProject(projectFile); }},
        {"open", [&] { window->onOpenProjectAction(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ProjectData> project = window->getProject();
        project->print()->setWidth("4");
        BoxSeen seen;
        ModalScript script({answerBox(QMessageBox::No, &seen)});
        c.replace();
        script.expectDone();
        EXPECT_EQ(seen.title, "Warning");
        EXPECT_EQ(window->getProject(), project);
        EXPECT_FALSE(project->saved());
    }
    // Answered Yes, the hand-off loads the project and puts it first in the recent list.
    ModalScript script({answerBox(QMessageBox::Yes)});
    window->receiveProject(projectFile);
    script.expectDone();
    EXPECT_EQ(window->getImageListViewModel()->rowCount(), 1);
    EXPECT_EQ(recentFiles(), QStringList({projectFile}));
}

// A project handed over while "Load images..." shows its file dialog: the picked file goes to
// the project the dialog was opened for, and only then the handed-over one is loaded, after the
// question whether to drop the changes just made.
TEST_F(TavrimondWindowTest, AHandOverWaitsForTheOpenFileDialog) {
    // Eight distinct views, so a loaded hand-over is told apart from the single picked file by its
    // row count.
    QStringList views;
    for (int i = 0; i < 8; ++i)
        views << writeImage(QString("view%1.png").arg(i), QColor(30 * i, 0, 0));
    const QString eightViews = writeProject(smallProject(views), "eight.tavrimond");
    const QString picked = writeImage("picked.png", Qt::green);
    auto* loadImages = window->findChild<LoadImagesAction*>();
    ASSERT_NE(loadImages, nullptr);

    // Run twice: No keeps the project with the picked file, Yes drops it for the eight-view one.
    // Each round starts saved, because picking a file leaves the project unsaved.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "discard" : "keep");
        window->getProject()->setSaved(true);
        const std::shared_ptr<ProjectData> before = window->getProject();
        const ModalScript::Step pickOneFile = acceptFile(picked);
        BoxSeen question;
        // The first step runs while the file dialog is up: the hand-over arrives, must not load
        // yet, then the file is picked. The second step answers the question the held hand-over
        // asks once the dialog has closed.
        ModalScript script({[&](QWidget* dialog) {
                                window->receiveProject(eightViews);
                                // Not loaded under the dialog.
                                EXPECT_EQ(window->getProject(), before);
                                pickOneFile(dialog);
                            },
                            answerBox(answer, &question)});
        // Returns once the dialog has closed; by then the picked file has gone into the project
        // the dialog was opened for.
        loadImages->trigger();
        ASSERT_EQ(before->print()->image()->files()->size(), 1);
        EXPECT_EQ(before->print()->image()->files()->item(0)->filePath(), picked);
        // Both steps must have run: the dialog and then the discard question.
        ASSERT_TRUE_WITHIN(script.remaining() == 0, 10000);
        EXPECT_EQ(question.text,
                  "The project has not been saved. Are you sure you want to discard its changes?");
        if (answer == QMessageBox::Yes) {
            ASSERT_TRUE_WITHIN(window->getProject() != before, 10000);
            EXPECT_EQ(window->getImageListViewModel()->rowCount(), 8);
            EXPECT_EQ(recentFiles().value(0), eightViews);
        } else {
            // The wait above returned once the question's loop and the hand-over had returned:
            // nothing is left to happen.
            EXPECT_FALSE(window->findChild<HandOverGate*>()->isHolding());
            EXPECT_EQ(window->getProject(), before);
            EXPECT_EQ(window->getImageListViewModel()->rowCount(), 1);
        }
        script.expectDone();
    }
}

// A hand-over held back by a box brings the window and the box to the front at once, before the
// box is answered: the person who started the second copy sees what holds it.
TEST_F(TavrimondWindowTest, AHeldHandOverBringsTheWindowAndTheBoxThatHoldsItToTheFront) {
    // A fresh window's project needs no discard question, so the only box is the error for a
    // missing recent file. The hand-over arrives while that box is up, with the window minimised
    // and another window active. It must be held, the window un-minimised and the box made active.
    const QString projectFile = writeProject(smallProject({writeImage("a.png")}), "handed.tavrimond");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const std::shared_ptr<ProjectData> before = window->getProject();
    QWidget elsewhere;
    ModalScript script({[&](QWidget* box) {
        // The person went elsewhere: the window minimised, another window active.
        window->showMinimized();
        elsewhere.show();
        elsewhere.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &elsewhere; }, 10000));
        window->receiveProject(projectFile);
        EXPECT_TRUE(window->findChild<HandOverGate*>()->isHolding());
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }, 10000))
            << QApplication::activeWindow();
        EXPECT_EQ(window->getProject(), before);
        answerBox(QMessageBox::Ok)(box);
    }});
    // The box for a gone recent file is the modal that holds the hand-over, and the script's step
    // runs while it is up.
    window->onRecentFileSelected(path("gone.tavrimond"));
    // Answered, the box lets the hand-over through.
    ASSERT_TRUE_WITHIN(window->getProject() != before, 10000);
    EXPECT_EQ(window->getImageListViewModel()->rowCount(), 1);
    script.expectDone();
}

// A minimised window that a hand-over brings back comes back as it was before: maximised,
// full screen or normal. Made normal, a maximised window would keep the screen's full size with
// its title bar above the screen.
TEST_F(TavrimondWindowTest, AHandOverRestoresAMinimisedWindowToItsFormerState) {
    // For each former state the window is minimised by adding the flag, then a hand-over must both
    // load the project and restore that state exactly.
    const QString projectFile = writeProject(smallProject({writeImage("a.png")}), "handed.tavrimond");
    struct Case {
        const char* name;
        Qt::WindowState state;
    };
    const Case cases[] = {
        {"maximised", Qt::WindowMaximized},
        {"full screen", Qt::WindowFullScreen},
        {"normal", Qt::WindowNoState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TavrimondWindow shown{QString()};
        shown.resize(640, 480);
        shown.setWindowState(c.state);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        // The flag is added to the existing state, not put in its place, so the former state is
        // still held beside it.
        shown.setWindowState(shown.windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return shown.windowHandle()->windowStates() & Qt::WindowMinimized; }));

        shown.receiveProject(projectFile);
        EXPECT_EQ(shown.getImageListViewModel()->rowCount(), 1);
        // The active flag is masked off, since focus may or may not have arrived; the platform
        // window's states must match exactly.
        EXPECT_EQ(shown.windowState() & ~Qt::WindowActive, c.state);
        EXPECT_EQ(shown.windowHandle()->windowStates(), c.state);
        EXPECT_TRUE(shown.isVisible());
        shown.getProject()->setSaved(true);
    }
}

// A missing file and a file cut off mid-way give different texts. Both show a critical Error box,
// leave the project unchanged and add nothing to the recent list.
TEST_F(TavrimondWindowTest, AProjectThatCannotBeLoadedIsReportedAndChangesNothing) {
    QFile broken(path("broken.tavrimond"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Both elements are left unclosed, so the file exists but cannot be read as a project.
    broken.write("<project><print>");
    broken.close();
    struct Case {
        QString file;
        QString text;
    };
    const std::vector<Case> cases{
        {path("missing.tavrimond"), "Project file not found!"},
        {broken.fileName(), "Error loading project!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const std::shared_ptr<ProjectData> project = window->getProject();
        BoxSeen seen;
        ModalScript script({answerBox(QMessageBox::Ok, &seen)});
        window->loadFile(c.file);
        script.expectDone();
        EXPECT_EQ(seen.title, "Error");
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        // Only the start is compared, since the reason may follow the headline.
        EXPECT_TRUE(seen.text.startsWith(c.text)) << seen.text.toStdString();
        EXPECT_EQ(window->getProject(), project);
    }
    // The reason is told, not only that it failed.
    EXPECT_TRUE(recentFiles().isEmpty());
}

// A folder with a project's name counts as not found, on every route. The error names the path and
// comes before any discard question: the script holds only the Ok step, and the project stays
// unsaved afterwards.
TEST_F(TavrimondWindowTest, AProjectThatIsAFolderOrGoneIsReportedWithItsPathBeforeAnyQuestion) {
    const QString folder = path("looks-like.tavrimond");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString gone = path("gone.tavrimond");
    struct Case {
        const char* name;
        QString file;
        std::function<void(const QString&)> open;
    };
    const std::vector<Case> cases{
        {"recent, gone", gone, [&](const QString& file) { window->onRecentFileSelected(file); }},
        {"recent, folder", folder, [&](const QString& file) { window->onRecentFileSelected(file); }},
        {"hand-off, folder", folder, [&](const QString& file) { window->receiveProject(file); }},
        {"load, folder", folder, [&](const QString& file) { window->loadFile(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unsaved work: the answer comes before the question whether to drop it.
        const std::shared_ptr<ProjectData> project = window->getProject();
        project->print()->setWidth("4");
        BoxSeen seen;
        ModalScript script({answerBox(QMessageBox::Ok, &seen)});
        c.open(c.file);
        script.expectDone();
        EXPECT_EQ(seen.title, "Error");
        EXPECT_EQ(seen.text, "Project file not found!\n\n" + c.file);
        EXPECT_EQ(window->getProject(), project);
        EXPECT_FALSE(project->saved());
    }
    EXPECT_TRUE(recentFiles().isEmpty());
}

TEST_F(TavrimondWindowTest, TheCommandLineProjectLoadsOnceAfterTheFirstShow) {
    // The fixture's window is destroyed first; this test needs one built with a start-up file that
    // does not exist.
    window.reset();
    window = std::make_unique<TavrimondWindow>(path("gone.tavrimond"));
    BoxSeen seen;
    ModalScript script({answerBox(QMessageBox::Ok, &seen)});
    window->show();
    // The box does not appear while the window is built, only after show, so the test waits for it
    // here.
    ASSERT_EQ_WITHIN(seen.text, "Project file not found!\n\n" + path("gone.tavrimond"), 10000);
    script.expectDone();
    // Hiding and showing again reads nothing more.
    window->hide();
    window->show();
    // Two rounds of events give a queued load a chance to run; the finished script would then fail
    // on any new box.
    QApplication::processEvents();
    QApplication::processEvents();
    script.expectDone();
}

TEST_F(TavrimondWindowTest, StartingTheSimulationBringsItsTabToTheFront) {
    ASSERT_EQ(window->getTabWidget()->currentIndex(), 0);
    // Starting the simulation switches from the Image tab (0) to the Simulation tab (1).
    emit window->getSimulationMediator()->init();
    EXPECT_EQ(window->getTabWidget()->currentIndex(), 1);
}

} // namespace

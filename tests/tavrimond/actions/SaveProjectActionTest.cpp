// "&Save project" and "Save project as...": the name rule, the dialog only when needed, the
// enabled state that follows unsaved changes, the error box, and the projectSaved signal.
#include "ActionTestSupport.h"

#include "data/DataSerializer.h"
#include "tavrimond/actions/ProjectFileSaver.h"
#include "tavrimond/actions/SaveProjectAction.h"
#include "tavrimond/actions/SaveProjectAsAction.h"

#include <QFile>
#include <QSignalSpy>

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

class SaveProjectActionTest : public ActionTest {
protected:
    // The shared pointer takes over what loadProject returns; tests treat a null result as a file
    // that could not be read back.
    std::shared_ptr<ProjectData> loaded(const QString& file) {
        QFile source(file);
        return std::shared_ptr<ProjectData>(DataSerializer::loadProject(source));
    }
};

TEST(ProjectFileSaverTest, TheExtensionIsAppendedUnlessPresentInAnyCase) {
    // The extension is matched case-insensitively and only as the last suffix: "views.xml" becomes
    // "views.xml.tavrimond", "views.tavrimond.bak" gets one more, and "viewstavrimond" has no dot
    // before the word so it gains one too.
    const std::pair<QString, QString> cases[] = {
        {"/a/views", "/a/views.tavrimond"},
        {"/a/views.tavrimond", "/a/views.tavrimond"},
        {"/a/views.TAVRIMOND", "/a/views.TAVRIMOND"},
        {"/a/views.Tavrimond", "/a/views.Tavrimond"},
        {"/a/views.xml", "/a/views.xml.tavrimond"},
        {"/a/views.tavrimond.bak", "/a/views.tavrimond.bak.tavrimond"},
        {"/a/viewstavrimond", "/a/viewstavrimond.tavrimond"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(ProjectFileSaver::projectFileName(given), expected) << given.toStdString();
}

TEST_F(SaveProjectActionTest, ANewProjectAsksOnceThenSavesToItsFileWithoutADialog) {
    SaveProjectAction action;
    EXPECT_EQ(action.text(), "&Save project");
    EXPECT_EQ(action.shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(action.statusTip(), "Save project to file");
    std::shared_ptr<ProjectData> project = DataSerializer::createDefaultProject();
    action.setModel(project);
    // A fresh default project has no edits, so the action starts disabled; the edit on the next
    // line enables it.
    EXPECT_FALSE(action.isEnabled());
    project->print()->setWidth("2");
    ASSERT_TRUE(action.isEnabled());
    QSignalSpy saved(&action, &SaveProjectAction::projectSaved);

    QString title;
    {
        // The project has no file name yet, so the first trigger must show a file dialog; "first"
        // is saved as "first.tavrimond" in the test folder.
        ModalScript script({acceptFile("first", {}, &title)});
        action.trigger();
        script.expectDone();
    }
    EXPECT_EQ(title, "Save project");
    const QString written = path("first.tavrimond");
    ASSERT_EQ(saved.count(), 1);
    // projectSaved carries the full path written, with the extension added.
    EXPECT_EQ(saved[0][0].toString(), written);
    EXPECT_EQ(project->fileName(), written);
    EXPECT_TRUE(project->saved());
    EXPECT_TRUE(QFile::exists(written));
    // Reading the file back checks that it holds a loadable project, not only that it exists.
    EXPECT_NE(loaded(written), nullptr);
    // Saving clears the unsaved state, which disables the action again.
    EXPECT_FALSE(action.isEnabled());

    // An edit enables the action, the next save goes to the same file without a dialog.
    project->print()->setOpticalPitch("62");
    EXPECT_TRUE(action.isEnabled());
    EXPECT_FALSE(project->saved());
    {
        // The empty script fails if any modal opens, so the second save must reuse the stored file
        // name.
        ModalScript script({});
        action.trigger();
        script.expectDone();
    }
    ASSERT_EQ(saved.count(), 2);
    EXPECT_EQ(saved[1][0].toString(), written);
    // The reloaded file holds the value edited after the first save.
    EXPECT_EQ(loaded(written)->print()->opticalPitch(), "62");
    EXPECT_FALSE(action.isEnabled());
}

TEST_F(SaveProjectActionTest, AProjectFromAnotherNameIsSavedUnderItWithTheExtensionAskingBeforeReplacing) {
    // A project stored without the extension; saving it must go to views.xml.tavrimond beside it.
    const QString original = path("views.xml");
    ASSERT_TRUE(DataSerializer::writeProject(*DataSerializer::createDefaultProject(), original));
    const QString target = original + ".tavrimond";

    struct Case {
        bool targetExists;
        QMessageBox::StandardButton answer; // NoButton: no question expected
        bool written;
    };
    // Three outcomes: with no file in the way it is written without asking; an existing file is
    // kept on No and replaced on Yes.
    const Case cases[] = {
        {false, QMessageBox::NoButton, true},
        {true, QMessageBox::No, false},
        {true, QMessageBox::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.targetExists << " " << c.answer);
        // Removing the target first undoes the previous case, so each case sees only the file it
        // creates.
        QFile::remove(target);
        if (c.targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        std::shared_ptr<ProjectData> project = loaded(original);
        ASSERT_NE(project, nullptr);
        SaveProjectAction action;
        action.setModel(project);
        // An edit after setModel gives the action an unsaved change to save.
        project->print()->setWidth("7");
        QSignalSpy saved(&action, &SaveProjectAction::projectSaved);
        BoxSeen box;
        std::vector<ModalScript::Step> steps;
        // A box step is scripted only when a question is expected, so an unexpected question fails
        // the case.
        if (c.answer != QMessageBox::NoButton)
            steps.push_back(answerBox(c.answer, &box));
        ModalScript script(steps);
        action.trigger();
        script.expectDone();
        if (c.answer != QMessageBox::NoButton) {
            EXPECT_EQ(box.title, "Confirm Save");
        }
        if (c.written) {
            ASSERT_EQ(saved.count(), 1);
            EXPECT_EQ(saved[0][0].toString(), target);
            EXPECT_EQ(project->fileName(), target);
            EXPECT_EQ(loaded(target)->print()->width(), "7");
        } else {
            // On No nothing changes: the old content stays, the project keeps its original name
            // and stays unsaved, and the action stays enabled.
            EXPECT_EQ(saved.count(), 0);
            EXPECT_EQ(project->fileName(), original);
            EXPECT_FALSE(project->saved());
            EXPECT_TRUE(action.isEnabled());
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "keep me");
        }
    }
}

TEST_F(SaveProjectActionTest, ANameEndingInCapitalsIsKeptAsTyped) {
    SaveProjectAsAction action;
    std::shared_ptr<ProjectData> project = DataSerializer::createDefaultProject();
    action.setModel(project);
    QSignalSpy saved(&action, &SaveProjectAsAction::projectSaved);
    // A name already ending in the extension in capitals gets no second extension.
    ModalScript script({acceptFile("LOUD.TAVRIMOND")});
    action.trigger();
    script.expectDone();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved[0][0].toString(), path("LOUD.TAVRIMOND"));
    EXPECT_TRUE(QFile::exists(path("LOUD.TAVRIMOND")));
    EXPECT_FALSE(QFile::exists(path("LOUD.TAVRIMOND.tavrimond")));
}

TEST_F(SaveProjectActionTest, EnabledOnlyByEditsOfTheCurrentProject) {
    SaveProjectAction action;
    EXPECT_FALSE(action.isEnabled());
    std::shared_ptr<ProjectData> first = DataSerializer::createDefaultProject();
    action.setModel(first);
    // Setting a model alone is not an edit.
    EXPECT_FALSE(action.isEnabled());
    // Any section's change counts.
    first->quilt()->setLayout(QuiltLayout::TOP_DOWN);
    EXPECT_TRUE(action.isEnabled());

    std::shared_ptr<ProjectData> second = DataSerializer::createDefaultProject();
    // The new project has no edits, so switching to it disables the action again.
    action.setModel(second);
    EXPECT_FALSE(action.isEnabled());
    // Edits to the previous project must no longer reach the action.
    first->print()->setWidth("3");
    EXPECT_FALSE(action.isEnabled()) << "the previous project still reaches the action";
    // An edit in the simulation section counts just as one in print or quilt.
    second->simulation()->setAngleOfView("30");
    EXPECT_TRUE(action.isEnabled());
}

TEST_F(SaveProjectActionTest, AFailedWriteShowsTheErrorBoxAndChangesNothing) {
    // The same failing write is checked through both actions.
    for (const bool saveAs : {false, true}) {
        SCOPED_TRACE(saveAs ? "save as" : "save");
        std::shared_ptr<ProjectData> project = DataSerializer::createDefaultProject();
        project->print()->setWidth("4");
        QWidget window;
        // The action is parented to the window but held here as a plain QAction so either kind can
        // be used; it is released at the end so only the window deletes it.
        std::unique_ptr<QAction> action;
        // The folders in this path are never created, so writing there fails.
        QString missing = path("gone/deeper/project.tavrimond");
        if (saveAs) {
            auto* as = new SaveProjectAsAction(&window);
            as->setModel(project);
            action.reset(as);
        } else {
            auto* save = new SaveProjectAction(&window);
            save->setModel(project);
            // For Save the file name is set directly, so no dialog opens and the write goes
            // straight to the missing folder; the edit after setModel enables the action.
            project->print()->setWidth("5");
            project->setFileName(missing);
            action.reset(save);
        }
        // The string-based signal is used because the pointer is a plain QAction while the signal
        // is declared on each subclass.
        QSignalSpy savedSave(action.get(), SIGNAL(projectSaved(QString)));
        BoxSeen box;
        std::vector<ModalScript::Step> steps;
        if (saveAs) {
            // The chosen folder disappears between the dialog and the write.
            const QString vanishing = path("sub");
            QDir().mkpath(vanishing);
            // The folder exists when the file dialog takes the name and is removed right after
            // accepting, so only the write fails.
            steps.push_back([vanishing](QWidget* modal) {
                QFileDialog* dialog = asFileDialog(modal);
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(vanishing + "/p");
                static_cast<QDialog*>(dialog)->accept();
                QDir(vanishing).removeRecursively();
            });
        }
        steps.push_back(answerBox(QMessageBox::Ok, &box));
        ModalScript script(steps);
        action->trigger();
        script.expectDone();
        EXPECT_EQ(box.title, "Error");
        // The fixed first line, then the reason the file could not be written, naming the file.
        EXPECT_TRUE(box.text.startsWith("Error saving project!\n\n")) << box.text.toStdString();
        // The text names the file's folder: "sub" for Save as, "gone/deeper" for Save.
        EXPECT_TRUE(box.text.contains(saveAs ? path("sub") : QFileInfo(missing).path())) << box.text.toStdString();
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(savedSave.count(), 0);
        EXPECT_FALSE(project->saved());
        // A failed Save as leaves the default project unnamed; a failed Save keeps the name that
        // was set.
        EXPECT_EQ(project->fileName(), saveAs ? QString() : missing);
        EXPECT_TRUE(action->isEnabled());
        action.release(); // owned by the window
    }
}

TEST_F(SaveProjectActionTest, SaveAsAlwaysAsksAndLeavesTheSaveActionAlone) {
    SaveProjectAction save;
    SaveProjectAsAction saveAs;
    EXPECT_EQ(saveAs.text(), "Save project as...");
    EXPECT_EQ(saveAs.statusTip(), "Save project to new file");
    EXPECT_TRUE(saveAs.shortcut().isEmpty());
    std::shared_ptr<ProjectData> project = DataSerializer::createDefaultProject();
    save.setModel(project);
    saveAs.setModel(project);
    // Save as is enabled even for a project with no edits.
    EXPECT_TRUE(saveAs.isEnabled());

    project->print()->setHeight("2");
    ASSERT_TRUE(save.isEnabled());
    // The two file steps answer the two Save as triggers in order, giving copy.tavrimond and then
    // copy2.tavrimond.
    ModalScript script({acceptFile("copy"), acceptFile("copy2")});
    saveAs.trigger();
    EXPECT_EQ(project->fileName(), path("copy.tavrimond"));
    EXPECT_TRUE(project->saved());
    // Save as marks the project saved yet leaves the Save action enabled.
    EXPECT_TRUE(save.isEnabled()) << "save as does not change the save action";
    // A project with a name still gets the dialog.
    saveAs.trigger();
    script.expectDone();
    EXPECT_EQ(project->fileName(), path("copy2.tavrimond"));
}

TEST_F(SaveProjectActionTest, WithoutAProjectNothingHappens) {
    SaveProjectAction save;
    SaveProjectAsAction saveAs;
    ModalScript script({});
    // Without a model neither action may open any dialog.
    save.execute();
    saveAs.execute();
    script.expectDone();
}

} // namespace
} // namespace tavrimond

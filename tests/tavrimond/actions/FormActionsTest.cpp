// The calculator and options actions open their form in a dialog titled after it, each time a
// new one; the quilt export chooses its images, refuses a quilt without an enabled image before
// any dialog, and writes the quilt in the background.
#include "ActionTestSupport.h"
#include "GlobalPoolGate.h"

#include "common/gui/SimpleDialog.h"
#include "tavrimond/actions/DepthOfFieldAction.h"
#include "tavrimond/actions/OpenQuiltWindowAction.h"
#include "tavrimond/actions/OptionsAction.h"
#include "tavrimond/actions/StereoBaseAction.h"
#include "tavrimond/gui/forms/DepthOfFieldCalculatorWidget.h"
#include "tavrimond/gui/forms/OptionsWidget.h"
#include "tavrimond/gui/forms/QuiltWidget.h"
#include "tavrimond/gui/forms/StereoBaseCalculatorWidget.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"

#include <QImageReader>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include "tests/support/EventLoopWaits.h"

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

// Records what closeDialog saw: the dialog's title, the class name of its content and its parent
// widget. A dialog that never appeared leaves the title empty and the parent null.
struct DialogSeen {
    QString title;
    QString content;
    QWidget* parent = nullptr;
};

// Notes the dialog and closes it with its title-bar button, as a person would.
ModalScript::Step closeDialog(DialogSeen* seen) {
    // The step receives the modal widget. If that widget is not a SimpleDialog, ASSERT_NE returns
    // from this lambda alone and leaves seen untouched.
    return [seen](QWidget* modal) {
        auto* dialog = qobject_cast<SimpleDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        *seen = {dialog->windowTitle(), dialog->getContent()->metaObject()->className(), dialog->parentWidget()};
        // The close event goes to the dialog's QWindow rather than through close(), so the close
        // arrives through the native window.
        QCloseEvent event;
        QCoreApplication::sendEvent(dialog->windowHandle(), &event);
    };
}

class FormActionsTest : public ActionTest {};

TEST_F(FormActionsTest, EachActionOpensItsFormTitledAfterIt) {
    QWidget window;
    std::shared_ptr<ProjectData> project = smallProject({});
    // The actions are children of the window, so they are deleted with it, and their dialogs are
    // expected to take it as parent.
    auto* depth = new DepthOfFieldAction(&window);
    auto* stereo = new StereoBaseAction(&window);
    auto* options = new OptionsAction(&window);
    struct Case {
        QAction* action;
        QString text;
        QString statusTip;
        QString icon;
        QString title;
        QString form;
    };
    const Case cases[] = {
        {depth, "Depth of field...", "Open depth of field dialog", "depth-of-field", "Lenticular depth of field",
         "tavrimond::DepthOfFieldCalculatorWidget"},
        {stereo, "Stereo base...", "Open stereo base calculator", "stereo-base", "Stereo base",
         "tavrimond::StereoBaseCalculatorWidget"},
        {options, "Options...", "Open options dialog", "cog", "Options", "tavrimond::OptionsWidget"},
    };
    // Before a project is handed out only the options open.
    {
        // The script has one step for three triggers. Depth and stereo are triggered first, so a
        // dialog from either of them would take that step and fail the title check.
        DialogSeen seen;
        ModalScript script({closeDialog(&seen)});
        depth->trigger();
        stereo->trigger();
        options->trigger();
        script.expectDone();
        EXPECT_EQ(seen.title, "Options");
    }
    // Handing over these models is what lets depth and stereo open their forms in the loop below.
    depth->setModel(project->depthOfField());
    stereo->setModel(project->stereoBase());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(c.action->text(), c.text);
        EXPECT_EQ(c.action->statusTip(), c.statusTip);
        EXPECT_EQ(c.action->icon().name(), c.icon);
        DialogSeen first;
        DialogSeen second;
        // There are two steps for two triggers, so each trigger must show a dialog of its own,
        // even after the first has been closed.
        ModalScript script({closeDialog(&first), closeDialog(&second)});
        c.action->trigger();
        c.action->trigger();
        script.expectDone();
        EXPECT_EQ(first.title, c.title);
        // The content is compared by its metaObject class name, which includes the namespace.
        EXPECT_EQ(first.content, c.form);
        EXPECT_EQ(first.parent, &window);
        EXPECT_EQ(second.title, c.title);
    }
}

// The fixture writes five 60x40 views with hues 0, 60, 120, 180 and 240. It lists them in a view
// that allows extended selection and hands both the project and the view to the action.
class QuiltActionTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        QStringList images;
        for (int i = 0; i < 5; ++i)
            images << writeImage(QStringLiteral("view%1.png").arg(i), QColor::fromHsv(i * 60, 200, 200), QSize(60, 40));
        project = smallProject(images);
        files = project->print()->image()->files();
        listModel.setModel(files, {});
        view.setModel(&listModel);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Nothing selected: the current item alone does not choose.
        view.selectionModel()->clearSelection();
        action = new OpenQuiltWindowAction(&window);
        action->setModel(project);
        action->setThumbListView(&view);
    }

    // Adds the row to the selection without clearing it, so the order of calls is the order the
    // action sees.
    void select(int row) {
        view.selectionModel()->select(listModel.index(row), QItemSelectionModel::Select);
    }

    QStringList chosenPaths() const {
        QStringList result;
        const std::shared_ptr<FilesData> chosen = action->chooseImages();
        for (const auto& file : *chosen)
            result << file->filePath();
        return result;
    }

    QString image(int i) const { return path(QStringLiteral("view%1.png").arg(i)); }

    std::shared_ptr<ProjectData> project;
    std::shared_ptr<FilesData> files;
    ImageListViewModel listModel{1};
    ThumbListView view;
    // Members are destroyed in reverse order. The window goes first and takes the action with it,
    // while the view and list model it points to still exist.
    QWidget window;
    OpenQuiltWindowAction* action = nullptr;
};

TEST_F(QuiltActionTest, TheSelectionInItsOrderOrElseTheEnabledImagesTakePart) {
    // With nothing selected, every enabled image takes part. Row 3 is disabled, so it is left out.
    files->item(3)->setEnabled(false);
    EXPECT_EQ(chosenPaths(), QStringList({image(0), image(1), image(2), image(4)}));

    // Selecting 4, 1 and then 3 gives that order. Row 3 takes part even though it is disabled,
    // because it was picked explicitly.
    select(4);
    select(1);
    select(3);
    EXPECT_EQ(chosenPaths(), QStringList({image(4), image(1), image(3)}));
    // The chosen list does not take the images away from the project's list.
    {
        const auto chosen = action->chooseImages();
    }
    // The chosen list is gone at this point, yet the project's list still emits dataChanged once
    // when item 4 changes, so its items are still attached to it.
    QSignalSpy changed(files.get(), &FilesData::dataChanged);
    files->item(4)->setEnabled(false);
    EXPECT_EQ(changed.count(), 1);
}

// The list always keeps its current image selected, so one selected image is the normal state of
// the window, not a choice: a quilt of one block would only copy that image.
TEST_F(QuiltActionTest, OneSelectedImageIsNoChoiceTheSequenceTakesPart) {
    struct Case {
        QList<int> selected;
        QList<int> expected;
    };
    // A single selected row, whichever it is, gives the whole sequence, while two rows such as 3
    // and 0 give exactly those rows in selection order.
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4}},
        {{2}, {0, 1, 2, 3, 4}},
        {{0}, {0, 1, 2, 3, 4}},
        {{3, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        view.selectionModel()->clearSelection();
        for (int row : c.selected)
            select(row);
        QStringList expected;
        for (int row : c.expected)
            expected << image(row);
        EXPECT_EQ(chosenPaths(), expected) << c.selected.size();
    }
}

TEST_F(QuiltActionTest, WithoutAnEnabledImageTheExportIsRefusedBeforeAnyDialog) {
    // The message says whether images are to be loaded or enabled.
    struct Case {
        const char* name;
        std::function<void()> edit;
        QString expected;
    };
    // Both cases run on the same fixture, so "none loaded" starts from the list the first case
    // left all disabled. The empty-list message still wins.
    const Case cases[] = {
        {"all disabled",
         [&] {
             for (const auto& file : *files)
                 file->setEnabled(false);
         },
         "No image is enabled: enable at least one image to make a quilt."},
        {"none loaded", [&] { files->clear(); }, "No images loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        BoxSeen box;
        // The script holds only the box step, so a form or file dialog shown before the message
        // would not match it.
        ModalScript script({answerBox(QMessageBox::Ok, &box)});
        action->trigger();
        script.expectDone();
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.text, c.expected);
    }

    // Without a project or a list, nothing at all.
    OpenQuiltWindowAction bare(&window);
    // bare is never given a thumb list view, so even with a project it must show no modal.
    ModalScript none({});
    bare.execute();
    bare.setModel(project);
    bare.execute();
    none.expectDone();
}

TEST_F(QuiltActionTest, AnAcceptedDialogWritesTheQuiltOfTheChosenImages) {
    // Selecting 2 and then 0 makes view2, 60x40, the first chosen view, which sets the block size.
    select(2);
    select(0);
    QSignalSpy executed(action, &OpenQuiltWindowAction::actionExecuted);
    QString quiltTitle;
    QString fileTitle;
    ModalScript script({[&](QWidget* modal) {
                            quiltTitle = modal->windowTitle();
                            auto* dialog = qobject_cast<SimpleDialog*>(modal);
                            ASSERT_NE(dialog, nullptr);
                            ASSERT_NE(qobject_cast<QuiltWidget*>(dialog->getContent()), nullptr);
                            // The '&' is stripped because a mnemonic may be part of the button
                            // text.
                            for (QPushButton* button : modal->findChildren<QPushButton*>())
                                if (button->text().remove('&') == "Generate")
                                    return button->click();
                            ADD_FAILURE() << "no Generate button";
                        },
                        acceptFile("quilt", {}, &fileTitle)});
    // The waiting dialog shown during the background write is not one of the scripted steps.
    script.ignore(isWaitingDialog);
    action->trigger();
    EXPECT_EQ(quiltTitle, "Export quilt");
    EXPECT_EQ(fileTitle, "Select quilt file name");
    ASSERT_EQ(executed.count(), 1);
    // The test waits up to 60 seconds until no SimpleDialog is left under the window before it
    // reads the file.
    ASSERT_TRUE_WITHIN(window.findChildren<SimpleDialog*>().isEmpty(), 60000);
    QImageReader quilt(path("quilt.png"));
    ASSERT_TRUE(quilt.canRead());
    // Two views side by side or stacked, each block the size of the first chosen view.
    const QSize size = quilt.size();
    // Two 60x40 blocks give 120x40 when side by side or 60x80 when stacked. Either layout passes.
    EXPECT_TRUE(size == QSize(120, 40) || size == QSize(60, 80)) << size.width() << " x " << size.height();
    script.expectDone();
}

} // namespace
} // namespace tavrimond

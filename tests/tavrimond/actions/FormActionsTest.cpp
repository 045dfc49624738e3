// The calculator and options actions open their form in a dialog titled after it, each time a
// new one.
#include "ActionTestSupport.h"
#include "GlobalPoolGate.h"

#include "common/gui/SimpleDialog.h"
#include "tavrimond/actions/DepthOfFieldAction.h"
#include "tavrimond/actions/OptionsAction.h"
#include "tavrimond/actions/StereoBaseAction.h"
#include "tavrimond/gui/forms/DepthOfFieldCalculatorWidget.h"
#include "tavrimond/gui/forms/OptionsWidget.h"
#include "tavrimond/gui/forms/StereoBaseCalculatorWidget.h"

#include <QImageReader>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

struct DialogSeen {
    QString title;
    QString content;
    QWidget* parent = nullptr;
};

// Notes the dialog and closes it with its title-bar button, as a person would.
ModalScript::Step closeDialog(DialogSeen* seen) {
    return [seen](QWidget* modal) {
        auto* dialog = qobject_cast<SimpleDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        *seen = {dialog->windowTitle(), dialog->getContent()->metaObject()->className(), dialog->parentWidget()};
        QCloseEvent event;
        QCoreApplication::sendEvent(dialog->windowHandle(), &event);
    };
}

class FormActionsTest : public ActionTest {};

TEST_F(FormActionsTest, EachActionOpensItsFormTitledAfterIt) {
    QWidget window;
    std::shared_ptr<ProjectData> project = smallProject({});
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
        DialogSeen seen;
        ModalScript script({closeDialog(&seen)});
        depth->trigger();
        stereo->trigger();
        options->trigger();
        script.expectDone();
        EXPECT_EQ(seen.title, "Options");
    }
    depth->setModel(project->depthOfField());
    stereo->setModel(project->stereoBase());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(c.action->text(), c.text);
        EXPECT_EQ(c.action->statusTip(), c.statusTip);
        EXPECT_EQ(c.action->icon().name(), c.icon);
        DialogSeen first;
        DialogSeen second;
        ModalScript script({closeDialog(&first), closeDialog(&second)});
        c.action->trigger();
        c.action->trigger();
        script.expectDone();
        EXPECT_EQ(first.title, c.title);
        EXPECT_EQ(first.content, c.form);
        EXPECT_EQ(first.parent, &window);
        EXPECT_EQ(second.title, c.title);
    }
}

} // namespace
} // namespace tavrimond

// "Options...".
#include "tavrimond/actions/OptionsAction.h"

#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/FormDialogs.h"
#include "tavrimond/gui/forms/OptionsWidget.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

OptionsAction::OptionsAction(QWidget* parent) : QAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("cog")));
    setText(tr("Options..."));
    setStatusTip(tr("Open options dialog"));
    // Every trigger runs execute, so each activation opens a new options form.
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void OptionsAction::execute() {
    // A new OptionsWidget is built on every call and passed to FormDialogs::exec with this action
    // and the window title.
    FormDialogs::exec(new OptionsWidget(), this, tr("Options"));
}

} // namespace tavrimond

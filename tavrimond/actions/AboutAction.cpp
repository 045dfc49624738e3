// "About".
#include "tavrimond/actions/AboutAction.h"

#include "common/gui/SimpleDialog.h"
#include "tavrimond/actions/AboutWidget.h"
#include "tavrimond/actions/ActionUtils.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

// Every trigger goes through ActionUtils::onTriggered to execute(), so each one builds a fresh
// dialog.
AboutAction::AboutAction(QWidget* parent) : QAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("help-about")));
    setText(tr("About"));
    setStatusTip(tr("Open product information dialog"));
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void AboutAction::execute() {
    auto* widget = new AboutWidget();
    widget->adjustSize();
    // The dialog's parent is the widget ActionUtils finds for this action; exec() returns only
    // once the dialog is closed.
    auto* dialog = new SimpleDialog(widget, ActionUtils::parentWidget(this));
    dialog->setWindowTitle(tr("Tavrimond"));
    dialog->setWindowIcon(QIcon::fromTheme(QStringLiteral("help-about")));
    dialog->exec();
}

} // namespace tavrimond

// Form dialogs of the actions.
#include "tavrimond/actions/FormDialogs.h"

#include "common/gui/SimpleDialog.h"
#include "tavrimond/actions/ActionUtils.h"

#include <QAction>

namespace tavrimond::FormDialogs {

// Sizes the form to its contents before wrapping it, then shows the dialog modally under the
// action's parent widget and returns exec's result code.
int exec(QWidget* form, const QAction* action, const QString& title) {
    form->adjustSize();
    auto* dialog = new SimpleDialog(form, ActionUtils::parentWidget(action));
    dialog->setWindowTitle(title);
    dialog->setWindowIcon(action->icon());
    return dialog->exec();
}

} // namespace tavrimond::FormDialogs

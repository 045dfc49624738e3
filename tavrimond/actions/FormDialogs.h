// Runs a form of the parameter panels in a modal, self-deleting dialog over the action's window,
// with the action's icon; the form writes what the user types itself.
#pragma once

#include <QString>

class QAction;
class QWidget;

namespace tavrimond::FormDialogs {

// Takes the form over (it is deleted with the dialog); returns the dialog's result.
int exec(QWidget* form, const QAction* action, const QString& title);

} // namespace tavrimond::FormDialogs

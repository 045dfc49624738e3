// Error box and host acceptance of the modal forms.
#include "tavrimond/gui/forms/FormUtils.h"

#include "common/gui/SimpleMessageBox.h"

#include <QCoreApplication>
#include <QDialog>

namespace tavrimond::FormUtils {

bool reportErrors(QWidget* form, const char* context, const QList<QString>& errors) {
    // An empty list shows no box and lets the caller go on.
    if (errors.isEmpty())
        return true;
    QString text;
    // For the messages "A" and "B" the text is "A\nB\n", so the box ends with a line break.
    for (const QString& error : errors)
        text += error + "\n";
    // The box is parented to the form's top-level window, so it appears over the hosting dialog.
    // Ok is its only button and the default.
    SimpleMessageBox::critical(form->window(), QCoreApplication::translate(context, "Error"), text, QMessageBox::Ok,
                               QMessageBox::Ok);
    return false;
}

void acceptHost(QWidget* form) {
    // Nothing happens when the form's window is not a QDialog.
    if (auto* dialog = qobject_cast<QDialog*>(form->window()))
        dialog->accept();
}

} // namespace tavrimond::FormUtils

// Steps shared by the modal forms: reporting a validator's messages and accepting the
// dialog that hosts the form.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace tavrimond::FormUtils {

// Shows the messages in one critical "Error" box (title translated in the form's context),
// each followed by a line break; true when there is no message.
bool reportErrors(QWidget* form, const char* context, const QList<QString>& errors);

// Accepts the dialog that hosts the form, if its window is one.
void acceptHost(QWidget* form);

} // namespace tavrimond::FormUtils

// Small helpers shared by the window's actions.
#pragma once

#include <QList>
#include <QString>

class QAction;
class QWidget;

namespace tavrimond::ActionUtils {

// The widget the action's dialogs belong to: its parent object when that is a widget (the
// window, or the panel that adopted the action), otherwise none.
QWidget* parentWidget(const QAction* action);

// Validation messages as one text, each followed by a line break.
QString joinLines(const QList<QString>& messages);

// The "Error" box with OK, over the given parent.
void showError(QWidget* parent, const QString& text);

} // namespace tavrimond::ActionUtils

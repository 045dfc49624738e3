// Small helpers shared by the window's actions.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace tavrimond::ActionUtils {

// The widget the action's dialogs belong to: its parent object when that is a widget (the
// window, or the panel that adopted the action), otherwise none.
QWidget* parentWidget(const QAction* action);

// Runs `run` each time the action is triggered (tool bar, shortcut, menu, button or code),
// after the field the person is typing in has been left: every verb reads the value the field
// shows, not the one it had before the typing.
void onTriggered(QAction* action, std::function<void()> run);

// Validation messages as one text, each followed by a line break.
QString joinLines(const QList<QString>& messages);

// The "Error" box with OK, over the given parent.
void showError(QWidget* parent, const QString& text);

} // namespace tavrimond::ActionUtils

// Helpers shared by the window's actions.
#include "tavrimond/actions/ActionUtils.h"

#include "common/gui/SimpleMessageBox.h"
#include "tavrimond/gui/widgets/FocusedFieldCommitter.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

namespace tavrimond::ActionUtils {

QWidget* parentWidget(const QAction* action) {
    // A null action, or a parent that is not a widget, gives null because qobject_cast returns
    // null for a non-widget.
    return action ? qobject_cast<QWidget*>(action->parent()) : nullptr;
}

void onTriggered(QAction* action, std::function<void()> run) {
    // The action is the connection's context, so the handler goes away with the action; `run` is
    // moved into the handler once and called on each trigger.
    QObject::connect(action, &QAction::triggered, action, [action, run = std::move(run)] {
        // Committing comes first on every trigger, so `run` reads the committed value.
        FocusedFieldCommitter::commit(parentWidget(action));
        run();
    });
}

QString joinLines(const QList<QString>& messages) {
    QString text;
    // Each message gets its own trailing newline, the last one included, so {"a","b"} gives
    // "a\nb\n" and an empty list gives an empty text.
    for (const QString& message : messages)
        text += message + QLatin1Char('\n');
    return text;
}

void showError(QWidget* parent, const QString& text) {
    // OK is both the only button and the default one.
    SimpleMessageBox::critical(parent, QCoreApplication::translate("ActionUtils", "Error"), text, QMessageBox::Ok,
                               QMessageBox::Ok);
}

} // namespace tavrimond::ActionUtils

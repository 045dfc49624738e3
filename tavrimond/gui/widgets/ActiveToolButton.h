// Tool button that triggers an action and follows the action's later changes (enabled state,
// icon, text, shortcut and tooltip).
#pragma once

#include <QPointer>
#include <QToolButton>

#include <QAction>

namespace tavrimond {

class ActiveToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit ActiveToolButton(QWidget* parent = nullptr);

    // The action is not owned. The button copies its state on the action's later changes only.
    void setAction(QAction* action);

private:
    void refresh();

    QPointer<QAction> action;
};

} // namespace tavrimond

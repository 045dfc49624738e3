// Tool button mirroring an action.
#include "tavrimond/gui/widgets/ActiveToolButton.h"

#include <QAction>

namespace tavrimond {

ActiveToolButton::ActiveToolButton(QWidget* parent) : QToolButton(parent) {}

void ActiveToolButton::setAction(QAction* action) {
    // A second call replaces the first action: the button must not keep triggering it.
    if (this->action) {
        disconnect(this, &QToolButton::clicked, this->action, &QAction::trigger);
        disconnect(this->action, &QAction::changed, this, &ActiveToolButton::refresh);
    }
    this->action = action;
    if (!action)
        return;
    connect(this, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, this, &ActiveToolButton::refresh);
}

void ActiveToolButton::refresh() {
    setEnabled(action->isEnabled());
    setIcon(action->icon());
    setText(action->text());
    setShortcut(action->shortcut());
    setToolTip(action->toolTip());
}

} // namespace tavrimond

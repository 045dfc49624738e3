// One choice among the tool toggles, through a non-exclusive group so that the first action can
// be forced back on.
#include "tavrimond/gui/mediators/ToolActionMediator.h"

#include <QAction>
#include <QActionGroup>

namespace tavrimond {

ToolActionMediator::ToolActionMediator(QAction* firstAction, QAction* secondAction, QAction* thirdAction,
                                       QAction* fourthAction, QObject* parent)
    : QObject(parent), firstAction(firstAction), actionGroup(new QActionGroup(this)) {
    // The one-choice rule is kept by hand in onTriggered.
    actionGroup->setExclusive(false);
    for (QAction* action : {firstAction, secondAction, thirdAction, fourthAction}) {
        // Null actions are skipped here; firstAction is checked for null again before it is used.
        if (action)
            actionGroup->addAction(action);
    }
    connect(actionGroup, &QActionGroup::triggered, this, &ToolActionMediator::onTriggered);
}

void ToolActionMediator::onTriggered(QAction* action) {
    const QList<QAction*> actions = actionGroup->actions();
    // Turning an action on unchecks all the others. setChecked does not emit triggered, so this
    // handler is not entered again.
    if (action->isChecked()) {
        for (QAction* other : actions) {
            if (other != action && other->isChecked())
                other->setChecked(false);
        }
        return;
    }
    // If the action turned off was the first one, it is turned straight back on, so the user
    // cannot switch the plain view off directly.
    for (QAction* other : actions) {
        if (other->isChecked())
            return;
    }
    if (firstAction)
        firstAction->setChecked(true);
}

} // namespace tavrimond

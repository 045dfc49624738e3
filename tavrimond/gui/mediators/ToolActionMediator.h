// Makes the preview's tool toggles one choice: at most one is on, and turning off the last one
// that is on turns the first one (the plain view) back on.
#pragma once

#include <QObject>

class QAction;
class QActionGroup;

namespace tavrimond {

class ToolActionMediator : public QObject {
    Q_OBJECT
public:
    // Null actions (tools not part of the build) are left out.
    ToolActionMediator(QAction* firstAction, QAction* secondAction, QAction* thirdAction, QAction* fourthAction,
                       QObject* parent = nullptr);

private:
    void onTriggered(QAction* action);

    QAction* firstAction;
    QActionGroup* actionGroup;
};

} // namespace tavrimond

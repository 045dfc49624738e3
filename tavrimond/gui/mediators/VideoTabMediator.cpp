// Connections only: the mediator keeps no state of its own.
#include "tavrimond/gui/mediators/VideoTabMediator.h"

#include "tavrimond/actions/SimulationVideoAction.h"
#include "tavrimond/gui/forms/VideoTabWidget.h"

#include <QTabWidget>

namespace tavrimond {

VideoTabMediator::VideoTabMediator(SimulationVideoAction* action, VideoTabWidget* videoTab, QTabWidget* tabs,
                                   QObject* parent)
    : QObject(parent) {
    // Each connection is made only when both of its ends were given.
    if (action && videoTab)
        connect(action, &SimulationVideoAction::videoLoaded, videoTab, &VideoTabWidget::setFrames);
    if (videoTab && tabs)
        connect(videoTab, &VideoTabWidget::frames1Loaded, this, [videoTab, tabs] { tabs->setCurrentWidget(videoTab); });
}

} // namespace tavrimond

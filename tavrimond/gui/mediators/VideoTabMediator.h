// Brings the simulation's finished videos into the "Video" tab, and that tab to the front
// whenever its first slot receives new frames (from the simulation or from the user's load).
#pragma once

#include <QObject>

class QTabWidget;

namespace tavrimond {

class SimulationVideoAction;
class VideoTabWidget;

class VideoTabMediator : public QObject {
    Q_OBJECT

public:
    VideoTabMediator(SimulationVideoAction* action, VideoTabWidget* videoTab, QTabWidget* tabs,
                     QObject* parent = nullptr);
};

} // namespace tavrimond

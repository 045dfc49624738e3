// Signal hub of the live print simulation: the controls that start, reset and pause it emit
// here, the live view and the window listen. It holds no state; one instance serves a window,
// shared by std::shared_ptr among its holders. It sits below the actions and the mediators,
// which both hold it.
#pragma once

#include <QObject>

namespace tavrimond {

class SimulationMediator : public QObject {
    Q_OBJECT
public:
    SimulationMediator() = default;

signals:
    // A simulation is about to start (the window brings its "Simulation" tab to the front).
    void init();
    // Build the live scene from the current project and start rendering it.
    void create();
    // Bring the live camera back to its start position.
    void reset();
    // true pauses live rendering, false resumes it.
    void pause(bool paused);
};

} // namespace tavrimond

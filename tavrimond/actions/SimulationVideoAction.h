// "Video..." of the simulation view: asks for the video settings and the output file, builds an
// offline copy of the simulated print and films it turning on a pool thread while the live view
// pauses. The frames of the finished video come back through videoLoaded for the "Video" tab.
#pragma once

#include "common/VideoParams.h"
#include "data/Observer.h"
#include "data/ProjectData.h"
#include "tavrimond/gui/forms/SimulationMediator.h"

#include <QAction>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace tavrimond {

class SimulationVideoAction : public QAction, public Observer<ProjectData> {
    Q_OBJECT

public:
    explicit SimulationVideoAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<ProjectData>& model) override;
    void setSimulationMediator(std::shared_ptr<SimulationMediator> mediator);

    // One whole run: check, form, file, job.
    void execute();
    bool validate();
    // The sweep to film; empty when the user cancelled the form.
    std::optional<VideoParams> displayDataInputDialog();
    // The path to write (a name pattern for image sequences); empty when the user cancelled.
    QString displayFileSelectionDialog();
    // Starts the job and returns at once.
    void createVideo(const QString& path, const VideoParams& params);

signals:
    // The frames of the video just written, in playing order, on the GUI thread.
    void videoLoaded(std::vector<QImage> frames);

private:
    // Asks before an existing sequence is replaced; true when the user agrees.
    bool confirmReplacement(const QString& path, const QStringList& existing);

    std::shared_ptr<ProjectData> model;
    // The files the user agreed to replace at the path last confirmed.
    QString confirmedPath;
    QStringList confirmedReplacements;
    // A private hub until the view hands over the window's, so emissions always have a target.
    std::shared_ptr<SimulationMediator> simulationMediator;
};

} // namespace tavrimond

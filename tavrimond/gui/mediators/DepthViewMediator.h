// Turns the depth-map toggle into what the single-image preview shows for the thumbnail list's
// current file: starts and cancels its generation, shows the depth map once stored, and writes
// the progress on the status overlay.
#pragma once

#include "common/Status.h"
#include "data/FileData.h"
#include "data/ProjectData.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

class DepthToggleAction;
class StatusMessagePlugin;
class ThumbListViewMediator;

class DepthViewMediator : public QObject {
    Q_OBJECT

public:
    DepthViewMediator(DepthToggleAction* toggleAction, ThumbListViewMediator* thumbMediator,
                      StatusMessagePlugin* statusPlugin, QObject* parent = nullptr);

    // A new or opened project: the previous project's current file is forgotten and its
    // generation cancelled, so no toggle ever processes a file of a discarded project.
    void setModel(const std::shared_ptr<ProjectData>& project);

    std::shared_ptr<FileData> getCurrentFile() const { return currentFile; }

public slots:
    void onActionToggled(bool checked);
    void onCurrentFileChanged(std::shared_ptr<tavrimond::FileData> file);
    void onGenerationStarted();
    void onGenerationCompleted(std::shared_ptr<tavrimond::FileData> file);
    void onGenerationFailed(const QString& error);
    void onGenerationCancelled();
    void onStatusUpdate(const tavrimond::Status& status);
    void onCurrentFileDepthReady(std::shared_ptr<tavrimond::FileData> file);

private:
    // Takes down a failure message this mediator left on the overlay.
    void clearFailure();

    DepthToggleAction* toggleAction;
    ThumbListViewMediator* thumbMediator;
    StatusMessagePlugin* statusPlugin;
    std::shared_ptr<FileData> currentFile;
    bool showingFailure = false;
};

} // namespace tavrimond

// Checkable tool action of the image preview that computes the depth map of one source image on
// demand and keeps it, in memory, in that image's FileData. One generation at a time.
#pragma once

#include "common/Status.h"
#include "common/StatusController.h"

#include <QAction>
#include <QString>

#include <memory>

namespace tavrimond {

class FileData;

class DepthToggleAction : public QAction {
    Q_OBJECT
public:
    explicit DepthToggleAction(QObject* parent = nullptr);
    ~DepthToggleAction() override;

    // True when the file already holds its depth map.
    static bool isDepthMapReady(const std::shared_ptr<FileData>& file);

    // Starts a generation for the file (cancelling the running one), unless the pointer is empty
    // or the file already has its depth map.
    void process(const std::shared_ptr<FileData>& file);

signals:
    void generationStarted();
    void generationCompleted(const std::shared_ptr<tavrimond::FileData>& file);
    void generationFailed(const QString& error);
    void generationCancelled();
    void statusUpdate(const tavrimond::Status& status);

public slots:
    void cancelGeneration();

private:
    // A generation's outcome counts only while its file and its controller are both current:
    // a file that became current again through a later run does not adopt an earlier run's end.
    bool isCurrent(const std::shared_ptr<FileData>& file, const std::shared_ptr<StatusController>& controller) const;

    std::shared_ptr<FileData> currentFile;
    std::shared_ptr<StatusController> statusController;
};

} // namespace tavrimond

// Turns the depth-map toggle into what the single-image preview shows for the thumbnail list's
// current file: starts and cancels its generation, shows the depth map once stored, and writes
// the progress on the status overlay.
#pragma once

#include "data/FileData.h"
#include "data/ProjectData.h"
#include "tavrimond/gui/mediators/GenerationViewMediator.h"

#include <memory>

namespace tavrimond {

class DepthToggleAction;
class StatusMessagePlugin;
class ThumbListViewMediator;

class DepthViewMediator : public GenerationViewMediator {
    Q_OBJECT

public:
    DepthViewMediator(DepthToggleAction* toggleAction, ThumbListViewMediator* thumbMediator,
                      StatusMessagePlugin* statusPlugin, QObject* parent = nullptr);

    // A new or opened project: the previous project's current file is forgotten and its
    // generation cancelled.
    void setModel(const std::shared_ptr<ProjectData>& project);

public slots:
    void onActionToggled(bool checked);
    void onCurrentFileDepthReady(std::shared_ptr<tavrimond::FileData> file);

protected:
    bool isGenerated(const std::shared_ptr<FileData>& file) const override;
    void process() override;
    QString failureText(const QString& error) const override;

private:
    DepthToggleAction* depthToggleAction;
};

} // namespace tavrimond

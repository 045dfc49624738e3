// Turns the refocus toggle into what the single-image preview shows for the thumbnail list's
// current file, couples the focus tool to it (available only while the toggle is on; a new focus
// point or blur starts a new refocus) and switches the page preview to one copy of the image
// while the tool is shown, so that the tool's point is a point of the image.
#pragma once

#include "common/Status.h"
#include "data/FileData.h"
#include "data/ProjectData.h"
#include "tavrimond/gui/mediators/GenerationViewMediator.h"

#include <QPointF>
#include <QString>

#include <memory>

namespace tavrimond {

class BokehPlugin;
class BokehToggleAction;
class DefaultImageFilter;
class StatusMessagePlugin;
class ThumbListViewMediator;

class BokehViewMediator : public GenerationViewMediator {
    Q_OBJECT

public:
    BokehViewMediator(BokehPlugin* focusPlugin, BokehToggleAction* toggleAction, ThumbListViewMediator* thumbMediator,
                      StatusMessagePlugin* statusPlugin, BokehPlugin* controlsPlugin, DefaultImageFilter* imageFilter,
                      QObject* parent = nullptr);

    // Keeps the project for the focus parameters. The previous project's current file is
    // forgotten and its refocus cancelled.
    void setModel(const std::shared_ptr<ProjectData>& model);
    // The project's focus point and blur; the centre and 0 where they are missing or unreadable.
    void getFocusParametersFromModel(QPointF& point, float& blur) const;

    // The overlay text for a running status: the message, with its percentage from 1 to 99.
    static QString progressText(const Status& status);

public slots:
    void onActionToggled(bool checked);
    void onFocusParametersChanged(QPointF normalizedPoint, float blurRadius);
    // Only running statuses, with their percentage: the end of a refocus is told by the toggle.
    void onStatusUpdate(const tavrimond::Status& status) override;

protected:
    bool isGenerated(const std::shared_ptr<FileData>& file) const override;
    // Refocuses with the project's focus point and blur.
    void process() override;
    QString failureText(const QString& error) const override;

private:
    BokehToggleAction* bokehToggleAction;
    BokehPlugin* focusPlugin;
    BokehPlugin* controlsPlugin;
    DefaultImageFilter* imageFilter;
    std::shared_ptr<ProjectData> project;
};

} // namespace tavrimond

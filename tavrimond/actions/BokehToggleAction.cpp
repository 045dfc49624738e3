#include "tavrimond/actions/BokehToggleAction.h"

#include "data/FileData.h"
#include "depth/BokehProcessor.h"

#include <QFutureWatcher>
#include <QIcon>
#include <QSize>

#include <cmath>

namespace tavrimond {

namespace {

const QSize WORKING_SIZE(2000, 2000);

} // namespace

BokehToggleAction::BokehToggleAction(QObject* parent) : GenerationToggleAction(parent) {
    setObjectName(QStringLiteral("focusViewToggleAction"));
    setIcon(QIcon::fromTheme(QStringLiteral("depth-of-field-2")));
    setToolTip(tr("Refocus image"));
}

bool BokehToggleAction::isBokehReady(const std::shared_ptr<FileData>& file) {
    return file && file->isBokehImageGenerated();
}

bool BokehToggleAction::isUsableBlur(float blur) {
    return std::isfinite(blur) && blur >= MINIMUM_BLUR;
}

void BokehToggleAction::process(std::shared_ptr<FileData> file, QPointF focusPoint, float blur) {
    if (!file || file->isBokehImageGenerated() || !isUsableBlur(blur))
        return;
    const std::shared_ptr<StatusController> controller = beginGeneration(file);

    BokehProcessor processor(controller, focusPoint, blur);
    auto [depthStage, refocusStage] = processor.run(file, WORKING_SIZE);

    // A depth map computed on the way is kept even when the generation was superseded: it is
    // correct whatever the focus, and saves the next run its estimation.
    auto* depthWatcher = new QFutureWatcher<BokehProcessor::Outcome>(this);
    connect(depthWatcher, &QFutureWatcherBase::finished, this, [this, depthWatcher, file, controller] {
        depthWatcher->deleteLater();
        const BokehProcessor::Outcome outcome = outcomeOf(depthWatcher->future(), tr("Cancelled"));
        if (outcome) {
            if (!file->isDepthThumbnailGenerated()) {
                file->beginDataChange();
                file->setDepthThumbnail(outcome->thumbnail);
                file->setDepthImage(outcome->preview);
                file->setDepthThumbnailGenerated(true);
                file->endDataChange();
            }
            return;
        }
        if (!isCurrent(file, controller))
            return;
        endGeneration();
        emit generationFailed(outcome.error());
    });

    auto* refocusWatcher = new QFutureWatcher<BokehProcessor::Outcome>(this);
    connect(refocusWatcher, &QFutureWatcherBase::finished, this, [this, refocusWatcher, file, controller] {
        refocusWatcher->deleteLater();
        if (!isCurrent(file, controller))
            return;
        const BokehProcessor::Outcome outcome = outcomeOf(refocusWatcher->future(), tr("Cancelled"));
        endGeneration();
        if (!outcome) {
            emit generationFailed(outcome.error());
            return;
        }
        file->beginDataChange();
        file->setBokehThumbnail(outcome->thumbnail);
        file->setBokehImage(outcome->preview);
        file->setBokehImageGenerated(true);
        file->endDataChange();
        emit generationCompleted(file);
    });

    depthWatcher->setFuture(depthStage);
    refocusWatcher->setFuture(refocusStage);
}

} // namespace tavrimond

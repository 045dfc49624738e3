#include "tavrimond/actions/BokehToggleAction.h"

#include "data/FileData.h"
#include "depth/BokehProcessor.h"
#include "depth/DepthEstimatorService.h"
#include "tavrimond/actions/GeneratedImages.h"

#include <QIcon>

#include <cmath>

namespace tavrimond {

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
    if (!file || file->isBokehImageGenerated())
        return;
    if (!isUsableBlur(blur)) {
        // Nothing to blur yet. A refocus that could not even start (no depth map, and no model to
        // make one) is said now rather than once the user has set a blur.
        if (!file->isDepthThumbnailGenerated())
            if (const auto reason = DepthEstimatorService::instance()->unavailableReason())
                failGeneration(*reason);
        return;
    }
    const std::shared_ptr<StatusController> controller = beginGeneration(file);

    BokehProcessor processor(controller, focusPoint, blur);
    auto [depthStage, refocusStage] = processor.run(file, GeneratedImages::PREVIEW_SIZE);

    // A depth map computed on the way is kept even when the generation was superseded: it is
    // correct whatever the focus, and saves the next run its estimation.
    whenFinished(depthStage, [this, file, controller](const QFuture<BokehProcessor::Outcome>& future) {
        const BokehProcessor::Outcome outcome = outcomeOf(future, tr("Cancelled"));
        if (outcome) {
            if (!file->isDepthThumbnailGenerated())
                GeneratedImages::storeDepthMap(*file, outcome->thumbnail, outcome->preview);
            return;
        }
        if (isCurrent(file, controller))
            failGeneration(outcome.error());
    });
    whenFinished(refocusStage, [this, file, controller](const QFuture<BokehProcessor::Outcome>& future) {
        if (!isCurrent(file, controller))
            return;
        finishGeneration(file, outcomeOf(future, tr("Cancelled")),
                         [](FileData& stored, const BokehProcessor::Result& result) {
                             GeneratedImages::storeRefocusedImage(stored, result.thumbnail, result.preview);
                         });
    });
}

} // namespace tavrimond

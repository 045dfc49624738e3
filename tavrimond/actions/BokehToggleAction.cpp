#include "tavrimond/actions/BokehToggleAction.h"

#include "data/FileData.h"
#include "depth/BokehProcessor.h"

#include <QFutureWatcher>
#include <QIcon>
#include <QSize>

#include <cmath>
#include <exception>

namespace tavrimond {

namespace {

const QSize WORKING_SIZE(2000, 2000);

// The outcome of a finished stage; a cancelled or throwing stage counts as a failure.
BokehProcessor::Outcome outcomeOf(const QFuture<BokehProcessor::Outcome>& future) {
    try {
        if (!future.isCanceled() && future.resultCount() > 0)
            return future.result();
    } catch (const std::exception& e) {
        return std::unexpected(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    return std::unexpected(BokehToggleAction::tr("Cancelled"));
}

} // namespace

BokehToggleAction::BokehToggleAction(QObject* parent)
    : QAction(parent), statusController(std::make_shared<StatusController>()) {
    setCheckable(true);
    setObjectName(QStringLiteral("focusViewToggleAction"));
    setIcon(QIcon::fromTheme(QStringLiteral("depth-of-field-2")));
    setToolTip(tr("Refocus image"));
    connect(this, &QAction::toggled, this, [this](bool on) {
        if (!on)
            cancelGeneration();
    });
}

BokehToggleAction::~BokehToggleAction() {
    // Nothing of a running generation can be stored any more (its watchers go with the action),
    // so its work is stopped rather than left running for nobody.
    QObject::disconnect(this, nullptr, nullptr, nullptr);
    statusController->interrupt();
}

bool BokehToggleAction::isBokehReady(const std::shared_ptr<FileData>& file) {
    return file && file->isBokehImageGenerated();
}

bool BokehToggleAction::isUsableBlur(float blur) {
    return std::isfinite(blur) && blur >= MINIMUM_BLUR;
}

bool BokehToggleAction::isCurrent(const std::shared_ptr<FileData>& file,
                                  const std::shared_ptr<StatusController>& controller) const {
    return currentFile && currentFile == file && statusController == controller;
}

void BokehToggleAction::process(std::shared_ptr<FileData> file, QPointF focusPoint, float blur) {
    if (!file || file->isBokehImageGenerated() || !isUsableBlur(blur))
        return;
    cancelGeneration();

    auto controller = std::make_shared<StatusController>();
    statusController = controller;
    connect(controller.get(), &StatusController::status, this,
            [this](const Status& status) { emit statusUpdate(status); });
    emit generationStarted();
    currentFile = file;

    BokehProcessor processor(controller, focusPoint, blur);
    auto [depthStage, refocusStage] = processor.run(file, WORKING_SIZE);

    // A depth map computed on the way is kept even when the generation was superseded: it is
    // correct whatever the focus, and saves the next run its estimation.
    auto* depthWatcher = new QFutureWatcher<BokehProcessor::Outcome>(this);
    connect(depthWatcher, &QFutureWatcherBase::finished, this, [this, depthWatcher, file, controller] {
        depthWatcher->deleteLater();
        const BokehProcessor::Outcome outcome = outcomeOf(depthWatcher->future());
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
        currentFile.reset();
        emit generationFailed(outcome.error());
    });

    auto* refocusWatcher = new QFutureWatcher<BokehProcessor::Outcome>(this);
    connect(refocusWatcher, &QFutureWatcherBase::finished, this, [this, refocusWatcher, file, controller] {
        refocusWatcher->deleteLater();
        if (!isCurrent(file, controller))
            return;
        const BokehProcessor::Outcome outcome = outcomeOf(refocusWatcher->future());
        currentFile.reset();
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

void BokehToggleAction::cancelGeneration() {
    statusController->interrupt();
    if (!currentFile)
        return;
    currentFile.reset();
    emit generationCancelled();
}

} // namespace tavrimond

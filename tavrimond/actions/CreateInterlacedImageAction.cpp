// "Interlace...".
#include "tavrimond/actions/CreateInterlacedImageAction.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "common/StatusController.h"
#include "common/gui/AdvancedWaitingWidget.h"
#include "common/gui/FileUtils.h"
#include "common/gui/SimpleDialog.h"
#include "common/gui/WaitingWidget.h"
#include "data/InterlacingValidator.h"
#include "interlacer/InterlacerWorker.h"
#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/InterlacerPayloadBuilder.h"
#include "tavrimond/gui/session/RunningJobs.h"

#include <QFutureWatcher>
#include <QIcon>
#include <QWidget>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

namespace tavrimond {

namespace {

// False when there is no settings instance, and also when the key is missing, since an invalid
// QVariant converts to false.
bool readFlag(const QString& key) {
    const SessionSettings* settings = SessionSettings::instance();
    return settings && settings->value(key).toBool();
}

} // namespace

CreateInterlacedImageAction::CreateInterlacedImageAction(QWidget* parent) : QAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("cogs")));
    setText(tr("Interlace..."));
    setStatusTip(tr("Interlace"));
    // Every trigger runs execute().
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void CreateInterlacedImageAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    model = newModel;
}

bool CreateInterlacedImageAction::validate() {
    InterlacingValidator validator(model);
    validator.validate();
    if (validator.isValid())
        return true;
    // All validation messages go in one box, one per line, over the action's parent widget.
    ActionUtils::showError(ActionUtils::parentWidget(this), ActionUtils::joinLines(validator.getErrors().errors));
    return false;
}

void CreateInterlacedImageAction::execute() {
    // The project is checked before validation, so validate() never runs here without one.
    if (!model || !validate())
        return;
    QWidget* parent = ActionUtils::parentWidget(this);
    // The file dialog starts from the folder saved under LAST_OPEN_DIR; the name chosen is the
    // job's output file.
    const QString outputFile = FileUtils::getSaveFile(parent, tr("Save"), Config::getSettingsFile(),
                                                      SessionProperties::Files::LAST_OPEN_DIR, tr("Image (*.png)"),
                                                      QString());
    // A cancelled dialog gives an empty name, and no job is started.
    if (outputFile.isEmpty())
        return;

    // The payload is built from the project as it stands now, together with the keep-height option
    // read at this moment.
    InterlacerWorkerPayload::Data data = InterlacerPayloadBuilder::build(
        *model, outputFile, readFlag(SessionProperties::Options::INTERLACER_TO_KEEP_HEIGHT));
    // The auto-load option is read once at launch; changing it while the job runs has no effect on
    // this job.
    const bool autoLoad = readFlag(SessionProperties::Options::AUTO_LOAD_INTERLACED_IMAGE);
    // The image goes to the project that asked for it, even if another one is current by the
    // time it is written.
    const std::shared_ptr<SimulationData> target = model->simulation();

    // The worker reports to both controllers, while only the secondary one is shown when a single
    // window is interlaced.
    auto primary = std::make_shared<StatusController>();
    auto secondary = std::make_shared<StatusController>();

    // One window needs one bar; several show the progress over the windows as well.
    QWidget* waiting = nullptr;
    std::function<void()> cancel;
    // The product of rows and columns chooses the widget: 1×1 gives 1 and the plain WaitingWidget,
    // while 2×3 gives 6 and AdvancedWaitingWidget showing both bars.
    if (std::uint16_t(data.rows) * std::uint16_t(data.cols) <= 1) {
        auto* widget = new WaitingWidget(parent);
        widget->setStatusController(secondary);
        waiting = widget;
        // The cancel captures the concrete widget, because the two widget types have no shared
        // cancel slot here.
        cancel = [widget] { widget->onCancelButtonPressed(); };
    } else {
        auto* widget = new AdvancedWaitingWidget(parent);
        widget->setPrimaryStatusController(primary);
        widget->setSecondaryStatusController(secondary);
        waiting = widget;
        cancel = [widget] { widget->onCancelButtonPressed(); };
    }
    auto* dialog = new SimpleDialog(waiting, parent);
    dialog->setWindowTitle(tr("Interlacing"));
    dialog->setWindowIcon(QIcon::fromTheme(QStringLiteral("cogs")));
    // The dialog's cancel request goes to the widget's cancel, with the widget as context, so the
    // connection ends with it.
    connect(dialog, &SimpleDialog::cancelRequested, waiting, cancel);

    // The worker has no parent; it is deleted through deleteLater once the job ends.
    auto* worker = new InterlacerWorker(InterlacerWorkerPayload(std::move(data)));
    worker->setPrimaryStatusController(primary);
    worker->setSecondaryStatusController(secondary);
    // The handler runs in the action's thread and sets the input image only when auto-load is on
    // and a simulation was present at launch.
    connect(worker, &InterlacerWorker::imageSaved, this, [autoLoad, target](const QString& path) {
        if (autoLoad && target)
            target->setInputImageFileName(path);
    });
    // A failed job is told once its dialog is gone, over the window that asked for it.
    auto failure = std::make_shared<QString>();
    // When several errors arrive, only the last message is kept and shown.
    connect(worker, &InterlacerWorker::error, this, [failure](const QString& message) { *failure = message; });

    auto* watcher = new QFutureWatcher<void>();
    // The dialog opens when the job starts and closes when it ends, and the worker and the watcher
    // are then deleted.
    connect(watcher, &QFutureWatcher<void>::started, dialog, &QDialog::show);
    connect(watcher, &QFutureWatcher<void>::finished, dialog, &QDialog::close);
    connect(watcher, &QFutureWatcher<void>::finished, worker, &QObject::deleteLater);
    connect(watcher, &QFutureWatcher<void>::finished, watcher, &QObject::deleteLater);
    // If the window is gone by the end, the QPointer becomes null and the error box has no parent.
    QPointer<QWidget> errorParent(parent);
    connect(watcher, &QFutureWatcher<void>::finished, this, [failure, errorParent] {
        if (!failure->isEmpty())
            ActionUtils::showError(errorParent, *failure);
    });
    // The job runs start() on the global pool, so execute returns without waiting.
    const QFuture<void> job = QtConcurrent::run(QThreadPool::globalInstance(), [worker] { worker->start(); });
    // Registered with both controllers, so RunningJobs can reach either one.
    RunningJobs::getInstance().add(job, {primary, secondary});
    // All connections are made before the future is set, so no started or finished signal is
    // missed.
    watcher->setFuture(job);

    // Emitted once the job has been launched, not when it completes.
    emit actionExecuted();
}

} // namespace tavrimond

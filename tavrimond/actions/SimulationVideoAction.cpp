// "Video...".
#include "tavrimond/actions/SimulationVideoAction.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "common/StatusController.h"
#include "common/VideoUtils.h"
#include "common/gui/AdvancedWaitingWidget.h"
#include "common/gui/FileUtils.h"
#include "common/gui/SimpleDialog.h"
#include "common/gui/SimpleMessageBox.h"
#include "data/LensOrientationData.h"
#include "data/SimulationDataValidator.h"
#include "data/SimulationVideoData.h"
#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/SimulationSceneBuilder.h"
#include "tavrimond/actions/SimulationVideoWorker.h"
#include "tavrimond/gui/forms/SimulationVideoPath.h"
#include "tavrimond/gui/forms/SimulationVideoViewModel.h"
#include "tavrimond/gui/forms/SimulationVideoWidget.h"
#include "tavrimond/gui/session/RunningJobs.h"
#include "tavrimond/gui/session/TemporaryDir.h"
#include "video/Mp4VideoEncoder.h"
#include "video/StagedImageVideoEncoder.h"
#include "video/WebmVideoEncoder.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QIcon>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrimond {

namespace {

// The rate is given only to the MP4 and WebM encoders; the image-sequence encoder is built from
// the path alone.
constexpr unsigned short FRAMES_PER_SECOND = 24;

} // namespace

SimulationVideoAction::SimulationVideoAction(QWidget* parent)
    : QAction(parent), simulationMediator(std::make_shared<SimulationMediator>()) {
    setIcon(QIcon::fromTheme(QStringLiteral("video")));
    setObjectName(QStringLiteral("video"));
    setText(tr("Video..."));
    setStatusTip(tr("Generate a video of the simulation"));
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void SimulationVideoAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    model = newModel;
}

void SimulationVideoAction::setSimulationMediator(std::shared_ptr<SimulationMediator> mediator) {
    // A null mediator is ignored, so the private hub made in the constructor keeps receiving the
    // pause and resume emissions.
    if (mediator)
        simulationMediator = std::move(mediator);
}

void SimulationVideoAction::execute() {
    // Each step ends the run quietly when the user cancels. Nothing is written unless validation
    // passes, the form is accepted and a path is chosen.
    if (!model || !validate())
        return;
    const std::optional<VideoParams> params = displayDataInputDialog();
    if (!params)
        return;
    const QString path = displayFileSelectionDialog();
    if (!path.isEmpty())
        createVideo(path, *params);
}

bool SimulationVideoAction::validate() {
    SimulationDataValidator validator(model);
    validator.validate();
    // The list is copied so that a scene-building error can be added. The scene is built only when
    // the record itself passed, so at most one such message joins the list.
    QList<QString> errors = validator.getErrors().errors;
    // The scene itself can still be impossible (no content area, a lens the renderer refuses).
    if (errors.isEmpty())
        if (const auto scene = SimulationSceneBuilder::build(*model); !scene)
            errors << scene.error();
    if (errors.isEmpty())
        return true;
    ActionUtils::showError(ActionUtils::parentWidget(this), ActionUtils::joinLines(errors));
    return false;
}

std::optional<VideoParams> SimulationVideoAction::displayDataInputDialog() {
    // The form edits this view model, and videoParams() is read only after Accept, so a cancelled
    // dialog yields nullopt.
    const auto viewModel = std::make_shared<SimulationVideoViewModel>(model);
    auto* form = new SimulationVideoWidget();
    // The rendering-type choice is enabled only for vertical lenses, because createVideo forces
    // single images for horizontal ones.
    form->setRenderingTypeEnabled(model->print()->lensOrientation() == LensOrientationData::VERTICAL);
    form->setModel(viewModel);
    form->adjustSize();
    auto* dialog = new SimpleDialog(form, ActionUtils::parentWidget(this));
    dialog->setWindowTitle(tr("Simulation video"));
    dialog->setWindowIcon(QIcon::fromTheme(QStringLiteral("video")));
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return viewModel->videoParams();
}

bool SimulationVideoAction::confirmReplacement(const QString& path, const QStringList& existing) {
    // One existing entry equal to the target's absolute path is a single video file. Any other
    // list is a frame sequence, described by its count and the names of its first and last
    // entries.
    const QString text =
        existing.size() == 1 && existing.first() == QFileInfo(path).absoluteFilePath()
            ? tr("The file \"%1\" already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName())
            : tr("The folder already holds %1 frames of the sequence \"%2\" (%3 to %4).\n"
                 "Do you want to replace that sequence? Its old frames are removed once the new one is complete.")
                  .arg(existing.size())
                  .arg(QFileInfo(path).completeBaseName(), QFileInfo(existing.first()).fileName(),
                       QFileInfo(existing.last()).fileName());
    // No is the default button, so simply confirming the box does not replace anything.
    return SimpleMessageBox::question(ActionUtils::parentWidget(this), tr("Confirm Save"), text,
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString SimulationVideoAction::displayFileSelectionDialog() {
    // The project's video format decides the save filter, the default name and whether the path
    // names an image sequence.
    const VideoFormat format = model->simulation()->simulationVideo()->format();
    // The loop ends only when a path is accepted or the save dialog is cancelled. Declining the
    // replacement question reopens the save dialog rather than ending the run.
    for (;;) {
        const QString chosen =
            FileUtils::getSaveFile(ActionUtils::parentWidget(this), tr("Generate video"), Config::getSettingsFile(),
                                   SessionProperties::Files::LAST_OPEN_DIR, SimulationVideoPath::fileFilter(format),
                                   SimulationVideoPath::defaultFileName(format));
        if (chosen.isEmpty())
            return {};
        // The name written is the one asked about: the save dialog asked about the name it
        // returned, so a video whose name the placeholder rule changed, and every image
        // sequence, are asked about here.
        const QString path = SimulationVideoPath::normalise(chosen, format);
        const QStringList existing = SimulationVideoPath::existingTargets(path, format);
        // For example, if normalise changes the chosen name, the two absolute paths differ and the
        // user is asked here. An image sequence never counts as asked, even when the names match.
        const bool askedByDialog = !SimulationVideoPath::isImageSequence(format) &&
                                   QFileInfo(path).absoluteFilePath() == QFileInfo(chosen).absoluteFilePath();
        if (existing.isEmpty() || askedByDialog || confirmReplacement(path, existing)) {
            // These are remembered so createVideo can hand the agreed files to the sequence
            // encoder. They apply only if the same path comes back.
            confirmedPath = path;
            confirmedReplacements = existing;
            return path;
        }
    }
}

void SimulationVideoAction::createVideo(const QString& path, const VideoParams& params) {
    QWidget* parent = ActionUtils::parentWidget(this);
    // The scene is built again from the project as it stands now. A failure here is reported and
    // no job starts.
    const auto scene = SimulationSceneBuilder::build(*model);
    if (!scene) {
        ActionUtils::showError(parent, scene.error() + QLatin1Char('\n'));
        return;
    }
    // A sweep of zero frames would give the encoder nothing to write, so it is refused before any
    // renderer or encoder exists.
    if (params.frames() < 1) {
        ActionUtils::showError(parent, tr("The video has no frame to render.\n"));
        return;
    }
    const auto video = model->simulation()->simulationVideo();
    const VideoFormat format = video->format();
    const VideoResolution resolution = video->resolution();
    const std::uint16_t width = resolution.getWidth();
    const std::uint16_t height = resolution.getHeight();
    const bool sequence = SimulationVideoPath::isImageSequence(format);
    // Back-and-forth applies only to video files; for image sequences the record's flag is
    // ignored.
    const bool backAndForth = !sequence && video->isBackAndForthEnabled();

    // The worker publishes job stages and percentages on primary. Per-frame render, encoding and
    // read-back progress go to secondary. The waiting widget and RunningJobs share both
    // controllers.
    auto primary = std::make_shared<StatusController>();
    auto secondary = std::make_shared<StatusController>();

    auto renderer = std::make_unique<FileImageRenderer>();
    renderer->setupScene(scene->createFactory());
    // The video turns the print from its own start, not from wherever the live view looks.
    renderer->cameraController()->rotate(0.0f, scene->axis);
    // An unset session value reads as 0 samples through QVariant::toUInt.
    renderer->setSamples(std::uint16_t(
        SessionSettings::instance()->value(SessionProperties::Options::OFFLINE_SAMPLES).toUInt()));
    // The angle is derived from the camera distance and is used only when anaglyph pairs are
    // rendered.
    const double eyesAngle = VideoUtils::eyesAngle(VideoUtils::STANDARD_EYES_DISTANCE, scene->distance);

    std::unique_ptr<VideoEncoder> encoder;
    // This is the intermediate directory given to the MP4 and WebM encoders.
    const QString temporaryRoot = TemporaryDir::getInstance().getPath(QStringLiteral("encoder"));
    if (format == VideoFormat::MP4) {
        encoder = std::make_unique<Mp4VideoEncoder>(path, width, height, FRAMES_PER_SECOND, backAndForth,
                                                    temporaryRoot);
    } else if (format == VideoFormat::WEBM) {
        encoder = std::make_unique<WebmVideoEncoder>(path, width, height, FRAMES_PER_SECOND, backAndForth,
                                                     temporaryRoot);
    } else {
        auto frames = std::make_unique<StagedImageVideoEncoder>(path);
        // Replacements are passed on only when the path matches the one confirmed in
        // displayFileSelectionDialog. A path that came from elsewhere gets no list.
        if (QFileInfo(path).absoluteFilePath() == QFileInfo(confirmedPath).absoluteFilePath())
            frames->setReplacedFiles(confirmedReplacements);
        encoder = std::move(frames);
    }
    // The confirmation is cleared for every format, so a later call cannot reuse an old agreement.
    confirmedPath.clear();
    confirmedReplacements.clear();

    // Anaglyph pairs turn the camera across vertical lenses only: horizontal lenses would give
    // the two eyes the same view, so they always get single images, as the screenshot does.
    const ImageRenderingType type = model->print()->lensOrientation() == LensOrientationData::VERTICAL
                                        ? video->renderingType()
                                        : ImageRenderingType::SINGLE_IMAGE;
    // When this is set, the worker reads the finished video back and emits videoLoaded. A
    // read-back problem becomes loadFailed, not an error.
    const bool autoLoad =
        SessionSettings::instance()->value(SessionProperties::Options::AUTO_LOAD_VIDEO).toBool();
    auto* worker = new SimulationVideoWorker(std::move(renderer), std::make_unique<ImageDenoiser>(),
                                             std::move(encoder), params.startAngle(), params.angleIncrement(),
                                             std::uint32_t(params.frames()), eyesAngle, width, height, type,
                                             autoLoad, path);
    worker->setBackAndForth(backAndForth);
    worker->setPrimaryStatusController(primary);
    worker->setSecondaryStatusController(secondary);
    // The worker emits from the pool thread while the action lives on the GUI thread, so Qt's
    // automatic connection queues the relay there.
    connect(worker, &SimulationVideoWorker::videoLoaded, this, &SimulationVideoAction::videoLoaded);

    // The hub held now gets both the pause and the resume, so the live view's count stays even;
    // the resume comes once, at the job's terminal status or, failing that, when the job ends.
    const std::shared_ptr<SimulationMediator> hub = simulationMediator;
    // Both copies of resume share this flag. Whichever of the terminal status or the watcher's
    // finished handler runs first emits pause(false), and the other does nothing.
    auto resumed = std::make_shared<bool>(false);
    const auto resume = [hub, resumed] {
        if (std::exchange(*resumed, true))
            return;
        emit hub->pause(false);
    };
    // The pause is emitted before the job is queued, so the live view stops before any frame
    // renders.
    emit hub->pause(true);
    // The status is set on the pool thread. The queued connection runs the check, and therefore
    // the resume emission, on the action's thread.
    connect(
        primary.get(), &StatusController::status, this,
        [resume](const Status& status) {
            if (status.isTerminal())
                resume();
        },
        Qt::QueuedConnection);

    auto* waiting = new AdvancedWaitingWidget();
    waiting->setPrimaryStatusController(primary);
    waiting->setSecondaryStatusController(secondary);
    auto* dialog = new SimpleDialog(waiting, parent);
    dialog->setWindowTitle(tr("Generating video"));
    dialog->setWindowIcon(QIcon::fromTheme(QStringLiteral("video")));
    dialog->setModal(true);
    // Closing the window is a cancel, as for every other job: a job left running unseen would
    // keep the live view paused with no way to stop it.
    connect(dialog, &SimpleDialog::cancelRequested, waiting, &AdvancedWaitingWidget::onCancelButtonPressed);

    // What the user is told once the job has ended.
    auto failure = std::make_shared<QString>();
    // Both strings are filled by queued slots on the action's thread and read once in the finished
    // handler.
    auto loadFailure = std::make_shared<QString>();
    // A job error takes precedence: the load-failure warning is shown only when no error message
    // was recorded.
    connect(worker, &SimulationVideoWorker::error, this, [failure](const QString& message) { *failure = message; });
    connect(worker, &SimulationVideoWorker::loadFailed, this,
            [loadFailure](const QString& message) { *loadFailure = message; });

    auto* watcher = new QFutureWatcher<void>();
    // The watcher shows the dialog when the job starts and closes it at the end. The worker is
    // deleted only then, because the pool thread uses it until onStarted returns.
    connect(watcher, &QFutureWatcher<void>::started, dialog, &QDialog::show);
    connect(watcher, &QFutureWatcher<void>::finished, dialog, &QDialog::close);
    connect(watcher, &QFutureWatcher<void>::finished, worker, &QObject::deleteLater);
    connect(watcher, &QFutureWatcher<void>::finished, watcher, &QObject::deleteLater);
    // The QPointer becomes null if the parent widget is destroyed while the job runs, so the end
    // messages then have no parent.
    QPointer<QWidget> messageParent(parent);
    connect(watcher, &QFutureWatcher<void>::finished, this, [resume, failure, loadFailure, messageParent, path] {
        // Calling resume here covers a job that ended without a terminal status; otherwise the
        // flag makes this a no-op.
        resume();
        if (!failure->isEmpty())
            ActionUtils::showError(messageParent, *failure);
        else if (!loadFailure->isEmpty())
            SimpleMessageBox::warning(messageParent, tr("Video"),
                                      tr("The video was written to %1, but it cannot be shown in the Video tab:\n%2")
                                          .arg(QFileInfo(path).absoluteFilePath(), *loadFailure),
                                      QMessageBox::Ok, QMessageBox::Ok);
    });
    const QFuture<void> job =
        QtConcurrent::run(QThreadPool::globalInstance(), [worker] { worker->onStarted(); });
    RunningJobs::getInstance().add(job, {primary, secondary});
    // The future is set only after every connection is made, so the watcher's started and finished
    // signals reach the dialog and the handlers.
    watcher->setFuture(job);
}

} // namespace tavrimond

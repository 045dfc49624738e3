// The video comparison page: slots, slider, preview modes, the display of zoomed frames on the
// thread pool, and the background loads with their waiting dialog.
#include "tavrimond/gui/forms/VideoTabWidget.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/gui/FileUtils.h"
#include "common/gui/SimpleDialog.h"
#include "common/gui/SimpleMessageBox.h"
#include "common/gui/WaitingWidget.h"
#include "tavrimond/gui/previews/ImagePreviewWidget.h"
#include "tavrimond/gui/previews/SplitImagePreviewWidget.h"

#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <new>

namespace tavrimond {

namespace {

// The frame a slot of `count` frames shows for slider position `index`: a shorter slot holds
// its last frame while the slider runs on.
std::size_t frameFor(int index, std::size_t count) {
    return std::min(std::size_t(std::max(index, 0)), count - 1);
}

// Runs a loader on a worker thread; whatever it throws becomes an error text there, so that
// nothing but a value reaches the GUI thread.
VideoTabWidget::LoadResult runLoader(const FrameLoader& loader, const std::shared_ptr<StatusController>& controller) {
    try {
        return loader(controller);
    } catch (const std::bad_alloc&) {
        return std::unexpected(QObject::tr("Not enough memory to hold every frame of this video."));
    } catch (const std::exception& error) {
        return std::unexpected(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return std::unexpected(QObject::tr("The video could not be loaded."));
    }
}

} // namespace

VideoTabWidget::VideoTabWidget(QWidget* parent) : QWidget(parent) {
    slotStates[0].preview = new ImagePreviewWidget(this);
    slotStates[1].preview = new ImagePreviewWidget(this);
    splitPreview = new SplitImagePreviewWidget(slotStates[0].preview, slotStates[1].preview, this);
    splitPreview->setPreviewMode(FIRST_PREVIEW);

    QToolBar* toolBar = splitPreview->toolbar();
    toolBar->setMovable(false);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar->addSeparator();

    auto makeModeAction = [this](const char* icon, const QString& text, const QString& tip) {
        auto* action = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), text, this);
        action->setToolTip(tip);
        action->setCheckable(true);
        return action;
    };
    image1Action = makeModeAction("image-1", tr("Image 1"), tr("Image 1"));
    image2Action = makeModeAction("image-2", tr("Image 2"), tr("Image 2"));
    horizontalSplitAction = makeModeAction("image-h-split", tr("Horizontal Split"), tr("Horizontal split"));
    verticalSplitAction = makeModeAction("image-v-split", tr("Vertical Split"), tr("Vertical split"));
    image1Action->setChecked(true);
    connect(image1Action, &QAction::triggered, this, [this] { splitPreview->setPreviewMode(FIRST_PREVIEW); });
    connect(image2Action, &QAction::triggered, this, [this] { splitPreview->setPreviewMode(SECOND_PREVIEW); });
    // A split always starts with the divider in the middle.
    connect(horizontalSplitAction, &QAction::triggered, this, [this] {
        splitPreview->setSplitOrientation(HORIZONTAL_SPLIT);
        splitPreview->setSplitValue(0.5);
    });
    connect(verticalSplitAction, &QAction::triggered, this, [this] {
        splitPreview->setSplitOrientation(VERTICAL_SPLIT);
        splitPreview->setSplitValue(0.5);
    });
    auto* modeGroup = new QActionGroup(this);
    modeGroup->setExclusive(true);
    for (QAction* action : {image1Action, image2Action, horizontalSplitAction, verticalSplitAction}) {
        modeGroup->addAction(action);
        toolBar->addAction(action);
    }

    frameSlider = new QSlider(Qt::Horizontal, this);
    frameSlider->setRange(0, 0);
    frameSlider->setEnabled(false);
    frameSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(frameSlider);

    hamburgerMenu = new QMenu(this);
    fileFilter = tr("Video and Images (*.webm *.mp4 *.jpg *.jpeg *.png *.tiff *.tif);;"
                    "Video files (*.webm *.mp4);;"
                    "Image sequences (*.jpg *.jpeg *.png *.tiff *.tif)");
    loadVideo1Action = new QAction(QIcon::fromTheme(QStringLiteral("image-1")), tr("Load video 1..."), this);
    loadVideo2Action = new QAction(QIcon::fromTheme(QStringLiteral("image-2")), tr("Load video 2..."), this);
    connect(loadVideo1Action, &QAction::triggered, this, [this] { chooseAndLoad(1); });
    connect(loadVideo2Action, &QAction::triggered, this, [this] { chooseAndLoad(2); });
    hamburgerMenu->addAction(loadVideo1Action);
    hamburgerMenu->addAction(loadVideo2Action);

    auto* menuButton = new QToolButton(this);
    menuButton->setIcon(QIcon::fromTheme(QStringLiteral("hamburger-menu")));
    menuButton->setToolTip(tr("Other..."));
    menuButton->setMenu(hamburgerMenu);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    toolBar->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    toolBar->addWidget(menuButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitPreview, 1);

    connect(frameSlider, &QSlider::valueChanged, this, &VideoTabWidget::displayFrame);
    connect(&slotStates[0].displayWatcher, &QFutureWatcher<QImage>::finished, this, [this] { onDisplayFinished(1); });
    connect(&slotStates[1].displayWatcher, &QFutureWatcher<QImage>::finished, this, [this] { onDisplayFinished(2); });
}

VideoTabWidget::~VideoTabWidget() {
    // Nobody will see what a running load produces; stopping it keeps the thread pool, which
    // the program waits for when it quits, from decoding on for nothing.
    for (SlotState& state : slotStates)
        if (state.loadWatcher && state.statusController)
            state.statusController->interrupt();
}

void VideoTabWidget::setFrames(std::vector<QImage> frames) {
    // A delivery without frames is no new video: slot 1 keeps what it has.
    if (frames.empty())
        return;
    setFrames1(std::move(frames));
}

void VideoTabWidget::setFrames1(std::vector<QImage> frames) {
    replaceFrames(1, std::move(frames));
    updateSliderRange();
    updateSliderState();
    image1Action->setChecked(true);
    splitPreview->setPreviewMode(FIRST_PREVIEW);
    splitPreview->fit();
    setSliderValueSilently(0);
    displayFrame(0);
    emit frames1Loaded();
    refitLater(1);
}

void VideoTabWidget::setFrames2(std::vector<QImage> frames) {
    replaceFrames(2, std::move(frames));
    updateSliderRange();
    updateSliderState();
    splitPreview->fit();
    setSliderValueSilently(0);
    displayFrame(0);
    emit frames2Loaded();
    refitLater(2);
}

void VideoTabWidget::replaceFrames(int slot, std::vector<QImage> frames) {
    SlotState& state = slotState(slot);
    state.frames = std::move(frames);
    // A scaled frame of the old list may still be on its way; it must not be shown.
    if (slotStates[0].displayWatcher.isRunning() || slotStates[1].displayWatcher.isRunning())
        redisplayPending = true;
    // An emptied slot shows nothing rather than a frame it no longer holds.
    if (state.frames.empty())
        state.preview->resetImage();
}

void VideoTabWidget::refitLater(int slot) {
    // Once pending layout and show events have run (a page just brought to front), the
    // viewport has its final size and the fitted frame is scaled again to it.
    QTimer::singleShot(0, this, [this, slot] {
        const SlotState& state = slotState(slot);
        if (!state.frames.empty() && state.preview->isFitToWindow())
            state.preview->updateView();
    });
}

void VideoTabWidget::displayFrame(int index) {
    if (index < 0 || (slotStates[0].frames.empty() && slotStates[1].frames.empty()))
        return;
    requestedIndex = index;
    if (!slotStates[0].displayWatcher.isRunning() && !slotStates[1].displayWatcher.isRunning())
        startDisplay(index);
}

void VideoTabWidget::startDisplay(int index) {
    displayedIndex = index;
    setSliderValueSilently(index);
    for (SlotState& state : slotStates) {
        if (state.frames.empty())
            continue;
        const QImage frame = state.frames[frameFor(index, state.frames.size())];
        if (state.preview->isFitToWindow()) {
            // The preview fits the frame to its viewport itself; that is quick enough here.
            state.preview->setImage(frame);
            continue;
        }
        const double zoom = state.preview->getScaleFactor();
        state.displayWatcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [frame, zoom] {
            return frame.scaled(int(frame.width() * zoom), int(frame.height() * zoom), Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
        }));
    }
}

void VideoTabWidget::onDisplayFinished(int slot) {
    SlotState& state = slotState(slot);
    const SlotState& other = slotState(slot == 1 ? 2 : 1);
    if (!redisplayPending && !state.frames.empty() && state.displayWatcher.future().resultCount() > 0) {
        const QImage scaled = state.displayWatcher.result();
        state.preview->setPreScaledImage(state.frames[frameFor(displayedIndex, state.frames.size())], scaled);
    }
    if (other.displayWatcher.isRunning())
        return;
    // Both slots have delivered: show the newest request, skipping every position in between.
    if (requestedIndex != displayedIndex || redisplayPending) {
        redisplayPending = false;
        startDisplay(requestedIndex);
    }
}

void VideoTabWidget::updateSliderRange() {
    const std::size_t count = std::max(slotStates[0].frames.size(), slotStates[1].frames.size());
    const int maximum = int(std::max<std::size_t>(count, 1) - 1);
    const QSignalBlocker blocker(frameSlider);
    frameSlider->setMaximum(maximum);
    frameSlider->setValue(std::min(frameSlider->value(), maximum));
}

void VideoTabWidget::updateSliderState() {
    const bool haveFrames = !slotStates[0].frames.empty() || !slotStates[1].frames.empty();
    const bool loading = slotStates[0].loadWatcher || slotStates[1].loadWatcher;
    frameSlider->setEnabled(haveFrames && !loading);
}

void VideoTabWidget::setSliderValueSilently(int value) {
    const QSignalBlocker blocker(frameSlider);
    frameSlider->setValue(value);
}

void VideoTabWidget::addHamburgerMenuAction(QAction* action) { hamburgerMenu->addAction(action); }

void VideoTabWidget::loadVideoFile(const QString& path) { startLoad(1, FrameLoaderUtils::videoFileLoader(path)); }

void VideoTabWidget::loadImageSequence(const QList<QString>& paths) {
    startLoad(1, FrameLoaderUtils::imageSequenceLoader(paths));
}

void VideoTabWidget::chooseAndLoad(int slot) {
    const QString title = slot == 1 ? tr("Load video 1") : tr("Load video 2");
    const QStringList files = FileUtils::getOpenFiles(this, title, Config::getSettingsFile(),
                                                      SessionProperties::Files::LAST_OPEN_DIR, fileFilter);
    std::optional<FrameLoader> loader = FrameLoaderUtils::loaderForSelection(files);
    if (!loader)
        return;
    startLoad(slot, std::move(*loader));
}

void VideoTabWidget::startLoad(int slot, FrameLoader loader) {
    SlotState& state = slotState(slot);
    // A load still running for this slot is stopped; its end is recognised by its watcher and
    // ignored, so the GUI thread never waits for it.
    if (state.loadWatcher && state.statusController)
        state.statusController->interrupt();

    auto controller = std::make_shared<StatusController>();
    state.statusController = controller;

    auto* waiting = new WaitingWidget(this);
    waiting->setStatusController(controller);
    auto* dialog = new SimpleDialog(waiting, this);
    dialog->setWindowTitle(tr("Loading video"));
    dialog->setWindowIcon(QIcon::fromTheme(QStringLiteral("video")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    auto* watcher = new QFutureWatcher<LoadResult>(this);
    state.loadWatcher = watcher;
    // The outcome is handled before the dialog closes, so that an error box opens over it.
    connect(watcher, &QFutureWatcher<LoadResult>::finished, this, [this, slot, watcher] {
        onLoadFinished(slot, watcher);
    });
    connect(dialog, &SimpleDialog::cancelRequested, waiting, &WaitingWidget::onCancelButtonPressed);
    connect(watcher, &QFutureWatcher<LoadResult>::started, dialog, &QWidget::show);
    connect(watcher, &QFutureWatcher<LoadResult>::finished, dialog, &QWidget::close);

    // The slot keeps its frames while loading; only the slider waits for the load.
    updateSliderState();
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                         [loader = std::move(loader), controller] {
                                             return runLoader(loader, controller);
                                         }));
}

void VideoTabWidget::onLoadFinished(int slot, QFutureWatcher<LoadResult>* watcher) {
    SlotState& state = slotState(slot);
    if (watcher != state.loadWatcher) {
        // A load that a newer one replaced: its frames and errors are nobody's business now.
        watcher->deleteLater();
        return;
    }
    // Read before anything else: closing the waiting dialog afterwards may touch the flag.
    const bool interrupted = state.statusController && state.statusController->isInterrupted();
    // A task dropped from the pool's queue before it ran has no result: that counts as a cancel.
    const bool dropped = watcher->future().resultCount() == 0;
    LoadResult result = dropped ? LoadResult(std::unexpected(QString())) : watcher->future().result();
    state.loadWatcher = nullptr;

    if (result && !result->empty()) {
        if (slot == 1)
            setFrames1(std::move(*result));
        else
            setFrames2(std::move(*result));
    } else {
        // Failed, cancelled or empty: the slot keeps the frames it had, and its preview with them.
        updateSliderState();
        if (!interrupted && !dropped) {
            const QString text = result ? tr("No frames could be read from the selected files.") : result.error();
            SimpleMessageBox::critical(this, tr("Load Error"), text, QMessageBox::Ok, QMessageBox::Ok);
        }
    }
    watcher->deleteLater();
}

} // namespace tavrimond

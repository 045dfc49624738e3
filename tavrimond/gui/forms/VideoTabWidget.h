// The "Video" page: two frame sequences (slot 1 and slot 2) compared frame by frame in a split
// preview, one alone or both with a divider, under one frame slider. Slot 1 receives the
// simulation's videos and the user's loads, slot 2 the user's loads only. A slot keeps its
// frames until a new load into it has succeeded.
#pragma once

#include "common/StatusController.h"
#include "tavrimond/gui/forms/FrameLoaderUtils.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <expected>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSlider;

namespace tavrimond {

class ImagePreviewWidget;
class SplitImagePreviewWidget;

class VideoTabWidget : public QWidget {
    Q_OBJECT

public:
    using LoadResult = std::expected<std::vector<QImage>, QString>;

    explicit VideoTabWidget(QWidget* parent = nullptr);
    ~VideoTabWidget() override;

    // The simulation's finished videos arrive here; they go to slot 1.
    void setFrames(std::vector<QImage> frames);
    // Replace a slot's frames as a whole and show frame 0 of both slots. Slot 1 also returns
    // the view to "Image 1"; slot 2 keeps the current view.
    void setFrames1(std::vector<QImage> frames);
    void setFrames2(std::vector<QImage> frames);

    // Asks for a frame (the slider's moves land here). While scaled frames are being prepared
    // only the newest request is kept and shown once they have arrived.
    void displayFrame(int index);
    // Shows frame `index` of both slots; a shorter slot shows its last frame.
    void startDisplay(int index);
    void updateSliderRange();
    void updateSliderState();

    // Appends an entry to the "Other..." menu, after the two load entries.
    void addHamburgerMenuAction(QAction* action);

    // Loads into slot 1 in the background behind a "Loading video" dialog with Cancel.
    void loadVideoFile(const QString& path);
    void loadImageSequence(const QList<QString>& paths);
    // Loads into slot 1 when `slot` is 1, else into slot 2. A load already running for that
    // slot is cancelled and its outcome ignored.
    void startLoad(int slot, FrameLoader loader);

    const std::vector<QImage>& getFrames1() const { return slotStates[0].frames; }
    const std::vector<QImage>& getFrames2() const { return slotStates[1].frames; }
    bool isLoading(int slot) const { return slotState(slot).loadWatcher != nullptr; }
    int getDisplayedIndex() const { return displayedIndex; }
    int getRequestedIndex() const { return requestedIndex; }
    SplitImagePreviewWidget* getSplitPreview() const { return splitPreview; }
    ImagePreviewWidget* getPreview1() const { return slotStates[0].preview; }
    ImagePreviewWidget* getPreview2() const { return slotStates[1].preview; }
    QSlider* getFrameSlider() const { return frameSlider; }
    QMenu* getHamburgerMenu() const { return hamburgerMenu; }
    QAction* getImage1Action() const { return image1Action; }
    QAction* getImage2Action() const { return image2Action; }
    QAction* getHorizontalSplitAction() const { return horizontalSplitAction; }
    QAction* getVerticalSplitAction() const { return verticalSplitAction; }
    QAction* getLoadVideo1Action() const { return loadVideo1Action; }
    QAction* getLoadVideo2Action() const { return loadVideo2Action; }

signals:
    void frames1Loaded();
    void frames2Loaded();

private:
    struct SlotState {
        std::vector<QImage> frames;
        ImagePreviewWidget* preview = nullptr;
        // The load in progress, if any: its own watcher and controller, so that a replaced
        // load's late end is recognised and dropped.
        QFutureWatcher<LoadResult>* loadWatcher = nullptr;
        std::shared_ptr<StatusController> statusController;
        QFutureWatcher<QImage> displayWatcher;
    };

    SlotState& slotState(int slot) { return slotStates[slot == 1 ? 0 : 1]; }
    const SlotState& slotState(int slot) const { return slotStates[slot == 1 ? 0 : 1]; }

    void chooseAndLoad(int slot);
    void onLoadFinished(int slot, QFutureWatcher<LoadResult>* watcher);
    void onDisplayFinished(int slot);
    void replaceFrames(int slot, std::vector<QImage> frames);
    void refitLater(int slot);
    void setSliderValueSilently(int value);

    std::array<SlotState, 2> slotStates;
    int displayedIndex = 0;
    int requestedIndex = 0;
    // Frames were replaced while a scaled frame was being prepared: that frame is stale and
    // the display is redone once the running tasks have delivered.
    bool redisplayPending = false;

    SplitImagePreviewWidget* splitPreview = nullptr;
    QMenu* hamburgerMenu = nullptr;
    QSlider* frameSlider = nullptr;
    QAction* image1Action = nullptr;
    QAction* image2Action = nullptr;
    QAction* horizontalSplitAction = nullptr;
    QAction* verticalSplitAction = nullptr;
    QAction* loadVideo1Action = nullptr;
    QAction* loadVideo2Action = nullptr;
    QString fileFilter;
};

} // namespace tavrimond

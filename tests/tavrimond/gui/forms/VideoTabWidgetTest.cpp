// The video comparison page: which frame each slot shows for a slider position, the preview
// modes, zoomed frames prepared on the pool with only the newest request shown, and loads of
// real videos and image sequences that keep a slot's frames when they fail or are cancelled.
#include "tavrimond/gui/forms/VideoTabWidget.h"

#include "common/gui/SimpleDialog.h"
#include "tavrimond/gui/previews/ImagePreviewWidget.h"
#include "tavrimond/gui/previews/SplitImagePreviewWidget.h"
#include "tests/tavrimond/actions/ActionTestSupport.h"
#include "tests/support/GlobalPoolBlocker.h"
#include "tests/tavrimond/gui/previews/PreviewTestUtils.h"
#include "tests/video/VideoTestSupport.h"
#include "video/ImageVideoEncoder.h"
#include "video/Mp4VideoEncoder.h"
#include "video/WebmVideoEncoder.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolBar>

#include <atomic>

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// Flat frames whose colour names their slot and number, so a preview tells which it shows.
QColor frameColour(int slot, int index) { return QColor(slot * 100, 10 + index * 20, 60); }

// Builds count RGB888 frames, each filled with frameColour for its slot and index; a count of 0
// gives an empty list.
std::vector<QImage> makeFrames(int slot, int count, QSize size = QSize(64, 48)) {
    std::vector<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage frame(size, QImage::Format_RGB888);
        frame.fill(frameColour(slot, i));
        frames.push_back(frame);
    }
    return frames;
}

// The frame number a preview's image was made from, or -1 when it shows no image.
int shownFrame(const ImagePreviewWidget* preview, int slot) {
    // Reads the unscaled original image, so the answer does not depend on zoom or fit-to-window
    // scaling.
    const QImage image = preview->getOriginalImage();
    if (image.isNull())
        return -1;
    const QColor colour = image.pixelColor(0, 0);
    // -2 marks an image from another slot, so a check for a frame number of this slot cannot pass
    // by accident.
    if (colour.red() != slot * 100)
        return -2;
    // Inverts frameColour's green channel: frame 7 has green 150, and (150 - 10) / 20 = 7. Indices
    // up to 12 keep green within 255.
    return (colour.green() - 10) / 20;
}

// Returns the first visible SimpleDialog child titled "Loading video", or null. Hidden dialogs
// with that title are not counted.
SimpleDialog* visibleLoadingDialog(const QWidget& tab) {
    for (auto* dialog : tab.findChildren<SimpleDialog*>())
        if (dialog->isVisible() && dialog->windowTitle() == "Loading video")
            return dialog;
    return nullptr;
}

// Passed to ModalScript::ignore so that the loading dialog does not take one of the scripted
// steps.
bool isLoadingDialog(QWidget* modal) { return modal->windowTitle() == "Loading video"; }

// Runs the event loop until the condition holds, within a generous bound; false if it never does.
template <typename Condition>
[[nodiscard]] bool eventually(Condition condition, int milliseconds = 10000) {
    // qWaitFor keeps processing events while it waits, and it returns false if the condition still
    // fails when the time runs out.
    return QTest::qWaitFor(condition, milliseconds);
}

} // namespace

// A fresh tab has a disabled slider with range 0..0, the Image 1 action checked, and the split
// preview in single mode showing the first preview.
TEST(VideoTabWidgetTest, StartsEmptyAndIgnoresRequestsWithoutFrames) {
    VideoTabWidget tab;
    QSlider* slider = tab.getFrameSlider();
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 0);
    EXPECT_TRUE(tab.getImage1Action()->isChecked());
    EXPECT_TRUE(tab.getSplitPreview()->isSingleMode());
    EXPECT_EQ(tab.getSplitPreview()->getPreviewMode(), FIRST_PREVIEW);

    // Without frames, a display request changes neither the requested index nor the preview.
    tab.displayFrame(3);
    EXPECT_EQ(tab.getRequestedIndex(), 0);
    EXPECT_EQ(shownFrame(tab.getPreview1(), 1), -1);

    // With frames the same call works, and a negative index is still ignored.
    tab.setFrames1(makeFrames(1, 5));
    tab.displayFrame(3);
    EXPECT_EQ(tab.getRequestedIndex(), 3);
    EXPECT_EQ(shownFrame(tab.getPreview1(), 1), 3);
    // A negative index leaves both the requested index and the shown frame at 3.
    tab.displayFrame(-1);
    EXPECT_EQ(tab.getRequestedIndex(), 3);
    EXPECT_EQ(shownFrame(tab.getPreview1(), 1), 3);

    // The menu holds the two load entries and then whatever the window adds.
    QAction extra("Extra");
    // Actions added from outside come after the two built-in load entries, in the order they are
    // added.
    tab.addHamburgerMenuAction(&extra);
    QStringList entries;
    for (QAction* action : tab.getHamburgerMenu()->actions())
        entries << action->text();
    EXPECT_EQ(entries, QStringList({"Load video 1...", "Load video 2...", "Extra"}));
}

// count1 and count2 give the number of frames in each slot, where 0 leaves that slot unset. index
// is the slider position, and expected1 and expected2 are the frame numbers each preview should
// show.
struct FrameChoiceCase {
    const char* name;
    int count1;
    int count2;
    int index;
    int expected1; // -1: the preview shows nothing
    int expected2;
};

class VideoTabFrameChoiceTest : public ::testing::TestWithParam<FrameChoiceCase> {};

// The slider spans the longer slot, and a shorter slot holds its last frame. With 10 and 4 frames
// at index 7, slot 1 shows frame 7 and slot 2 shows frame 3.
TEST_P(VideoTabFrameChoiceTest, OneSliderChoosesTheFrameOfBothSlots) {
    const FrameChoiceCase& c = GetParam();
    VideoTabWidget tab;
    if (c.count1 > 0)
        tab.setFrames1(makeFrames(1, c.count1));
    if (c.count2 > 0)
        tab.setFrames2(makeFrames(2, c.count2));
    QSlider* slider = tab.getFrameSlider();
    EXPECT_TRUE(slider->isEnabled());
    // For example, 3 and 8 frames give a maximum of 7.
    EXPECT_EQ(slider->maximum(), std::max(c.count1, c.count2) - 1);
    EXPECT_EQ(slider->value(), 0);

    // setValue emits valueChanged as a drag does. The displayed index is checked right away, with
    // no event loop run, so at this unzoomed size the frame is shown without waiting.
    slider->setValue(c.index); // as the user's drag does
    EXPECT_EQ(tab.getDisplayedIndex(), c.index);
    EXPECT_EQ(shownFrame(tab.getPreview1(), 1), c.expected1);
    EXPECT_EQ(shownFrame(tab.getPreview2(), 2), c.expected2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoTabFrameChoiceTest,
    ::testing::Values(FrameChoiceCase{"ShorterSecondHoldsItsLastFrame", 10, 4, 7, 7, 3},
                      FrameChoiceCase{"ShorterFirstHoldsItsLastFrame", 3, 8, 6, 2, 6},
                      FrameChoiceCase{"EqualLengthsAtTheEnd", 5, 5, 4, 4, 4},
                      FrameChoiceCase{"StartOfUnequalSlots", 10, 4, 0, 0, 0},
                      FrameChoiceCase{"OnlySecondSlotFollowsTheSlider", 0, 6, 5, -1, 5},
                      FrameChoiceCase{"OnlyFirstSlot", 6, 0, 2, 2, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Setting frames in either slot moves the slider back to 0 and shows frame 0 in both previews.
TEST(VideoTabWidgetTest, NewFramesStartAtFrameZeroOfBothSlots) {
    VideoTabWidget tab;
    tab.setFrames1(makeFrames(1, 10));
    tab.getFrameSlider()->setValue(6);
    tab.setFrames2(makeFrames(2, 4));
    EXPECT_EQ(tab.getFrameSlider()->value(), 0);
    EXPECT_EQ(shownFrame(tab.getPreview1(), 1), 0);
    EXPECT_EQ(shownFrame(tab.getPreview2(), 2), 0);

    // A shorter list narrows the slider; an empty one leaves the slot and its preview empty.
    tab.setFrames1(makeFrames(1, 2));
    // Slot 2 still has 4 frames, so the maximum stays 3 when slot 1 shrinks to 2 frames and also
    // when it is emptied.
    EXPECT_EQ(tab.getFrameSlider()->maximum(), 3);
    tab.setFrames1({});
    EXPECT_TRUE(tab.getFrames1().empty());
    EXPECT_EQ(shownFrame(tab.getPreview1(), 1), -1);
    EXPECT_EQ(tab.getFrameSlider()->maximum(), 3);

    // The simulation's delivery of nothing is not a new video: slot 1 keeps its frames.
    tab.setFrames1(makeFrames(1, 3));
    // setFrames with an empty list is ignored rather than clearing slot 1.
    tab.setFrames({});
    EXPECT_EQ(tab.getFrames1().size(), 3u);
}

// action is a pointer to the tab's getter, so one test body triggers all four modes. When single
// is true, mode is checked; otherwise orientation is checked along with a centred divider.
struct ModeCase {
    const char* name;
    QAction* (VideoTabWidget::*action)() const;
    bool single;
    PreviewMode mode;
    SplitOrientation orientation;
};

class VideoTabModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(VideoTabModeTest, ModeActionsDriveTheSplitPreview) {
    const ModeCase& c = GetParam();
    VideoTabWidget tab;
    tab.resize(400, 300);
    tab.setFrames1(makeFrames(1, 3));
    tab.setFrames2(makeFrames(2, 3));
    SplitImagePreviewWidget* split = tab.getSplitPreview();
    // A divider dragged in an earlier split is not kept.
    split->setSplitOrientation(c.orientation);
    // A divider preset at 0.2 lets the check below show that switching into a split resets it to
    // 0.5.
    split->setSplitValue(0.2);

    (tab.*c.action)()->trigger();
    // The action triggered is left checked, as in an exclusive group of mode actions.
    EXPECT_TRUE((tab.*c.action)()->isChecked());
    EXPECT_EQ(split->isSingleMode(), c.single);
    if (c.single) {
        EXPECT_EQ(split->getPreviewMode(), c.mode);
    } else {
        EXPECT_EQ(split->getSplitOrientation(), c.orientation);
        EXPECT_DOUBLE_EQ(split->getSplitValue(), 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoTabModeTest,
    ::testing::Values(ModeCase{"Image1", &VideoTabWidget::getImage1Action, true, FIRST_PREVIEW, VERTICAL_SPLIT},
                      ModeCase{"Image2", &VideoTabWidget::getImage2Action, true, SECOND_PREVIEW, VERTICAL_SPLIT},
                      ModeCase{"HorizontalSplit", &VideoTabWidget::getHorizontalSplitAction, false, FIRST_PREVIEW,
                               HORIZONTAL_SPLIT},
                      ModeCase{"VerticalSplit", &VideoTabWidget::getVerticalSplitAction, false, FIRST_PREVIEW,
                               VERTICAL_SPLIT}),
    [](const auto& info) { return std::string(info.param.name); });

// Slot 1 frames reset the view to Image 1, but slot 2 frames leave a chosen split in place.
TEST(VideoTabWidgetTest, NewFramesOfSlotOneReturnToImageOneAndSlotTwoKeepsTheSplit) {
    VideoTabWidget tab;
    tab.resize(400, 300);
    tab.setFrames1(makeFrames(1, 3));
    tab.getHorizontalSplitAction()->trigger();
    ASSERT_FALSE(tab.getSplitPreview()->isSingleMode());

    tab.setFrames2(makeFrames(2, 3));
    EXPECT_FALSE(tab.getSplitPreview()->isSingleMode());
    EXPECT_TRUE(tab.getHorizontalSplitAction()->isChecked());

    // The spy is attached only now, so it counts just the setFrames1 call below.
    QSignalSpy loaded(&tab, &VideoTabWidget::frames1Loaded);
    tab.setFrames1(makeFrames(1, 4));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_TRUE(tab.getSplitPreview()->isSingleMode());
    EXPECT_EQ(tab.getSplitPreview()->getPreviewMode(), FIRST_PREVIEW);
    EXPECT_TRUE(tab.getImage1Action()->isChecked());
}

TEST(VideoTabWidgetTest, ZoomedFramesAreScaledOnThePoolAndOnlyTheNewestRequestIsShown) {
    VideoTabWidget tab;
    tab.resize(160, 120);
    // Shown and exposed first, so that the preview has a real size to fit the frames into.
    ASSERT_TRUE(test::showAndWait(tab));
    // 320 x 240 frames are larger than the 160 x 120 tab, so they are scaled down to fit and
    // maximizing has an effect to show.
    tab.setFrames1(makeFrames(1, 10, QSize(320, 240)));
    ImagePreviewWidget* preview = tab.getPreview1();
    // Waits until the preview has an image and offers maximize.
    ASSERT_TRUE(eventually([&] { return preview->isMaximizeActionEnabled(); }));
    preview->maximize(); // actual size: the preview leaves fit-to-window mode
    ASSERT_FALSE(preview->isFitToWindow());

    // Nothing the GUI thread scales or paints while the pool is held needs the pool itself.
    test::GlobalPoolBlocker blocker;
    ASSERT_TRUE(blocker.isHolding());
    QSlider* slider = tab.getFrameSlider();
    slider->setValue(3);
    slider->setValue(5);
    slider->setValue(7);
    // With the pool held, the first move sets the displayed index to 3 and the later moves only
    // raise the requested index to 7. The preview still shows frame 0, because no scaled frame has
    // arrived yet.
    EXPECT_EQ(tab.getDisplayedIndex(), 3);
    EXPECT_EQ(tab.getRequestedIndex(), 7);
    EXPECT_EQ(shownFrame(preview, 1), 0);

    blocker.release();
    // After release, the newest request, 7, becomes the displayed index and the shown image.
    ASSERT_TRUE(eventually([&] { return tab.getDisplayedIndex() == 7; }));
    ASSERT_TRUE(eventually([&] { return shownFrame(preview, 1) == 7; }));
    EXPECT_FALSE(preview->isFitToWindow());
    ASSERT_TRUE(eventually([&] {
        // Pixel (160, 120) exists only in a pixmap at the actual 320 x 240 size. This waits for
        // the painted pixmap, not only the original image.
        return preview->getImageWidget()->pixmap().toImage().pixelColor(160, 120) == frameColour(1, 7);
    }));
    EXPECT_EQ(preview->getImageWidget()->pixmap().size(), QSize(320, 240));
    EXPECT_EQ(slider->value(), 7);
}

TEST(VideoTabWidgetTest, AFrameScaledFromReplacedFramesIsNeverShownWithTheNewOnes) {
    // Small enough that nothing the GUI thread scales or paints while the pool is held needs
    // the pool itself.
    VideoTabWidget tab;
    tab.resize(160, 120);
    ASSERT_TRUE(test::showAndWait(tab));
    tab.setFrames1(makeFrames(1, 10));
    ImagePreviewWidget* preview = tab.getPreview1();
    ASSERT_TRUE(eventually([&] { return preview->isMaximizeActionEnabled(); }));
    preview->maximize();
    ASSERT_FALSE(preview->isFitToWindow());

    // Frame 0 of the old list is being scaled when new frames arrive; the new list is also
    // asked for at index 0, so only the replacement tells that the scaled frame is stale.
    const QColor fresh(100, 230, 200);
    // Every replacement frame has blue 200, unlike the blue 60 of any frameColour, so no old frame
    // can match it.
    std::vector<QImage> replacement = makeFrames(1, 6);
    for (QImage& frame : replacement)
        frame.fill(fresh);
    // Samples the centre of the pixmap actually shown, or an invalid colour when there is none.
    auto shownCentre = [preview] {
        const QImage shown = preview->getImageWidget()->pixmap().toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    QSignalSpy updated(preview, &ImagePreviewWidget::viewUpdated);
    test::GlobalPoolBlocker blocker;
    ASSERT_TRUE(blocker.isHolding());
    // With the pool held, this queues the scaling of old frame 0.
    tab.startDisplay(0);
    tab.setFrames1(replacement);
    // The refit after new frames runs first; the frame to show is still being scaled.
    updated.clear();
    ASSERT_TRUE(updated.wait(10000));
    // Cleared again so the next wait sees the update caused by the stale scaled frame arriving
    // after release.
    updated.clear();
    blocker.release();
    // The old frame's scaled copy arrives: the new frame must be shown, not that copy.
    ASSERT_TRUE(updated.wait(10000));
    EXPECT_EQ(shownCentre(), fresh);
    // Both the painted centre and the original image must be the new frame's colour.
    EXPECT_EQ(preview->getOriginalImage().pixelColor(0, 0), fresh);
}

// Loads through the tab's own machinery: waiting dialog, pool, watcher, message box.
class VideoTabLoadTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        // A fixed size gives the previews room before any frames arrive.
        tab.resize(480, 360);
    }

    // Encodes quadrantFrame 0..frames-1 into a file in the test folder and returns its path. The
    // steps use EXPECT, so a failed step is reported but the test goes on.
    template <typename Encoder>
    QString writeVideo(const QString& name, int frames) {
        const QString file = path(name);
        Encoder encoder(file, 64, 48, 24, false, path("encoder"));
        EXPECT_TRUE(encoder.begin());
        for (int i = 0; i < frames; ++i)
            EXPECT_TRUE(encoder.addFrame(VideoTestSupport::quadrantFrame(i)));
        EXPECT_TRUE(encoder.end());
        return file;
    }

    // A numbered sequence as the export writes it: base_001.png, base_002.png, ...
    QStringList writeSequence(const QString& base, int frames) {
        // frameFileName numbers from 1, so frame i is saved under the file for number i + 1.
        ImageVideoEncoder encoder(path(base + ".png"));
        QStringList files;
        EXPECT_TRUE(encoder.begin());
        for (int i = 0; i < frames; ++i) {
            EXPECT_TRUE(encoder.addFrame(VideoTestSupport::quadrantFrame(i)));
            files << encoder.frameFileName(std::uint32_t(i + 1));
        }
        EXPECT_TRUE(encoder.end());
        return files;
    }

    // Writes plain text under an image or video name. The file is closed when it goes out of
    // scope, before the path is used.
    QString writeBroken(const QString& name) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture");
        return file.fileName();
    }

    // The ASSERT on the count returns only from this helper, not from the calling test. The lossy
    // MP4 is allowed an error of 24, while the PNG sequence must match exactly.
    static void expectFrames(const std::vector<QImage>& frames, int count, int tolerance) {
        ASSERT_EQ(int(frames.size()), count);
        for (int i = 0; i < count; ++i)
            EXPECT_LE(VideoTestSupport::quadrantError(frames[std::size_t(i)], i), tolerance) << "frame " << i;
    }

    void waitUntilIdle() {
        // Both slots must stop loading within 30 seconds, and the loading dialog must be hidden,
        // before the next step.
        EXPECT_TRUE(eventually([&] { return !tab.isLoading(1) && !tab.isLoading(2); }, 30000));
        EXPECT_TRUE(eventually([&] { return visibleLoadingDialog(tab) == nullptr; }));
    }

    VideoTabWidget tab;
};

TEST_F(VideoTabLoadTest, VideoFileAndNumberedSequenceLoadIntoTheirSlots) {
    const QString video = writeVideo<Mp4VideoEncoder>("turn.mp4", 6);
    const QStringList sequence = writeSequence("Video", 4);
    ASSERT_TRUE(sequence.first().endsWith("/Video_001.png"));

    QSignalSpy loaded1(&tab, &VideoTabWidget::frames1Loaded);
    QSignalSpy loaded2(&tab, &VideoTabWidget::frames2Loaded);
    tab.loadVideoFile(video);
    // The load is already marked as running when the call returns, and the slider stays disabled
    // until it ends.
    EXPECT_TRUE(tab.isLoading(1));
    EXPECT_FALSE(tab.getFrameSlider()->isEnabled());
    ASSERT_TRUE(loaded1.wait(30000));
    expectFrames(tab.getFrames1(), 6, 24);
    waitUntilIdle();

    tab.getVerticalSplitAction()->trigger();
    // The result of loaderForSelection is dereferenced without a check, so this selection must be
    // recognised as loadable.
    tab.startLoad(2, *FrameLoaderUtils::loaderForSelection(sequence));
    ASSERT_TRUE(loaded2.wait(30000));
    expectFrames(tab.getFrames2(), 4, 0);
    waitUntilIdle();
    // The slot 2 load did not emit frames1Loaded again.
    EXPECT_EQ(loaded1.count(), 1);
    EXPECT_FALSE(tab.getSplitPreview()->isSingleMode()); // slot 2 keeps the split
    EXPECT_TRUE(tab.getFrameSlider()->isEnabled());
    // 6 video frames and 4 sequence frames give a maximum of 5.
    EXPECT_EQ(tab.getFrameSlider()->maximum(), 5);

    tab.getFrameSlider()->setValue(5);
    EXPECT_LE(VideoTestSupport::quadrantError(tab.getPreview1()->getOriginalImage(), 5), 24);
    // At index 5, slot 2 holds its last frame, 3, and that PNG frame is exact.
    EXPECT_EQ(VideoTestSupport::quadrantError(tab.getPreview2()->getOriginalImage(), 3), 0);
}

struct FailedLoadCase {
    const char* name;
    int slot;
    bool video;
    const char* messageStart;
};

class VideoTabFailedLoadTest : public VideoTabLoadTest, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(VideoTabFailedLoadTest, AFailedLoadIsShownAndTheSlotKeepsItsFrames) {
    const FailedLoadCase& c = GetParam();
    tab.setFrames1(makeFrames(1, 5));
    tab.setFrames2(makeFrames(2, 5));
    tab.getFrameSlider()->setValue(2);
    // Only the slot being loaded is watched, but both slots are checked for their frame counts
    // below.
    const ImagePreviewWidget* preview = c.slot == 1 ? tab.getPreview1() : tab.getPreview2();
    ASSERT_EQ(shownFrame(preview, c.slot), 2);

    // The name's suffix decides between a broken video and a broken image.
    const QString broken = writeBroken(c.video ? "broken.webm" : "broken.png");
    // The sequence has a good image followed by the broken one, so a sequence read partly still
    // fails as a whole.
    FrameLoader loader = c.video ? FrameLoaderUtils::videoFileLoader(broken)
                                 : FrameLoaderUtils::imageSequenceLoader({writeImage("good.png"), broken});
    BoxSeen box;
    // The single step answers the message box with Ok and records its title, icon and text in box.
    ModalScript script({answerBox(QMessageBox::Ok, &box)});
    script.ignore(isLoadingDialog);
    tab.startLoad(c.slot, std::move(loader));
    // Waits until the error box has been answered.
    ASSERT_TRUE(eventually([&] { return script.remaining() == 0; }, 30000));
    waitUntilIdle();
    script.expectDone();

    EXPECT_EQ(box.title, "Load Error");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // The text is the case's prefix followed by the broken file's full path.
    EXPECT_EQ(box.text, QString::fromLatin1(c.messageStart) + broken);
    EXPECT_EQ(tab.getFrames1().size(), 5u);
    EXPECT_EQ(tab.getFrames2().size(), 5u);
    EXPECT_EQ(shownFrame(preview, c.slot), 2);
    EXPECT_TRUE(tab.getFrameSlider()->isEnabled());
    EXPECT_EQ(tab.getFrameSlider()->value(), 2);
    // The kept frames still follow the slider.
    tab.getFrameSlider()->setValue(4);
    EXPECT_EQ(shownFrame(preview, c.slot), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoTabFailedLoadTest,
    ::testing::Values(FailedLoadCase{"BrokenVideoInSlot1", 1, true, "Failed to open input file: "},
                      FailedLoadCase{"BrokenImageInSlot1", 1, false, "Failed to load image: "},
                      FailedLoadCase{"BrokenVideoInSlot2", 2, true, "Failed to open input file: "},
                      FailedLoadCase{"BrokenImageInSlot2", 2, false, "Failed to load image: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoTabLoadTest, ALoadWithoutFramesIsAFailureThatKeepsTheSlot) {
    tab.setFrames2(makeFrames(2, 4));
    // Returns an empty list rather than an error, which the tab still treats as a failed load with
    // its own message.
    FrameLoader nothing = [](std::shared_ptr<StatusController>) -> VideoTabWidget::LoadResult {
        return std::vector<QImage>{};
    };
    BoxSeen box;
    ModalScript script({answerBox(QMessageBox::Ok, &box)});
    script.ignore(isLoadingDialog);
    tab.startLoad(2, nothing);
    ASSERT_TRUE(eventually([&] { return script.remaining() == 0; }, 30000));
    waitUntilIdle();
    script.expectDone();
    EXPECT_EQ(box.title, "Load Error");
    EXPECT_EQ(box.text, "No frames could be read from the selected files.");
    EXPECT_EQ(tab.getFrames2().size(), 4u);
    // Slot 2 keeps its 4 frames and still shows frame 0.
    EXPECT_EQ(shownFrame(tab.getPreview2(), 2), 0);
}

TEST_F(VideoTabLoadTest, CancelShowsNoBoxAndKeepsTheFrames) {
    tab.setFrames1(makeFrames(1, 3));
    const QStringList sequence = writeSequence("Turn", 3);
    // The real sequence loader, held back until Cancel has been pressed.
    QSemaphore gate;
    const FrameLoader reader = FrameLoaderUtils::imageSequenceLoader(sequence);
    FrameLoader gated = [&gate, reader](std::shared_ptr<StatusController> controller) {
        gate.acquire();
        return reader(std::move(controller));
    };
    // No steps: any message box after the cancel would be left unanswered, and expectDone would
    // report it.
    ModalScript script({});
    script.ignore(isLoadingDialog);
    tab.startLoad(1, gated);
    ASSERT_TRUE(eventually([&] { return visibleLoadingDialog(tab) != nullptr; }));
    EXPECT_FALSE(tab.getFrameSlider()->isEnabled());
    auto* cancel = visibleLoadingDialog(tab)->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    // Released after Cancel, so the loader does finish and returns real frames, which the tab must
    // drop.
    gate.release();
    waitUntilIdle();
    script.expectDone();
    EXPECT_EQ(tab.getFrames1().size(), 3u);
    EXPECT_EQ(shownFrame(tab.getPreview1(), 1), 0);
    EXPECT_TRUE(tab.getFrameSlider()->isEnabled());

    // The same load without Cancel succeeds, so it was the cancel that kept the old frames.
    QSignalSpy loaded(&tab, &VideoTabWidget::frames1Loaded);
    // Released first this time, so the gated loader goes straight through.
    gate.release();
    tab.startLoad(1, gated);
    ASSERT_TRUE(loaded.wait(30000));
    expectFrames(tab.getFrames1(), 3, 0);
    waitUntilIdle();
}

TEST_F(VideoTabLoadTest, ALoadReplacedWhileRunningHasNoSay) {
    QSemaphore gate;
    std::atomic<bool> slowReturned{false};
    // Blocks on the gate and records that it returned, so the test can wait until its result
    // exists.
    FrameLoader slow = [&](std::shared_ptr<StatusController>) -> VideoTabWidget::LoadResult {
        gate.acquire();
        slowReturned = true;
        return makeFrames(1, 5);
    };
    FrameLoader quick = [](std::shared_ptr<StatusController>) -> VideoTabWidget::LoadResult {
        return makeFrames(1, 2);
    };
    QSignalSpy loaded(&tab, &VideoTabWidget::frames1Loaded);
    tab.startLoad(1, slow);
    // A second load for the same slot starts while the slow one is still blocked. Only the quick
    // load's result is expected to reach the slot.
    tab.startLoad(1, quick);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_EQ(tab.getFrames1().size(), 2u);
    EXPECT_FALSE(tab.isLoading(1));

    // The slow load now finishes with 5 frames, which must neither replace the 2 frames nor emit
    // frames1Loaded again.
    gate.release();
    ASSERT_TRUE(eventually([&] { return slowReturned.load(); }));
    // The replaced load's watcher is done with once its end has been handled.
    ASSERT_TRUE(eventually([&] { return tab.findChildren<QFutureWatcher<VideoTabWidget::LoadResult>*>().isEmpty(); }));
    waitUntilIdle();
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(tab.getFrames1().size(), 2u);
    EXPECT_TRUE(tab.getFrameSlider()->isEnabled());
}

TEST(VideoTabWidgetTest, ClosingTheTabStopsItsRunningLoads) {
    // A loader that runs until it is told to stop, as a long video's decoding does.
    auto stopped = std::make_shared<std::atomic<int>>(0);
    auto started = std::make_shared<QSemaphore>();
    // Shared pointers keep the counters alive on the pool even after the tab is gone.
    FrameLoader endless = [stopped, started](std::shared_ptr<StatusController> controller) -> VideoTabWidget::LoadResult {
        // Woken by the interruption itself; the flag, read after connecting, covers one that came first.
        auto interrupted = std::make_shared<QSemaphore>();
        QObject::connect(controller.get(), &StatusController::interrupted, controller.get(),
                         [interrupted] { interrupted->release(); }, Qt::DirectConnection);
        started->release();
        // The flag is checked before waiting, so an interruption raised before the connection was
        // made is not missed. The wait gives up after 30 seconds.
        if (!controller->isInterrupted())
            interrupted->tryAcquire(1, 30000);
        if (controller->isInterrupted())
            ++*stopped;
        // Returns an error value whether or not the loader was interrupted; only the counter
        // records that it was stopped.
        return std::unexpected(QString("Cancelled"));
    };
    auto tab = std::make_unique<VideoTabWidget>();
    tab->startLoad(1, endless);
    tab->startLoad(2, endless);
    // Both loaders must be running on the pool before the tab is destroyed.
    ASSERT_TRUE(started->tryAcquire(2, 10000));
    // Destroying the tab must interrupt both running loads.
    tab.reset();
    ASSERT_TRUE(eventually([&] { return stopped->load() == 2; }));
    // Waits for the pool, so the loaders are finished before the test ends.
    QThreadPool::globalInstance()->waitForDone(10000);
}

struct MenuLoadCase {
    const char* name;
    int entry;
    QStringList files; // typed into the dialog; empty: the dialog is cancelled
    int frames1;       // frames of slot 1 afterwards
    int frames2;
    const char* error; // the box's text with %1 for the folder; empty: no box
};

class VideoTabMenuTest : public VideoTabLoadTest, public ::testing::WithParamInterface<MenuLoadCase> {};

TEST_P(VideoTabMenuTest, TheLoadEntriesTellVideosFromSequences) {
    const MenuLoadCase& c = GetParam();
    // The file names are fixed; only the cases choose which of them go into the dialog.
    writeVideo<Mp4VideoEncoder>("clip.MP4", 4);
    writeVideo<WebmVideoEncoder>("clip.webm", 3);
    writeSequence("Seq", 2);
    tab.setFrames1(makeFrames(1, 7));
    tab.setFrames2(makeFrames(2, 7));

    QString title;
    BoxSeen box;
    std::vector<ModalScript::Step> steps;
    // With no files the dialog is rejected. Otherwise each name is quoted and the names are joined
    // with spaces into one entry, and the dialog's title is recorded.
    if (c.files.isEmpty()) {
        steps.push_back(rejectDialog());
    } else {
        QStringList quoted;
        for (const QString& file : c.files)
            quoted << '"' + file + '"';
        steps.push_back(acceptFile(quoted.join(' '), {}, &title));
    }
    // A non-empty error text means a message box is expected, which is answered with Ok.
    if (*c.error)
        steps.push_back(answerBox(QMessageBox::Ok, &box));
    ModalScript script(std::move(steps));
    script.ignore(isLoadingDialog);

    (c.entry == 1 ? tab.getLoadVideo1Action() : tab.getLoadVideo2Action())->trigger();
    ASSERT_TRUE(eventually([&] { return script.remaining() == 0; }, 30000));
    waitUntilIdle();
    script.expectDone();

    if (!c.files.isEmpty()) {
        // The dialog's title names the slot whose entry was used.
        EXPECT_EQ(title, c.entry == 1 ? "Load video 1" : "Load video 2");
    }
    // When no box is shown, box.text stays empty, and so does the empty expected text, which has
    // no %1 to fill.
    EXPECT_EQ(box.text, QString::fromLatin1(c.error).arg(folder));
    EXPECT_EQ(int(tab.getFrames1().size()), c.frames1);
    EXPECT_EQ(int(tab.getFrames2().size()), c.frames2);
}

// A video is recognised by its suffix whatever its case. A selection that starts with a video
// loads only that video, while one that starts with images is read as a sequence, so a video
// inside it fails as an unreadable image.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoTabMenuTest,
    ::testing::Values(
        MenuLoadCase{"CapitalSuffixIsAVideo", 1, {"clip.MP4"}, 4, 7, ""},
        MenuLoadCase{"VideoFirstLoadsOnlyTheVideo", 2, {"clip.webm", "Seq_001.png"}, 7, 3, ""},
        MenuLoadCase{"ImagesFirstMakeASequence", 2, {"Seq_001.png", "Seq_002.png"}, 7, 2, ""},
        MenuLoadCase{"AVideoInsideASequenceFails", 1, {"Seq_001.png", "clip.webm"}, 7, 7,
                     "Failed to load image: %1/clip.webm"},
        MenuLoadCase{"CancelledDialogChangesNothing", 1, {}, 7, 7, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The simulation's finished videos reach slot 1 of the video tab, and new frames in slot 1
// bring that tab to the front; slot 2 never does.
#include "tavrimond/gui/mediators/VideoTabMediator.h"

#include "tavrimond/actions/SimulationVideoAction.h"
#include "tavrimond/gui/forms/VideoTabWidget.h"

#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

std::vector<QImage> frames(int count) {
    std::vector<QImage> list;
    for (int i = 0; i < count; ++i) {
        QImage frame(32, 24, QImage::Format_RGB888);
        frame.fill(QColor(20 * i, 90, 90));
        list.push_back(frame);
    }
    return list;
}

} // namespace

TEST(VideoTabMediatorTest, FinishedVideosGoToSlotOneAndBringTheTabToFront) {
    QTabWidget tabs;
    tabs.addTab(new QLabel("image"), "Image");
    auto* videoTab = new VideoTabWidget;
    tabs.addTab(videoTab, "Video");
    SimulationVideoAction action;
    VideoTabMediator mediator(&action, videoTab, &tabs);
    ASSERT_EQ(tabs.currentIndex(), 0);

    // Slot 2 is the user's own comparison: it does not take the tab to the front.
    videoTab->setFrames2(frames(2));
    EXPECT_EQ(tabs.currentIndex(), 0);

    emit action.videoLoaded(frames(5));
    EXPECT_EQ(videoTab->getFrames1().size(), 5u);
    EXPECT_EQ(tabs.currentWidget(), videoTab);

    // The user's own load into slot 1 does the same.
    tabs.setCurrentIndex(0);
    videoTab->setFrames1(frames(3));
    EXPECT_EQ(tabs.currentWidget(), videoTab);

    // A delivery without frames is no new video.
    tabs.setCurrentIndex(0);
    emit action.videoLoaded({});
    EXPECT_EQ(videoTab->getFrames1().size(), 3u);
    EXPECT_EQ(tabs.currentIndex(), 0);
}

// Under a real X server (xvfb-run with QT_QPA_PLATFORM=xcb) the lists are driven with the
// pointer through xdotool: reordering by dragging, a drag into the other list that reorders
// nothing, and the hover buttons. Skipped on the offscreen platform and without xdotool.
#include "ImageListTestSupport.h"

#include "tavrimond/gui/imagelist/AnaglyphListView.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"

#include <QGuiApplication>
#include <QIcon>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

class ListDragOnDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (xvfb-run, QT_QPA_PLATFORM=xcb)";
        xdotool = QStandardPaths::findExecutable("xdotool");
        if (xdotool.isEmpty())
            GTEST_SKIP() << "needs xdotool";
        QIcon::setThemeName("light-style");
        thumbs = new ThumbListView;
        anaglyph = new AnaglyphListView;
        thumbs->setModel(&list.model);
        anaglyph->setModel(&list.model);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(thumbs);
        layout->addWidget(anaglyph);
        window.resize(640, 260);
        window.move(20, 20);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QPoint global(AbstractImageListView* view, int row, QPoint offset) const {
        const QRect item = view->visualRect(list.model.index(row, 0));
        return view->viewport()->mapToGlobal(item.topLeft() + offset);
    }

    // Runs an xdotool script without blocking the event loop, which must serve the drag.
    void pointer(const QStringList& arguments) {
        auto* process = new QProcess(&window);
        process->start(xdotool, arguments);
        ASSERT_TRUE(process->waitForStarted(10000));
        ASSERT_TRUE_WITHIN(process->state() == QProcess::NotRunning, 30000);
        ASSERT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }

    static QStringList moveTo(QPoint p) { return {"mousemove", QString::number(p.x()), QString::number(p.y())}; }

    // Press at from, travel in steps (past the drag distance) to to, release.
    QStringList dragScript(QPoint from, QPoint to) const {
        QStringList script = moveTo(from) + QStringList{"sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
        for (int step = 1; step <= 8; ++step) {
            const QPoint p = from + (to - from) * step / 8;
            script += moveTo(p) + QStringList{"sleep", "0.1"};
        }
        script += QStringList{"sleep", "0.3", "mouseup", "1"};
        return script;
    }

    QString xdotool;
    ThumbnailedList list{"PQRSTU"};
    QWidget window;
    ThumbListView* thumbs = nullptr;
    AnaglyphListView* anaglyph = nullptr;
};

} // namespace

TEST_F(ListDragOnDisplayTest, DraggingAnItemReordersTheList) {
    // While the drag runs (inside the drag's own event loop) the drop indicator, a small
    // triangle in the text colour, points down at the top edge where the item will land.
    const QPoint tip(thumbs->visualRect(list.model.index(1, 0)).left(), 1);
    bool indicatorSeen = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const QImage shot = thumbs->viewport()->grab().toImage();
        if (!indicatorSeen && shot.pixelColor(tip) == thumbs->palette().color(QPalette::Text)) {
            indicatorSeen = true;
            if (const QString folder = qEnvironmentVariable("TAVRIMOND_SHOTS"); !folder.isEmpty())
                window.grab().save(folder + "/drop-indicator-xvfb.png");
        }
    });
    watcher.start(20);
    // Row 3 (S) dropped on the left half of row 1 lands before Q.
    pointer(dragScript(global(thumbs, 3, {45, 45}), global(thumbs, 1, {20, 45})));
    ASSERT_EQ_WITHIN(namesOf(*list.files), QString("PSQRTU"), 20000);
    watcher.stop();
    EXPECT_TRUE(indicatorSeen);

    // Dropped right of the last item: to the end.
    pointer(dragScript(global(thumbs, 0, {45, 45}), global(thumbs, 5, {89, 45}) + QPoint(60, 0)));
    ASSERT_EQ_WITHIN(namesOf(*list.files), QString("SQRTUP"), 20000);
}

TEST_F(ListDragOnDisplayTest, DraggingIntoTheOtherListReordersNothing) {
    thumbs->setCurrentIndex(list.model.index(0, 0));
    pointer(dragScript(global(thumbs, 3, {45, 45}), global(anaglyph, 1, {20, 45})));
    // The drag ended (its release reached the window) and nothing moved.
    pointer(moveTo(global(thumbs, 2, {45, 45})));
    ASSERT_TRUE_WITHIN(thumbs->viewport()->underMouse(), 20000);
    EXPECT_EQ(namesOf(*list.files), QString("PQRSTU"));
    // The X server's idea of the pressed button lingers after a refused drag (a platform
    // quirk, not the list's): a click beside the items leaves the pointer clean for the next test.
    pointer(moveTo(global(thumbs, 5, {89, 45}) + QPoint(60, 0)) + QStringList{"click", "1"});
}

TEST_F(ListDragOnDisplayTest, HoverButtonsShowOnTheItemUnderThePointer) {
    const QRect item = thumbs->visualRect(list.model.index(2, 0));
    pointer(moveTo(global(thumbs, 2, {45, 45})));
    ASSERT_TRUE_WITHIN(thumbs->viewport()->underMouse(), 20000);
    // The toggle square's gray outline at its top-left corner, on the hovered item only.
    QImage shot;
    ASSERT_TRUE_WITHIN((shot = thumbs->viewport()->grab().toImage(),
                              shot.pixelColor(item.left() + 5, item.top() + 15) == QColor(Qt::gray)),
                             20000);
    const QRect other = thumbs->visualRect(list.model.index(4, 0));
    EXPECT_NE(shot.pixelColor(other.left() + 5, other.top() + 15), QColor(Qt::gray));
    const QString folder = qEnvironmentVariable("TAVRIMOND_SHOTS");
    if (!folder.isEmpty())
        window.grab().save(folder + "/hover-buttons-xvfb.png");
}

// Scroll-bar marks, item tooltips, the five-region frame, the side-panel scroll area, the
// colour swatch, the lock toggle and the action-following tool button.
#include "tavrimond/gui/widgets/ActiveToolButton.h"
#include "tavrimond/gui/widgets/BorderLayoutWidget.h"
#include "tavrimond/gui/widgets/ColorBox.h"
#include "tavrimond/gui/widgets/ListViewTooltip.h"
#include "tavrimond/gui/widgets/LockWidget.h"
#include "tavrimond/gui/widgets/MarkedScrollBar.h"
#include "tavrimond/gui/widgets/SidebarScrollArea.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;

namespace {
// Saves a grab for a person to look at when TAVRIMOND_SHOTS names a folder.
void keepShot(QWidget& widget, const QString& name) {
    // The variable is read on every call, so each test decides for itself whether its grab is
    // saved; an unset or empty variable saves nothing.
    const QString folder = qEnvironmentVariable("TAVRIMOND_SHOTS");
    if (!folder.isEmpty())
        widget.grab().save(folder + "/" + name + ".png");
}
} // namespace

// For a groove whose left is L and right is R, the mark's x is L plus (value minus minimum) over
// (maximum minus minimum) times (R minus L). For example, value 25 of 0 to 100 on a groove from 10
// to 210 gives 10 + 0.25 × 200 = 60. The line runs the groove's full height, and vertical bars do
// the same along y.
TEST(MarkedScrollBarTest, MarkLineSitsAtTheValuesShareOfTheGroove) {
    struct Case {
        Qt::Orientation orientation;
        QRect groove;
        int value, minimum, maximum;
        QLine expected;
    };
    // Worked rows: value 1 of 0 to 3 on a groove from 0 to 99 gives 99 / 3 = 33. Value 15 of 10 to
    // 20 on a groove from 20 to 120 is halfway, so 70. The last row multiplies 50000 by 100000,
    // which is past the int range, so markLine must still give 50000.
    const Case cases[] = {
        {Qt::Horizontal, QRect(QPoint(10, 2), QPoint(210, 12)), 25, 0, 100, QLine(60, 2, 60, 12)},
        {Qt::Horizontal, QRect(QPoint(10, 2), QPoint(210, 12)), 0, 0, 100, QLine(10, 2, 10, 12)},
        {Qt::Horizontal, QRect(QPoint(10, 2), QPoint(210, 12)), 100, 0, 100, QLine(210, 2, 210, 12)},
        {Qt::Horizontal, QRect(QPoint(0, 0), QPoint(99, 9)), 1, 0, 3, QLine(33, 0, 33, 9)},
        {Qt::Vertical, QRect(QPoint(1, 20), QPoint(11, 120)), 15, 10, 20, QLine(1, 70, 11, 70)},
        // Long sequences on wide grooves must not overflow.
        {Qt::Horizontal, QRect(QPoint(0, 0), QPoint(100000, 5)), 50000, 0, 100000, QLine(50000, 0, 50000, 5)},
    };
    // A struct field that no operator<< prints would leave a failing case unnamed, so each row
    // carries its own expected line.
    for (const Case& c : cases)
        EXPECT_EQ(MarkedScrollBar::markLine(c.orientation, c.groove, c.value, c.minimum, c.maximum), c.expected);
}

TEST(MarkedScrollBarTest, MarksAppearAtTheNextPaintOnlyWhenThereIsARange) {
    std::unique_ptr<QStyle> style(QStyleFactory::create("Fusion"));
    MarkedScrollBar bar(Qt::Horizontal);
    bar.setStyle(style.get());
    bar.resize(300, 16);
    bar.setRange(0, 100);
    bar.setPageStep(1000); // a wide handle would hide the groove; keep it at its minimum
    bar.setPageStep(1);
    bar.addHighlight(75, QColor(255, 0, 255));
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = 0;
    option.sliderValue = 0;
    option.pageStep = 1;
    option.singleStep = 1;
    option.subControls = QStyle::SC_All;
    // The groove is asked from the style with an option that mirrors the bar's range and steps, so
    // the test knows where markLine would put the mark for value 75.
    const QRect groove = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
    const QLine line = MarkedScrollBar::markLine(Qt::Horizontal, groove, 75, 0, 100);
    // grab paints the bar, and that paint must draw the mark added by addHighlight.
    const QImage marked = bar.grab().toImage();
    keepShot(bar, "marked-scroll-bar");
    // The pixel is sampled at the mark's x and the groove's vertical centre, where the
    // one-pixel-wide mark line must be the highlight colour.
    EXPECT_EQ(marked.pixelColor(line.x1(), groove.center().y()), QColor(255, 0, 255));

    // With an empty range there is no share of the groove to place a mark at, so no pixel along
    // the middle row may be magenta.
    bar.setRange(0, 0);
    const QImage flat = bar.grab().toImage();
    for (int x = 0; x < flat.width(); ++x)
        ASSERT_NE(flat.pixelColor(x, flat.height() / 2), QColor(255, 0, 255)) << x;

    bar.setRange(0, 100);
    // After the range is restored, resetHighlights must drop the mark, so the same pixel that was
    // magenta is no longer.
    bar.resetHighlights();
    const QImage cleared = bar.grab().toImage();
    EXPECT_NE(cleared.pixelColor(line.x1(), groove.center().y()), QColor(255, 0, 255));
}

TEST(ListViewTooltipTest, ShowsTheItemTextOnlyForTooltipsOverItems) {
    QStandardItemModel model;
    auto* item = new QStandardItem("first.jpg");
    item->setToolTip("first.jpg");
    model.appendRow(item);
    QListView view;
    view.setModel(&model);
    view.resize(200, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The filter is called directly instead of being installed, so its return value, meaning
    // consumed or not, is what the test checks.
    ListViewTooltip filter;
    const QRect itemRect = view.visualRect(model.index(0, 0));
    ASSERT_FALSE(itemRect.isEmpty());

    // Other events pass on.
    QMouseEvent move(QEvent::MouseMove, QPointF(itemRect.center()), QPointF(view.viewport()->mapToGlobal(itemRect.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A mouse move over the item is not a tooltip event, so the filter must return false and let
    // the view handle it.
    EXPECT_FALSE(filter.eventFilter(view.viewport(), &move));
    // Tooltips over empty space pass on.
    QHelpEvent empty(QEvent::ToolTip, QPoint(100, 190), view.viewport()->mapToGlobal(QPoint(100, 190)));
    EXPECT_FALSE(filter.eventFilter(view.viewport(), &empty));
    // A tooltip over the item is consumed and shows the item's text.
    QHelpEvent over(QEvent::ToolTip, itemRect.center(), view.viewport()->mapToGlobal(itemRect.center()));
    // Returning true consumes the event, so the view's own tooltip handling does not run as well.
    EXPECT_TRUE(filter.eventFilter(view.viewport(), &over));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString("first.jpg"));
    // The tooltip is process-wide, so it is hidden to keep it out of later tests.
    QToolTip::hideText();
    // A watched object without a view as parent passes on.
    QWidget lonely;
    // The same event over a widget that is not a view's viewport finds no view, so it is passed
    // on.
    EXPECT_FALSE(filter.eventFilter(&lonely, &over));
}

TEST(BorderLayoutWidgetTest, CenterAndEastSitSideBySideWithoutGaps) {
    BorderLayoutWidget frame;
    auto* center = new QLabel("centre");
    auto* east = new QLabel("east");
    center->setFixedSize(50, 20);
    east->setFixedSize(30, 20);
    frame.addWidget(center, BorderLayoutWidget::CENTER);
    frame.addWidget(east, BorderLayoutWidget::EAST);
    // Position 7 is outside the named positions, and the size-hint check below shows such a widget
    // adds no space to the frame.
    frame.addWidget(new QLabel("nowhere"), static_cast<BorderLayoutWidget::Position>(7));
    frame.resize(frame.sizeHint());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    keepShot(frame, "border-layout");
    const QPoint centerTopLeft = center->mapTo(&frame, QPoint(0, 0));
    const QPoint eastTopLeft = east->mapTo(&frame, QPoint(0, 0));
    EXPECT_EQ(centerTopLeft, QPoint(0, 0));
    // The east label starts exactly where the 50-pixel centre label ends, so the layout adds no
    // spacing or margins.
    EXPECT_EQ(eastTopLeft, QPoint(50, 0));
    // 50 + 30 wide and the common 20 high: the hint is just the sum of the regions in the middle
    // row.
    EXPECT_EQ(frame.sizeHint(), QSize(80, 20));
}

TEST(BorderLayoutWidgetTest, RegionsSurroundTheCentre) {
    BorderLayoutWidget frame;
    QWidget* widgets[5];
    const BorderLayoutWidget::Position positions[] = {BorderLayoutWidget::NORTH, BorderLayoutWidget::SOUTH,
                                                      BorderLayoutWidget::WEST, BorderLayoutWidget::EAST,
                                                      BorderLayoutWidget::CENTER};
    for (int i = 0; i < 5; ++i) {
        widgets[i] = new QWidget;
        widgets[i]->setFixedHeight(10);
        widgets[i]->setMinimumWidth(10);
        frame.addWidget(widgets[i], positions[i]);
    }
    // Every widget is 10 high, so in a 30-high frame north takes rows 0 to 9, the middle row takes
    // rows 10 to 19 and south takes rows 20 to 29.
    frame.resize(100, 30);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const auto at = [&](int i) { return widgets[i]->mapTo(&frame, QPoint(0, 0)); };
    EXPECT_EQ(at(0).y(), 0);
    // North and south span the frame's whole width, not just their 10-pixel minimum.
    EXPECT_EQ(widgets[0]->width(), 100);
    EXPECT_EQ(at(1).y(), 20);
    EXPECT_EQ(widgets[1]->width(), 100);
    // West starts the middle row at the left edge, just below north.
    EXPECT_EQ(at(2), QPoint(0, 10));
    // In the middle row, west, centre and east follow from left to right.
    EXPECT_LT(at(2).x(), at(4).x());
    EXPECT_LT(at(4).x(), at(3).x());
}

TEST(SidebarScrollAreaTest, MinimumWidthFollowsTheContent) {
    SidebarScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* wide = new QWidget;
    wide->setMinimumWidth(240);
    layout->addWidget(wide);
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.resize(100, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // The minimum width follows the content's 240-pixel minimum only after layout work in the
    // event loop, so it is waited for, not read at once.
    ASSERT_TRUE_WITHIN(area.minimumWidth() >= 240, 10000);
    area.resize(area.minimumWidth(), 300);
    // Resizing also lands asynchronously. At exactly the minimum width the content must fit, so no
    // horizontal scroll bar is shown.
    ASSERT_TRUE_WITHIN(area.width() == area.minimumWidth(), 10000);
    EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
}

TEST(ColorBoxTest, PaintsFilledSquareOrRing) {
    struct Case {
        int frame;
        QPoint point;
        bool coloured;
    };
    // On a 20 × 20 box, frame 0 fills everything. Frame 4 colours only the outer band of 4 pixels,
    // columns and rows 0 to 3 and 16 to 19, so (2, 2), (2, 10) and (17, 10) are coloured while (7,
    // 7) and (10, 10) are not.
    const Case cases[] = {
        {0, {10, 10}, true}, {0, {2, 2}, true},  {4, {2, 2}, true},  {4, {2, 10}, true},
        {4, {10, 10}, false}, {4, {7, 7}, false}, {4, {17, 10}, true},
    };
    for (const Case& c : cases) {
        ColorBox box;
        // With no system background and a transparent pixmap, pixels the box does not paint stay
        // transparent, so any coloured pixel came from the box.
        box.setAttribute(Qt::WA_NoSystemBackground);
        box.resize(20, 20);
        box.setFrameSize(c.frame);
        box.setColor(QColor(0, 200, 0));
        QPixmap pixmap(20, 20);
        pixmap.fill(Qt::transparent);
        box.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
        const QImage image = pixmap.toImage();
        if (c.frame == 4 && c.point == QPoint(10, 10))
            image.save(qEnvironmentVariable("TAVRIMOND_SHOTS", "/tmp") + "/color-box-ring.png");
        EXPECT_EQ(image.pixelColor(c.point) == QColor(0, 200, 0), c.coloured) << c.frame << " " << c.point.x() << "," << c.point.y();
    }
}

TEST(ColorBoxTest, EmitsOnEverySetAndNothingWhenTheDialogIsCancelled) {
    ColorBox box;
    QSignalSpy selected(&box, &ColorBox::colorSelected);
    // setColor emits colorSelected even when the colour is unchanged, so two equal calls count
    // twice.
    box.setColor(Qt::red);
    box.setColor(Qt::red);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(box.getColor(), QColor(Qt::red));

    box.resize(20, 20);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The dialog is modal: answer it from the event loop it runs.
    bool sawDialog = false;
    // The click below runs the dialog's modal loop and does not return until the dialog closes.
    // The answer is therefore queued as a zero-delay timer that fires inside that loop, waits for
    // the colour dialog to become the active modal widget, and then accepts or rejects it.
    const auto answer = [&](bool accept, QColor color) {
        QTimer::singleShot(0, [&sawDialog, accept, color] {
            ASSERT_TRUE_WITHIN(qobject_cast<QColorDialog*>(QApplication::activeModalWidget()), 10000);
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            sawDialog = dialog && dialog->windowTitle() == "Colors";
            dialog->setCurrentColor(color);
            accept ? dialog->accept() : dialog->reject();
        });
    };
    // Cancelling must neither emit nor change the colour, even though the dialog's current colour
    // was set to blue.
    answer(false, Qt::blue);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(box.getColor(), QColor(Qt::red));

    sawDialog = false;
    answer(true, Qt::blue);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(sawDialog);
    // Accepting emits exactly once, and the signal's argument is the colour picked in the dialog.
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected.last().at(0).value<QColor>(), QColor(Qt::blue));
}

TEST(LockWidgetTest, ShowsLockedFirstAndFlipsOnClick) {
    // Stand-in icons under the cache keys tell which one was painted.
    QPixmap locked(24, 24), unlocked(24, 24);
    locked.fill(Qt::red);
    unlocked.fill(Qt::green);
    // The widget paints whatever the pixmap cache holds under these two keys, so red at the centre
    // means the locked icon was drawn and green means the unlocked one.
    QPixmapCache::insert(LockWidget::LOCKED_KEY, locked);
    QPixmapCache::insert(LockWidget::UNLOCKED_KEY, unlocked);

    LockWidget lock;
    EXPECT_TRUE(lock.isLocked());
    // The minimum size matches the 24 × 24 icon.
    EXPECT_EQ(lock.minimumSize(), QSize(24, 24));
    lock.resize(24, 24);
    EXPECT_EQ(lock.grab().toImage().pixelColor(12, 12), QColor(Qt::red));

    QSignalSpy changed(&lock, &LockWidget::stateChanged);
    lock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lock));
    QTest::mouseClick(&lock, Qt::LeftButton);
    // A click flips the state and emits stateChanged once.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(lock.isLocked());
    EXPECT_EQ(lock.grab().toImage().pixelColor(12, 12), QColor(Qt::green));

    lock.setLocked(true);
    // Setting the state from code repaints with the locked icon but does not emit stateChanged, so
    // the count stays at 1.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(lock.grab().toImage().pixelColor(12, 12), QColor(Qt::red));
    // The cache is process-wide, so the red and green pixmaps are removed to keep them out of
    // later tests.
    QPixmapCache::remove(LockWidget::LOCKED_KEY);
    QPixmapCache::remove(LockWidget::UNLOCKED_KEY);
}

TEST(ActiveToolButtonTest, TriggersTheActionAndFollowsItsLaterChanges) {
    QAction action("Before");
    action.setEnabled(true);
    ActiveToolButton button;
    button.setText("Own");
    button.setAction(&action);
    // Copying starts with the action's next change, not at setAction.
    EXPECT_EQ(button.text(), QString("Own"));

    QSignalSpy triggered(&action, &QAction::triggered);
    // Clicking the button triggers the action it was given.
    button.click();
    EXPECT_EQ(triggered.count(), 1);

    action.setText("After");
    action.setToolTip("Tip");
    action.setShortcut(QKeySequence("Ctrl+K"));
    // Each of text, tooltip, shortcut and enabled is copied to the button as soon as it changes on
    // the action.
    action.setEnabled(false);
    EXPECT_EQ(button.text(), QString("After"));
    EXPECT_EQ(button.toolTip(), QString("Tip"));
    EXPECT_EQ(button.shortcut(), QKeySequence("Ctrl+K"));
    EXPECT_FALSE(button.isEnabled());

    // A replaced action is no longer triggered nor followed.
    QAction other("Other");
    button.setAction(&other);
    // Changes to the old action after the swap must not reach the button.
    action.setEnabled(true);
    action.setText("Ignored");
    QSignalSpy otherTriggered(&other, &QAction::triggered);
    other.setEnabled(true);
    other.setText("Other2");
    // The click now triggers only the new action, so the old spy stays at 1 and the new one
    // reaches 1.
    button.click();
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(otherTriggered.count(), 1);
    EXPECT_EQ(button.text(), QString("Other2"));
}

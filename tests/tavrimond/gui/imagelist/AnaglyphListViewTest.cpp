// The anaglyph list: choosing the left and right image by the halves of the items, keeping
// both choices valid (and reported by their current rows) through removals and insertions,
// keyboard moves after a click, the scroll-bar marks and the painted halves.
#include "ImageListTestSupport.h"

#include "tavrimond/gui/imagelist/AnaglyphDelegate.h"
#include "tavrimond/gui/imagelist/AnaglyphListView.h"

#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// Shows the anaglyph view over a thumbnailed list and records both choice signals. The spies are
// made only after setModel, so the row-0 choice announced at binding is not counted and each test
// starts from zero emissions.
struct ShownAnaglyphList {
    explicit ShownAnaglyphList(const QString& names, const QString& states = QString()) : list(names, states) {
        view.setModel(&list.model);
        // The width leaves empty room to the right of short lists, which the press at x 700 in the
        // three-item test relies on.
        view.resize(900, view.sizeHint().height());
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        left = std::make_unique<QSignalSpy>(&view, &AnaglyphListView::leftIndexChanged);
        right = std::make_unique<QSignalSpy>(&view, &AnaglyphListView::rightIndexChanged);
    }
    // Returns a point offset pixels right of the item's left edge and 40 down, so the offset alone
    // decides which half is hit.
    QPoint at(int row, int offset) const {
        return view.visualRect(list.model.index(row, 0)).topLeft() + QPoint(offset, 40);
    }
    // Reads the row of the index carried by the i-th recorded emission.
    static int rowOf(const QSignalSpy& spy, int i) { return spy.at(i).at(0).value<QModelIndex>().row(); }

    ThumbnailedList list;
    AnaglyphListView view;
    // Held by pointer because the spies can only be made once the view is bound and shown, not
    // when the members are built.
    std::unique_ptr<QSignalSpy> left, right;
};

} // namespace

// Binding alone, with no click, must choose row 0 for both sides and announce the left side before
// the right.
TEST(AnaglyphListViewTest, BindingChoosesTheFirstRowForBothSidesLeftFirst) {
    ThumbnailedList list("PQRST");
    AnaglyphListView view;
    QList<QString> order;
    QObject::connect(&view, &AnaglyphListView::leftIndexChanged, [&](const QModelIndex& i) {
        order.append(QString("left %1").arg(i.row()));
    });
    QObject::connect(&view, &AnaglyphListView::rightIndexChanged, [&](const QModelIndex& i) {
        order.append(QString("right %1").arg(i.row()));
    });
    view.setModel(&list.model);
    // The lambdas were connected before setModel, so they see the emissions that binding makes.
    EXPECT_EQ(order, (QList<QString>{"left 0", "right 0"}));
    EXPECT_TRUE(view.isLeftIndex(list.model.index(0, 0)));
    EXPECT_TRUE(view.isRightIndex(list.model.index(0, 0)));

    view.resize(500, view.sizeHint().height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    keepShot(view, "anaglyph-list");
    // Column 20 lies in the left half of the first item and column 70 in its right half; row 5 is
    // above the thumbnail, so only the marks show there.
    const QImage shot = view.viewport()->grab().toImage();
    // Outside the thumbnail (which starts 15 pixels down) the halves show their marks.
    const QColor leftHalf = shot.pixelColor(20, 5);
    const QColor rightHalf = shot.pixelColor(70, 5);
    // Blue high and red low fits the cyan left mark; red high and green low fits the red right
    // mark.
    EXPECT_GT(leftHalf.blue(), 200);
    EXPECT_LT(leftHalf.red(), 120);
    EXPECT_GT(rightHalf.red(), 200);
    EXPECT_LT(rightHalf.green(), 120);
}

TEST(AnaglyphListViewTest, PressChoosesTheSideOfTheHalfPressed) {
    struct Case {
        int row, offset;
        bool right;
    };
    // The split lies between offsets 45 and 46: {3, 45} chooses the left side of row 3 and {2, 46}
    // the right side of row 2, while 0 and 89 test the outer edges.
    const Case cases[] = {{3, 60, true}, {3, 45, false}, {2, 46, true}, {4, 0, false}, {1, 89, true}};
    for (const Case& c : cases) {
        // A fresh view per case keeps earlier choices and emissions from leaking into the next
        // case.
        ShownAnaglyphList shown("PQRST");
        QTest::mousePress(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, shown.at(c.row, c.offset));
        QTest::mouseRelease(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, shown.at(c.row, c.offset));
        const QSignalSpy& chosen = c.right ? *shown.right : *shown.left;
        const QSignalSpy& other = c.right ? *shown.left : *shown.right;
        ASSERT_EQ(chosen.count(), 1) << c.row << "+" << c.offset;
        EXPECT_EQ(ShownAnaglyphList::rowOf(chosen, 0), c.row);
        // A press on one half never announces the other side, and the current index follows the
        // press.
        EXPECT_EQ(other.count(), 0);
        EXPECT_EQ(shown.view.currentIndex().row(), c.row);
    }
}

// A press on empty space sends the right side an invalid index while the left stays on row 0.
TEST(AnaglyphListViewTest, PressBesideTheItemsClearsTheRightChoice) {
    ShownAnaglyphList shown("PQR");
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(700, 40));
    ASSERT_EQ(shown.right->count(), 1);
    EXPECT_FALSE(shown.right->at(0).at(0).value<QModelIndex>().isValid());
    EXPECT_TRUE(shown.view.isLeftIndex(shown.list.model.index(0, 0)));
    // With the right choice cleared, at most the left mark can remain on the scroll bar.
    EXPECT_TRUE(shown.view.horizontalScrollBar()->getHighlights().size() <= 1);
}

TEST(AnaglyphListViewTest, ChoicesSurviveRemovalsAndAreReportedByTheRowsThatRemain) {
    struct Case {
        int chosen;
        QList<int> removed;
        int reportedRow; // -1: invalid
        const char* reportedName;
    };
    // On PQRST: removing R leaves PQST with S at row 2; removing T moves the choice to S at row 3;
    // removing Q and R leaves PST with S at row 1.
    const Case cases[] = {
        {2, {2}, 2, "S"},     // the row after the removed one, at its row after the removal
        {4, {4}, 3, "S"},     // the last row: the one before
        {1, {0, 1, 2, 3, 4}, -1, ""},
        {4, {0}, 3, "T"},     // not removed but shifted: reported again with its new row
        {3, {1, 2}, 1, "S"},
    };
    for (const Case& c : cases) {
        ShownAnaglyphList shown("PQRST");
        shown.view.setLeftIndex(shown.list.model.index(c.chosen, 0));
        // Emissions from setting the choice are dropped, so only what the removal causes is
        // checked.
        shown.left->clear();
        // Receivers read the item right away, as the depth ruler does.
        QString seenName;
        // Connected after the spy is cleared, this reads the item at the moment of emission, so
        // the reported index must already be valid in the shrunken model; seenName keeps the name
        // from the last emission.
        QObject::connect(&shown.view, &AnaglyphListView::leftIndexChanged, [&](const QModelIndex& index) {
            seenName = index.isValid() ? shown.list.model.itemFromIndex(index)->fileName() : QString();
        });
        shown.list.model.removeRows(c.removed);
        // A removal may cause several emissions; only the last one is compared.
        ASSERT_GE(shown.left->count(), 1) << c.chosen;
        const QModelIndex reported = shown.left->last().at(0).value<QModelIndex>();
        EXPECT_EQ(reported.isValid() ? reported.row() : -1, c.reportedRow) << c.chosen;
        EXPECT_EQ(seenName, QString(c.reportedName)) << c.chosen;
        // The getter has to agree with the row that was last reported.
        EXPECT_EQ(shown.view.leftIndex().isValid() ? shown.view.leftIndex().row() : -1, c.reportedRow);
    }
}

TEST(AnaglyphListViewTest, InsertingIntoAnEmptyListChoosesRowZero) {
    ShownAnaglyphList shown("P");
    // Clearing leaves nothing to choose, so both sides hold invalid indexes.
    shown.list.model.clear();
    EXPECT_FALSE(shown.view.leftIndex().isValid());
    EXPECT_FALSE(shown.view.rightIndex().isValid());
    shown.left->clear();
    shown.right->clear();
    // The inserted item needs no name; the test only checks that both sides take row 0, once each.
    shown.list.model.insertItem(0, std::make_shared<FileData>());
    ASSERT_EQ(shown.left->count(), 1);
    ASSERT_EQ(shown.right->count(), 1);
    EXPECT_EQ(ShownAnaglyphList::rowOf(*shown.left, 0), 0);
    EXPECT_EQ(ShownAnaglyphList::rowOf(*shown.right, 0), 0);
}

TEST(AnaglyphListViewTest, KeyboardMovesOnlyTheSideClickedLast) {
    ShownAnaglyphList shown("PQRST");
    shown.view.setFocus();
    // Moving the current index from code is not a choice, so neither spy records anything.
    shown.view.setCurrentIndex(shown.list.model.index(2, 0));
    EXPECT_EQ(shown.left->count(), 0);
    EXPECT_EQ(shown.right->count(), 0);

    // Offset 70 is in the right half of row 1, which makes the right side the one the keys move.
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, shown.at(1, 70));
    ASSERT_EQ(shown.right->count(), 1);
    // Key_Right moves the current index to row 2, and only the right choice follows it.
    QTest::keyClick(&shown.view, Qt::Key_Right);
    ASSERT_EQ(shown.right->count(), 2);
    EXPECT_EQ(ShownAnaglyphList::rowOf(*shown.right, 1), 2);
    EXPECT_EQ(shown.left->count(), 0);
}

TEST(AnaglyphListViewTest, SettingFromOutsideIgnoresInvalidAndUnchangedIndexes) {
    ShownAnaglyphList shown("PQR");
    // An invalid index is ignored, and row 0 is already the left choice from binding, so neither
    // call emits.
    shown.view.setLeftIndex(QModelIndex());
    shown.view.setLeftIndex(shown.list.model.index(0, 0));
    EXPECT_EQ(shown.left->count(), 0);
    shown.view.setRightIndex(shown.list.model.index(2, 0));
    ASSERT_EQ(shown.right->count(), 1);
    EXPECT_EQ(ShownAnaglyphList::rowOf(*shown.right, 0), 2);
}

TEST(AnaglyphListViewTest, ScrollBarMarksBothChoices) {
    // Ten items, so each row takes a tenth of the scroll range.
    ShownAnaglyphList shown("ABCDEFGHIJ");
    MarkedScrollBar* bar = shown.view.horizontalScrollBar();
    shown.view.setRightIndex(shown.list.model.index(4, 0));
    // The range is set by hand and the marks recomputed, so the positions do not depend on the
    // window size.
    bar->setRange(0, 450);
    shown.view.updateScrollbarsHighlight();
    const auto& marks = bar->getHighlights();
    ASSERT_EQ(marks.size(), 2);
    // The left choice stays on row 0 and sits at 0; the right choice at row 4 gives 4 × 450 / 10 =
    // 180.
    EXPECT_EQ(marks[0].first, 0);
    EXPECT_EQ(marks[0].second, QColor(0, 255, 255, 192));
    EXPECT_EQ(marks[1].first, 180);
    EXPECT_EQ(marks[1].second, QColor(255, 0, 0, 192));
}

TEST(AnaglyphListViewTest, DelegatePaintsExactHalves) {
    // State "D" makes the only file disabled, which the veil check at the end needs.
    ThumbnailedList list("P", "D");
    AnaglyphListView view;
    view.setModel(&list.model);
    AnaglyphDelegate delegate(&view);
    struct Case {
        int width;
        int leftEnd;    // last column of the left half
        int rightEnd;   // last column of the right half
    };
    // Width 90 splits into two halves of 45 columns (0–44 and 45–89); width 89 gives two halves of
    // 44 (0–43 and 44–87), and column 88 is left unpainted.
    const Case cases[] = {{90, 44, 89}, {89, 43, 87}};
    for (const Case& c : cases) {
        QImage image(c.width, 90, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, c.width, 90);
        delegate.paint(&painter, option, list.model.index(0, 0));
        painter.end();
        // Row 2 is in the strip above the thumbnail, where only the half colours are painted.
        const int y = 2;
        EXPECT_EQ(image.pixelColor(c.leftEnd, y).rgb(), QColor(0, 255, 255).rgb()) << c.width;
        EXPECT_EQ(image.pixelColor(c.leftEnd + 1, y).rgb(), QColor(255, 0, 0).rgb()) << c.width;
        EXPECT_EQ(image.pixelColor(c.rightEnd, y).rgb(), QColor(255, 0, 0).rgb()) << c.width;
        // Only an odd width leaves a spare column after the right half.
        if (c.rightEnd + 1 < c.width) {
            EXPECT_EQ(image.pixelColor(c.rightEnd + 1, y).alpha(), 0) << c.width;
        }
        // The disabled image is veiled and crossed here too.
        int brightest = 0;
        // The thumbnail colour has HSV value 200, so its lightness is at most 200; a pixel above
        // 240 in the middle column can only come from the veil or cross drawn over it.
        for (int y = 40; y <= 50; ++y)
            brightest = std::max(brightest, image.pixelColor(c.width / 2, y).lightness());
        EXPECT_GT(brightest, 240) << c.width;
    }
}

// Hovering marks a half without choosing it, and the mark follows the pointer from one half to the
// other.
TEST(AnaglyphListViewTest, TheHalfUnderTheMouseIsMarkedFaintly) {
    ShownAnaglyphList shown("PQR");
    const QModelIndex second = shown.list.model.index(1, 0);
    QTest::mouseMove(shown.view.viewport(), shown.at(1, 70));
    // The hover state changes only once the move event has been handled, so the test waits for it
    // instead of checking at once.
    ASSERT_TRUE_WITHIN(shown.view.isRightIndexMouseOver(second), 10000);
    EXPECT_FALSE(shown.view.isLeftIndexMouseOver(second));
    const QImage right = shown.view.viewport()->grab().toImage();
    const QRect item = shown.view.visualRect(second);
    // Faint red over the base colour above the thumbnail; the left half is unmarked.
    const QColor faint = right.pixelColor(item.left() + 70, item.top() + 5);
    // The faint mark raises red above green, while the unmarked grey base keeps red and green
    // equal.
    EXPECT_GT(faint.red(), faint.green());
    const QColor plain = right.pixelColor(item.left() + 20, item.top() + 5);
    EXPECT_EQ(plain.red(), plain.green());

    QTest::mouseMove(shown.view.viewport(), shown.at(1, 10));
    ASSERT_TRUE_WITHIN(shown.view.isLeftIndexMouseOver(second), 10000);
    EXPECT_FALSE(shown.view.isRightIndexMouseOver(second));
    // Choosing nothing: hovering sends no choice.
    EXPECT_EQ(shown.left->count(), 0);
    EXPECT_EQ(shown.right->count(), 0);
}

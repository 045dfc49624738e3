// The thumbnail list: drop positions and the drop itself, the Delete key, the current item
// through removals and insertions, the scroll-bar mark, the selection actions and its size.
#include "ImageListTestSupport.h"

#include "tavrimond/gui/imagelist/ThumbListView.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// A shown thumbnail list over named files.
struct ShownThumbList {
    explicit ShownThumbList(const QString& names, const QString& states = QString()) : list(names, states) {
        view.setModel(&list.model);
        view.resize(700, view.sizeHint().height());
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    QPoint centreOf(int row) const { return view.visualRect(list.model.index(row, 0)).center(); }
    void select(const QList<int>& rows) {
        view.selectionModel()->clearSelection();
        for (int row : rows)
            view.selectionModel()->select(list.model.index(row, 0), QItemSelectionModel::Select);
    }

    ThumbnailedList list;
    ThumbListView view;
};

} // namespace

TEST(ThumbListViewTest, ItemsLieInOneRowOfNinetyPixels) {
    ShownThumbList shown("PQRSTU");
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(shown.view.visualRect(shown.list.model.index(row, 0)), QRect(row * 90, 0, 90, 90)) << row;
    EXPECT_EQ(shown.view.sizeHint(),
              QSize(90, 90 + shown.view.horizontalScrollBar()->sizeHint().height() + 2));
    EXPECT_EQ(shown.view.minimumSizeHint(), QSize(0, 0));
    EXPECT_EQ(shown.view.getVisibleIndices(), (QList<int>{0, 1, 2, 3, 4, 5}));
    shown.view.resize(200, shown.view.height());
    ASSERT_EQ_WITHIN(shown.view.getVisibleIndices(), (QList<int>{0, 1, 2}), 10000);
    keepShot(shown.view, "thumb-list");
}

TEST(ThumbListViewTest, DropPositionFollowsTheHalvesOfTheItems) {
    ShownThumbList shown("PQR");
    struct Case {
        QPoint point;
        int position;
        int indicator;
    };
    const Case cases[] = {
        {{0, 40}, 0, 0},     {{44, 40}, 0, 0},    {{45, 40}, 1, 90},   {{89, 40}, 1, 90},
        {{90, 40}, 1, 90},   {{179, 40}, 2, 180}, {{250, 40}, 3, 270}, {{600, 40}, 3, 270},
        {{600, 5}, 3, 270},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown.view.dropPosition(c.point), c.position) << c.point.x();
        EXPECT_EQ(shown.view.dropIndicatorX(c.point), c.indicator) << c.point.x();
    }
}

TEST(ThumbListViewTest, DropMovesTheSelectionOnlyForItsOwnDrags) {
    struct Case {
        QList<int> selection;
        QPoint point;
        const char* after;
    };
    const Case cases[] = {
        {{3}, {100, 40}, "PSQRTU"},  // left half of row 1: before it
        {{3}, {300, 40}, "PQRSTU"},  // right half of row 3 itself: nothing moves
        {{0, 1}, {680, 40}, "RSTUPQ"}, // after the last item: to the end
    };
    for (const Case& c : cases) {
        ShownThumbList shown("PQRSTU");
        shown.select(c.selection);
        // What the drop does for the list's own drags:
        shown.view.moveSelectedItemsBefore(shown.view.dropPosition(c.point));
        EXPECT_EQ(namesOf(*shown.list.files), QString(c.after));
    }

    // A drag from anywhere else (a file manager, another list) presents no source of this
    // view: it is refused and never reorders.
    ShownThumbList shown("PQRSTU");
    shown.select({3});
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/outside.png")});
    QDragEnterEvent enter(QPoint(100, 40), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shown.view.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDragMoveEvent move(QPoint(100, 40), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shown.view.viewport(), &move);
    QDropEvent drop(QPointF(100, 40), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shown.view.viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(namesOf(*shown.list.files), QString("PQRSTU"));
}

TEST(ThumbListViewTest, DeleteKeyRemovesTheSelectionWhateverTheModifiers) {
    ShownThumbList shown("PQRSTU");
    shown.view.setFocus();
    shown.select({});
    QTest::keyClick(&shown.view, Qt::Key_Delete);
    EXPECT_EQ(namesOf(*shown.list.files), QString("PQRSTU"));
    shown.select({1, 4});
    QTest::keyClick(&shown.view, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(namesOf(*shown.list.files), QString("PRSU"));
    shown.select({0});
    QTest::keyClick(&shown.view, Qt::Key_Delete);
    EXPECT_EQ(namesOf(*shown.list.files), QString("RSU"));
}

TEST(ThumbListViewTest, CurrentItemThroughRemovalsAndInsertions) {
    struct Case {
        int current;
        QList<int> removed;
        int expectedRow; // after the removal; -1: none
        const char* expectedName;
    };
    const Case cases[] = {
        {2, {2, 3}, 2, "U"}, {4, {3, 4}, 2, "R"}, {1, {0, 1, 2, 3, 4}, -1, ""},
        {3, {0}, 2, "S"},    {0, {0}, 0, "Q"},
    };
    for (const Case& c : cases) {
        ShownThumbList shown("PQRSU");
        shown.view.setCurrentIndex(shown.list.model.index(c.current, 0));
        QSignalSpy changes(&shown.view, &ThumbListView::indexChanged);
        shown.list.model.removeRows(c.removed);
        EXPECT_EQ(shown.view.currentIndex().row(), c.expectedRow) << c.current;
        if (c.expectedRow >= 0) {
            EXPECT_EQ(shown.list.model.data(shown.view.currentIndex()).toString(), QString(c.expectedName));
        }
    }

    // With no rows left, the next insertion makes row 0 current.
    ShownThumbList shown("PQ");
    shown.list.model.removeRows({0, 1});
    EXPECT_FALSE(shown.view.currentIndex().isValid());
    QSignalSpy changes(&shown.view, &ThumbListView::indexChanged);
    shown.list.model.insertItem(0, std::make_shared<FileData>());
    EXPECT_EQ(shown.view.currentIndex().row(), 0);
    ASSERT_GE(changes.count(), 1);
    EXPECT_EQ(changes.last().at(0).value<QModelIndex>().row(), 0);
}

TEST(ThumbListViewTest, BindingMakesTheFirstRowCurrent) {
    ThumbnailedList list("PQR");
    ThumbListView view;
    QSignalSpy changes(&view, &ThumbListView::indexChanged);
    view.setModel(&list.model);
    EXPECT_EQ(view.currentIndex().row(), 0);
    // (A new selection model first reports that nothing is current.)
    ASSERT_GE(changes.count(), 1);
    EXPECT_EQ(changes.last().at(0).value<QModelIndex>().row(), 0);
}

TEST(ThumbListViewTest, ScrollBarMarksTheCurrentRow) {
    ShownThumbList shown("ABCDEFGH");
    MarkedScrollBar* bar = shown.view.horizontalScrollBar();
    shown.view.setCurrentIndex(shown.list.model.index(3, 0));
    bar->setRange(0, 400);
    shown.view.updateScrollbarsHighlight();
    ASSERT_EQ(bar->getHighlights().size(), 1);
    EXPECT_EQ(bar->getHighlights()[0].first, 150);
    EXPECT_EQ(bar->getHighlights()[0].second, shown.view.palette().brush(QPalette::Text).color());

    shown.list.model.clear();
    shown.view.updateScrollbarsHighlight();
    EXPECT_TRUE(bar->getHighlights().isEmpty());
}

TEST(ThumbListViewTest, SelectionActionsFollowTheSelectedImages) {
    ShownThumbList shown("PQRS", "EDDE");
    struct Case {
        QList<int> selection;
        bool canDelete, canEnable, canDisable;
    };
    const Case cases[] = {
        {{1, 2}, true, true, false},
        {{0, 1}, true, true, true},
        {{0, 3}, true, false, true},
        {{}, false, false, false},
    };
    for (const Case& c : cases) {
        shown.select(c.selection);
        EXPECT_EQ(shown.view.deleteSelectedAction()->isEnabled(), c.canDelete) << c.selection.size();
        EXPECT_EQ(shown.view.enableSelectedAction()->isEnabled(), c.canEnable) << c.selection.size();
        EXPECT_EQ(shown.view.disableSelectedAction()->isEnabled(), c.canDisable) << c.selection.size();
    }
    EXPECT_EQ(shown.view.enableAction(), shown.view.enableSelectedAction());

    shown.select({1, 2});
    shown.view.enableSelectedAction()->trigger();
    EXPECT_EQ(statesOf(*shown.list.files), QString("EEEE"));
    shown.view.disableOddImagesAction()->trigger();
    EXPECT_EQ(statesOf(*shown.list.files), QString("DEDE"));
    shown.view.reverseAction()->trigger();
    EXPECT_EQ(namesOf(*shown.list.files), QString("SRQP"));
    shown.view.deleteSelectedAction()->trigger();
    EXPECT_EQ(namesOf(*shown.list.files), QString("SP"));
    shown.view.deleteAllAction()->trigger();
    EXPECT_EQ(shown.list.model.rowCount(), 0);
}

TEST(ThumbListViewTest, HoverReportsTheItemUnderTheMouse) {
    ShownThumbList shown("PQR");
    QSignalSpy hover(&shown.view, &AbstractImageListView::mouseHoverIndexChanged);
    QTest::mouseMove(shown.view.viewport(), shown.centreOf(1));
    ASSERT_TRUE_WITHIN(!hover.isEmpty() && hover.last().at(0).value<QModelIndex>().row() == 1, 10000);
    QTest::mouseMove(shown.view.viewport(), QPoint(500, 40));
    ASSERT_TRUE_WITHIN(!hover.last().at(0).value<QModelIndex>().isValid(), 10000);
}

// The window counts the selected images from selectionChanged: when another project's list takes
// the place of the old one, the old selection must be reported as gone, not silently dropped.
TEST(ThumbListViewTest, ReplacingTheListReportsTheSelectionAsGone) {
    struct Case {
        const char* newNames;
    };
    const Case cases[] = {{""}, {"XYZ"}};
    for (const Case& c : cases) {
        ShownThumbList shown("PQRS");
        shown.select({1, 2});
        QSignalSpy selections(shown.view.selectionModel(), &QItemSelectionModel::selectionChanged);
        int lastReported = 2;
        QObject::connect(shown.view.selectionModel(), &QItemSelectionModel::selectionChanged, &shown.view,
                         [&] { lastReported = int(shown.view.selectionModel()->selectedIndexes().size()); });

        shown.list.model.setModel(makeFiles(c.newNames), {});

        EXPECT_GE(selections.count(), 1) << c.newNames;
        EXPECT_EQ(lastReported, 0) << c.newNames;
        EXPECT_TRUE(shown.view.selectionModel()->selectedIndexes().isEmpty()) << c.newNames;
    }
}

// The status line names the hovered file: once the items change under a still mouse, the name it
// last heard of belongs to another item (or to none) and must be withdrawn.
TEST(ThumbListViewTest, ChangingTheItemsUnderTheMouseWithdrawsTheHoveredItem) {
    struct Case {
        const char* what;
        std::function<void(ThumbnailedList&)> change;
    };
    const Case cases[] = {
        {"remove", [](ThumbnailedList& list) { list.model.removeRows({1}); }},
        {"move", [](ThumbnailedList& list) { list.model.moveRowsBefore({2}, 0); }},
        {"reverse", [](ThumbnailedList& list) { list.model.reverse(); }},
        {"replace", [](ThumbnailedList& list) { list.model.setModel(makeFiles("XY"), {}); }},
    };
    for (const Case& c : cases) {
        ShownThumbList shown("PQR");
        QSignalSpy hover(&shown.view, &AbstractImageListView::mouseHoverIndexChanged);
        // The previous case left the pointer on the same spot: a move there would be no move.
        QTest::mouseMove(shown.view.viewport(), QPoint(500, 40));
        QTest::mouseMove(shown.view.viewport(), shown.centreOf(1));
        ASSERT_TRUE_WITHIN(!hover.isEmpty() && hover.last().at(0).value<QModelIndex>().row() == 1, 10000)
            << c.what;
        hover.clear();
        c.change(shown.list);
        ASSERT_FALSE(hover.isEmpty()) << c.what;
        EXPECT_FALSE(hover.last().at(0).value<QModelIndex>().isValid()) << c.what;
    }
}

// The selection stays while its images are enabled or disabled (from the menu, the other list or
// a sequence operation): the actions must follow the images' new states, or "Enable selected
// images" stays greyed over an image that was just disabled.
TEST(ThumbListViewTest, SelectionActionsFollowStateChangesOfTheSelectedImages) {
    struct Case {
        const char* what;
        QString states;
        QList<int> selection;
        std::function<void(ShownThumbList&)> change;
        bool canEnable, canDisable;
    };
    const Case cases[] = {
        {"disable selected", "EEE", {0}, [](ShownThumbList& s) { s.view.disableSelectedAction()->trigger(); }, true, false},
        {"enable selected", "DDE", {0, 1}, [](ShownThumbList& s) { s.view.enableSelectedAction()->trigger(); }, false, true},
        {"disable all", "EEE", {1}, [](ShownThumbList& s) { s.view.disableAllAction()->trigger(); }, true, false},
        {"from elsewhere", "EEE", {2}, [](ShownThumbList& s) { s.list.files->item(2)->setEnabled(false); }, true, false},
    };
    for (const Case& c : cases) {
        ShownThumbList shown("PQR", c.states);
        shown.select(c.selection);
        c.change(shown);
        EXPECT_TRUE(shown.view.deleteSelectedAction()->isEnabled()) << c.what;
        EXPECT_EQ(shown.view.enableSelectedAction()->isEnabled(), c.canEnable) << c.what;
        EXPECT_EQ(shown.view.disableSelectedAction()->isEnabled(), c.canDisable) << c.what;
    }
}

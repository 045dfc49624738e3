// The item model over the source images: forwarding of list changes and the sequence
// operations of the lists.
#include "ImageListTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// A model without image jobs, bound to the files given.
struct BoundModel {
    // The no-job factory has to be installed before setModel, because binding is what starts the
    // image jobs.
    explicit BoundModel(const QString& names, const QString& states = QString())
        : files(makeFiles(names, states)) {
        model.setImagesGeneratorFactory(std::make_unique<NoJobsFactory>());
        model.setModel(files, {});
    }
    ImageListViewModel model{1};
    std::shared_ptr<FilesData> files;
};

} // namespace

// Each bulk operation must produce the expected enabled pattern and emit one change per flag that
// actually flips, and none when nothing flips.
TEST(ImageListViewModelTest, EnablePatterns) {
    enum Operation { Odd, Even, Extend, Trim, EnableAll, DisableAll };
    struct Case {
        Operation operation;
        const char* before;
        const char* after;
    };
    // For example, Odd turns EEEEE into DEDED (rows 0, 2 and 4 disabled), Even turns it into
    // EDEDE, and Trim turns EEEE into DEED.
    const Case cases[] = {
        {Odd, "EEEEE", "DEDED"},    {Odd, "EDEEE", "DDEDE"},    {Odd, "DDDD", "DDDD"},
        {Even, "EEEEE", "EDEDE"},   {Even, "DDDD", "DDDD"},     {Even, "EDEEE", "EDDED"},
        {Extend, "DDEDD", "DEEED"}, {Extend, "DDDD", "DEED"},   {Extend, "EDDDD", "EDEDD"},
        {Extend, "EEEE", "EEEE"},   {Extend, "D", "E"},         {Extend, "EDDDE", "EDEDE"},
        {Trim, "EEEEE", "DEEED"},   {Trim, "DEEED", "DDEDD"},   {Trim, "DDEDD", "DDDDD"},
        {Trim, "DDDDD", "DDDDD"},   {Trim, "DEDDE", "DEDDD"},   {Trim, "EEEE", "DEED"},
        {EnableAll, "DEDD", "EEEE"}, {DisableAll, "EDEE", "DDDD"},
    };
    for (const Case& c : cases) {
        // The names are cut to the length of the pattern, so each letter gets exactly one state.
        BoundModel bound(QString("ABCDEFGH").left(int(strlen(c.before))), c.before);
        QSignalSpy changes(&bound.model, &QAbstractItemModel::dataChanged);
        switch (c.operation) {
        case Odd: bound.model.disableOddImages(); break;
        case Even: bound.model.disableEvenImages(); break;
        case Extend: bound.model.extend(); break;
        case Trim: bound.model.trim(); break;
        case EnableAll: bound.model.enableAll(true); break;
        case DisableAll: bound.model.enableAll(false); break;
        }
        EXPECT_EQ(statesOf(*bound.files), QString(c.after)) << int(c.operation) << " on " << c.before;
        // Each changed flag reaches the views as one change of role 259 on its row.
        int flipped = 0;
        // Counts the positions where before and after differ: Odd on EEEEE flips 3 flags, so 3
        // changes are expected; DDDD flips none.
        for (int i = 0; i < int(strlen(c.before)); ++i)
            flipped += c.before[i] != c.after[i];
        ASSERT_EQ(changes.count(), flipped) << c.before;
        for (const auto& change : changes)
            EXPECT_EQ(change.at(2).value<QList<int>>(), QList<int>{FileData::EnabledRole});
    }
}

TEST(ImageListViewModelTest, MoveRowsBeforeGathersTheRowsBeforeTheTarget) {
    struct Case {
        QList<int> rows;
        int target;
        const char* after;
        int moves;
    };
    // On PQRSTU, {4, 5} before row 1 gives PTUQRS with 2 moves. {1, 3} before 3 moves only Q,
    // because S is the target itself. {5, 0} still puts P before U, so the rows keep list order
    // whatever order they are given in.
    const Case cases[] = {
        {{4, 5}, 1, "PTUQRS", 2}, {{0, 4}, 2, "QPTRSU", 2}, {{1, 3}, 3, "PRQSTU", 1},
        {{3, 5}, 3, "PQRSUT", 1}, {{0}, 6, "QRSTUP", 1},    {{1}, 2, "PQRSTU", 0},
        {{2}, 2, "PQRSTU", 0},    {{5, 0}, 3, "QRPUST", 2}, {{0, 1, 2}, 6, "STUPQR", 3},
        {{5}, 0, "UPQRST", 1},
    };
    for (const Case& c : cases) {
        BoundModel bound("PQRSTU");
        QSignalSpy moves(&bound.model, &QAbstractItemModel::rowsMoved);
        // Save requests are only checked when nothing moves: a call that changes nothing must not
        // ask for a save.
        QSignalSpy saves(bound.files.get(), &FilesData::saveRequest);
        // Persistent indexes follow their items through the moves.
        QList<QPersistentModelIndex> held;
        // Each held index must still show its original letter afterwards, which proves every move
        // was announced to the model.
        for (int row = 0; row < 6; ++row)
            held.append(QPersistentModelIndex(bound.model.index(row, 0)));
        bound.model.moveRowsBefore(c.rows, c.target);
        EXPECT_EQ(namesOf(*bound.files), QString(c.after)) << c.target;
        EXPECT_EQ(moves.count(), c.moves) << c.target;
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(bound.model.data(held[row]).toString(), QString("PQRSTU").mid(row, 1));
        if (c.moves == 0) {
            EXPECT_EQ(saves.count(), 0);
        }
    }
}

TEST(ImageListViewModelTest, RemoveRowsInOneRunOrOneByOne) {
    struct Case {
        QList<int> rows;
        QList<std::pair<int, int>> removals;
        const char* after;
    };
    // Adjacent rows go as one range ({4, 2, 3} gives 2–4); scattered rows are removed one by one
    // from the highest down ({5, 0, 3} gives 5, 3, 0), so lower row numbers stay valid; an empty
    // list emits nothing.
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5}, {{0, 5}}, ""},
        {{4, 2, 3}, {{2, 4}}, "PQU"},
        {{1, 4}, {{4, 4}, {1, 1}}, "PRSU"},
        {{5, 0, 3}, {{5, 5}, {3, 3}, {0, 0}}, "QRT"},
        {{}, {}, "PQRSTU"},
    };
    for (const Case& c : cases) {
        BoundModel bound("PQRSTU");
        QSignalSpy removals(&bound.model, &QAbstractItemModel::rowsAboutToBeRemoved);
        bound.model.removeRows(c.rows);
        EXPECT_EQ(namesOf(*bound.files), QString(c.after));
        ASSERT_EQ(removals.count(), c.removals.size()) << c.after;
        for (int i = 0; i < removals.count(); ++i) {
            EXPECT_EQ(removals.at(i).at(1).toInt(), c.removals[i].first);
            EXPECT_EQ(removals.at(i).at(2).toInt(), c.removals[i].second);
        }
        EXPECT_EQ(bound.model.rowCount(), int(strlen(c.after)));
    }
}

// A zero count succeeds without a signal, and a call with an item as its parent still removes rows
// 1–2 of the flat list, leaving PS.
TEST(ImageListViewModelTest, RemoveRowsByCountAlwaysSucceeds) {
    BoundModel bound("PQRS");
    QSignalSpy removals(&bound.model, &QAbstractItemModel::rowsRemoved);
    EXPECT_TRUE(bound.model.removeRows(1, 0));
    EXPECT_EQ(removals.count(), 0);
    EXPECT_TRUE(bound.model.removeRows(1, 2, bound.model.index(0, 0)));
    EXPECT_EQ(namesOf(*bound.files), QString("PS"));
    EXPECT_EQ(removals.count(), 1);
}

// Reversing is announced as a single layout change rather than a reset, so persistent indexes
// follow their items: P moves from row 0 to 2 and Q stays at 1.
TEST(ImageListViewModelTest, ReverseMovesPersistentIndexes) {
    BoundModel bound("PQR");
    QPersistentModelIndex first(bound.model.index(0, 0));
    QPersistentModelIndex middle(bound.model.index(1, 0));
    QSignalSpy layouts(&bound.model, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&bound.model, &QAbstractItemModel::modelReset);
    bound.model.reverse();
    EXPECT_EQ(namesOf(*bound.files), QString("RQP"));
    EXPECT_EQ(first.row(), 2);
    EXPECT_EQ(middle.row(), 1);
    EXPECT_EQ(bound.model.data(first).toString(), QString("P"));
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST(ImageListViewModelTest, ForwardsTheListsOwnEdits) {
    BoundModel bound("PQ");
    QSignalSpy inserted(&bound.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&bound.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&bound.model, &QAbstractItemModel::dataChanged);

    // An append made directly on the list must reach the views as an insertion at the new last
    // row, 2.
    auto file = std::make_shared<FileData>();
    file->setFileName("R");
    bound.files->append(file);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
    EXPECT_EQ(bound.model.data(bound.model.index(2, 0)).toString(), QString("R"));

    // (The new row's loading placeholder is announced on row 2; only row 1 matters here.)
    changed.clear();
    bound.files->item(1)->setEnabled(false);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{FileData::EnabledRole});

    // A removal on the list is forwarded; clearing the model removes once, and clearing it again
    // while empty emits nothing.
    bound.files->remove(0);
    ASSERT_EQ(removed.count(), 1);
    bound.model.clear();
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(bound.model.rowCount(), 0);
    bound.model.clear();
    EXPECT_EQ(removed.count(), 2);

    // insertItem announces its row once, not again through the list.
    auto copy = std::make_shared<FileData>(*file);
    // Inserting through the model is announced once, and afterwards the copy's id differs from the
    // original's.
    bound.model.insertItem(0, copy);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(bound.model.rowCount(), 1);
    EXPECT_NE(copy->id(), file->id());
}

TEST(ImageListViewModelTest, InvalidIndexesAndRoles) {
    BoundModel bound("PQ");
    // An invalid index still yields a non-null item with an empty path, its own id and no owning
    // list.
    const auto empty = bound.model.itemFromIndex(QModelIndex());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->filePath().isEmpty());
    for (const auto& file : *bound.files)
        EXPECT_NE(file->id(), empty->id());
    EXPECT_EQ(empty->owningList(), nullptr);

    const QModelIndex first = bound.model.index(0, 0);
    EXPECT_EQ(bound.model.data(first).toString(), QString("P"));
    // Tooltips are off until setToolTipEnabled; then they show the file name.
    EXPECT_FALSE(bound.model.data(first, Qt::ToolTipRole).isValid());
    bound.model.setToolTipEnabled(true);
    EXPECT_EQ(bound.model.data(first, Qt::ToolTipRole).toString(), QString("P"));
    EXPECT_FALSE(bound.model.data(first, Qt::DecorationRole).isValid());
    EXPECT_FALSE(bound.model.data(QModelIndex()).isValid());
    EXPECT_EQ(bound.model.rowCount(first), 0);

    // Only the root accepts drops, so items are dragged between rows and never onto one another;
    // edits and plain row insertion are refused.
    EXPECT_EQ(bound.model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
    EXPECT_TRUE(bound.model.flags(first).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_FALSE(bound.model.flags(first).testFlag(Qt::ItemIsDropEnabled));
    EXPECT_FALSE(bound.model.setData(first, "x"));
    EXPECT_FALSE(bound.model.insertRows(0, 1));
}

TEST(ImageListViewModelTest, ASecondListReplacesTheFirst) {
    BoundModel bound("PQ");
    auto second = makeFiles("XYZ");
    QSignalSpy resets(&bound.model, &QAbstractItemModel::modelReset);
    // Rebinding resets the model once and follows only the new list; edits to the old list reach
    // no view.
    bound.model.setModel(second, {});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(bound.model.rowCount(), 3);

    QSignalSpy inserted(&bound.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&bound.model, &QAbstractItemModel::dataChanged);
    bound.files->item(0)->setEnabled(false);
    bound.files->append(std::make_shared<FileData>());
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    second->item(0)->setEnabled(false);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ImageListViewModelTest, PriorityOrderStartsInTheMiddleOfWhatIsVisible) {
    struct Case {
        int count;
        QList<int> visible;
        QList<int> order;
    };
    // In these cases the start is the visible row at position size/2, clamped into the list (5 of
    // 3–6, 2 of 1–3, and 4 for {8, 9} among 5 rows); then it alternates lower and higher; no
    // visible rows start at 0, and counts 0 and -1 give nothing.
    const Case cases[] = {
        {10, {3, 4, 5, 6}, {5, 4, 6, 3, 7, 2, 8, 1, 9, 0}},
        {5, {8, 9}, {4, 3, 2, 1, 0}},
        {3, {0}, {0, 1, 2}},
        {4, {}, {0, 1, 2, 3}},
        {0, {2}, {}},
        {3, {-2}, {0, 1, 2}},
        {6, {1, 2, 3}, {2, 1, 3, 0, 4, 5}},
        {-1, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageListViewModel::calculatePriorityOrder(c.count, c.visible), c.order) << c.count;
}

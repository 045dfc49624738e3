// The thumbnail items: size, placement, the button zones and what a click on each does,
// the disabled look and the hover, selection and focus looks.
#include "ImageListTestSupport.h"

#include "tavrimond/gui/imagelist/ThumbDelegate.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// Shows a thumbnail view 700 pixels wide at its hinted height and waits for exposure, so
// `visualRect` gives the real item positions in viewport coordinates, the same coordinates
// `QTest::mouseClick` on the viewport uses.
struct ShownList {
    explicit ShownList(const QString& names, const QString& states = QString()) : list(names, states) {
        view.setModel(&list.model);
        view.resize(700, view.sizeHint().height());
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    QRect itemRect(int row) const { return view.visualRect(list.model.index(row, 0)); }
    ThumbnailedList list;
    ThumbListView view;
};

// Paints one item with the given state into an image of the item's size.
QImage paintItem(const AbstractDelegate& delegate, const QModelIndex& index, QStyle::State state,
                 const QSize& size = QSize(90, 90)) {
    // Filling with transparent makes every unpainted pixel alpha 0, which the plain-background
    // check below relies on.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Only rect, state and palette are set. The palette is the application's, so the colours match
    // those a view would pass.
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = state;
    option.palette = QApplication::palette();
    delegate.paint(&painter, option, index);
    return image;
}

} // namespace

// A delegate with text off is always 90x90, whatever the option or index. With text on, the height
// grows by 5 plus the rounded line height of the application font, for example 95 + lround(height
// of a 17-pixel font).
TEST(ThumbDelegateTest, EveryItemHasTheSameSize) {
    AbstractDelegate delegate;
    EXPECT_EQ(delegate.sizeHint(), QSize(90, 90));
    EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(90, 90));
    const QFont previous = QApplication::font();
    QFont font = previous;
    font.setPixelSize(17);
    QApplication::setFont(font);
    delegate.setTextEnabled(true);
    EXPECT_EQ(delegate.sizeHint(), QSize(90, 95 + int(std::lround(QFontMetricsF(font).height()))));
    // Restores the application font so later tests lay out with the usual metrics.
    QApplication::setFont(previous);
}

// The pixmap is centred in the item's top 90x90 square. An 80x60 pixmap gets x = (90-80)/2 = 5 and
// y = (90-60)/2 = 15, even on an item 112 pixels tall. The item at (10,20) with a 40x20 pixmap
// gives (10+25, 20+35) = (35,55).
TEST(ThumbDelegateTest, ThumbnailIsCentredInTheItemSquare) {
    struct Case {
        QRect item;
        QSize pixmap;
        QPoint expected;
    };
    const Case cases[] = {
        {{0, 0, 90, 90}, {80, 60}, {5, 15}},   {{90, 0, 90, 90}, {60, 80}, {105, 5}},
        {{0, 0, 90, 112}, {80, 60}, {5, 15}},  {{0, 0, 90, 90}, {80, 80}, {5, 5}},
        {{10, 20, 90, 90}, {40, 20}, {35, 55}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbstractDelegate::thumbnailPosition(c.item, c.pixmap), c.expected);
}

// With inner (5,5,80,80), each button is a 22-pixel square (5..26 or 62..83) in a corner of the
// image. On a square item the OUTER alignments match the inner ones, and an unknown alignment
// value returns the outer rect unchanged.
TEST(ThumbDelegateTest, ButtonSquaresFollowTheAlignmentTable) {
    AbstractThumbDelegate delegate;
    const QRect outer(0, 0, 90, 90);
    const QRect inner(5, 5, 80, 80);
    using A = AbstractThumbDelegate;
    struct Case {
        A::Alignment alignment;
        QRect expected;
    };
    const Case cases[] = {
        {A::TOP_LEFT, QRect(QPoint(5, 5), QPoint(26, 26))},
        {A::TOP_RIGHT, QRect(QPoint(62, 5), QPoint(83, 26))},
        {A::BOTTOM_LEFT, QRect(QPoint(5, 62), QPoint(26, 83))},
        {A::BOTTOM_RIGHT, QRect(QPoint(62, 62), QPoint(83, 83))},
        {A::OUTER_TOP_LEFT, QRect(QPoint(5, 5), QPoint(26, 26))},
        {A::OUTER_TOP_RIGHT, QRect(QPoint(62, 5), QPoint(83, 26))},
        {A::OUTER_BOTTOM_LEFT, QRect(QPoint(5, 62), QPoint(26, 83))},
        {A::OUTER_BOTTOM_RIGHT, QRect(QPoint(62, 62), QPoint(83, 83))},
        {static_cast<A::Alignment>(9), outer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(delegate.rect(outer, inner, c.alignment), c.expected) << int(c.alignment);
    // On a taller item the outer bottom squares follow the item, not the image.
    EXPECT_EQ(delegate.rect(QRect(0, 0, 90, 112), inner, A::OUTER_BOTTOM_RIGHT), QRect(QPoint(62, 84), QPoint(83, 105)));
}

// The top-left square (5..26 from the table) is the eye button. A click inside it flips the
// image's enabled state but leaves the current row at 0 and row 2 unselected.
TEST(ThumbDelegateTest, EyeButtonTogglesWithoutTouchingSelectionOrCurrent) {
    ShownList shown("PQRS");
    shown.view.setCurrentIndex(shown.list.model.index(0, 0));
    const QPoint eye = shown.itemRect(2).topLeft() + QPoint(15, 15);
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, eye);
    EXPECT_EQ(statesOf(*shown.list.files), QString("EEDE"));
    EXPECT_EQ(shown.view.currentIndex().row(), 0);
    EXPECT_FALSE(shown.view.selectionModel()->isSelected(shown.list.model.index(2, 0)));
    // The edge of the square counts; a click just outside it is an ordinary click.
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, shown.itemRect(2).topLeft() + QPoint(26, 26));
    EXPECT_EQ(statesOf(*shown.list.files), QString("EEEE"));
    // (27,40) lies just outside the square: no toggle, and the click makes row 2 current as any
    // click would.
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, shown.itemRect(2).topLeft() + QPoint(27, 40));
    EXPECT_EQ(statesOf(*shown.list.files), QString("EEEE"));
    EXPECT_EQ(shown.view.currentIndex().row(), 2);
}

// (72,15) falls in the top-right square. The copy is inserted right after the pressed item, with a
// new id but the same thumbnail, enabled state and path.
TEST(ThumbDelegateTest, DuplicateButtonInsertsACopyAfterTheItem) {
    ShownList shown("PQRS", "EEED");
    const QPoint duplicate = shown.itemRect(3).topLeft() + QPoint(72, 15);
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, duplicate);
    ASSERT_EQ(shown.list.model.rowCount(), 5);
    EXPECT_EQ(namesOf(*shown.list.files), QString("PQRSS"));
    const auto original = shown.list.files->item(3);
    const auto copy = shown.list.files->item(4);
    EXPECT_NE(copy->id(), original->id());
    EXPECT_EQ(copy->thumbnail(), original->thumbnail());
    EXPECT_EQ(copy->isEnabled(), original->isEnabled());
    EXPECT_EQ(copy->filePath(), original->filePath());
    // A change of the copy lands on the copy's row.
    QSignalSpy changes(&shown.list.model, &QAbstractItemModel::dataChanged);
    // The copy is a separate item: its change reports row 4, and the original stays disabled.
    copy->setEnabled(true);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QModelIndex>().row(), 4);
    EXPECT_FALSE(original->isEnabled());
}

TEST(ThumbDelegateTest, DeleteButtonAsksThenRemovesThePressedItem) {
    ShownList shown("PQRS");
    // (72,72) falls in the bottom-right square.
    const auto deleteButton = [&](int row) { return shown.itemRect(row).topLeft() + QPoint(72, 72); };

    bool asked = false;
    // Answering No still shows the question but keeps every item.
    answerNextMessageBox(QMessageBox::No, {}, &asked);
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, deleteButton(2));
    EXPECT_TRUE(asked);
    EXPECT_EQ(namesOf(*shown.list.files), QString("PQRS"));
    // The press on the delete button made the item current and selected.
    EXPECT_EQ(shown.view.currentIndex().row(), 2);

    asked = false;
    answerNextMessageBox(QMessageBox::Yes, {}, &asked);
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, deleteButton(2));
    EXPECT_TRUE(asked);
    EXPECT_EQ(namesOf(*shown.list.files), QString("PQS"));

    // The list changes while the question is open: the item pressed on goes, not its old row.
    answerNextMessageBox(QMessageBox::Yes, [&] { shown.list.model.removeRows({0}); });
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, deleteButton(1));
    EXPECT_EQ(namesOf(*shown.list.files), QString("S"));
}

TEST(ThumbDelegateTest, ButtonsOnlyOnTheHoveredItemAndLooksByState) {
    ThumbnailedList list("PQ", "ED");
    ThumbListView view;
    view.setModel(&list.model);
    ThumbDelegate delegate(&view);
    const QModelIndex first = list.model.index(0, 0);
    // Puts a magenta 18x18 pixmap in the cache under the eye icon's key, so the button can be
    // recognised by colour. The entry is removed after the focus check so later tests see the
    // normal icon.
    QPixmapCache::insert(AbstractThumbDelegate::DISABLE_ACTION_ICON_NAME, [] {
        QPixmap p(18, 18);
        p.fill(Qt::magenta);
        return p;
    }());

    const QImage plain = paintItem(delegate, first, QStyle::State_Enabled);
    const QImage hovered = paintItem(delegate, first, QStyle::State_Enabled | QStyle::State_MouseOver);
    const QImage selected = paintItem(delegate, first, QStyle::State_Enabled | QStyle::State_Selected);
    const QImage both =
        paintItem(delegate, first, QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_MouseOver);
    // Backgrounds, seen in the item's corner outside the thumbnail.
    EXPECT_EQ(plain.pixelColor(2, 88).alpha(), 0);
    EXPECT_EQ(hovered.pixelColor(2, 88), QColor("#dcdcdc"));
    EXPECT_EQ(selected.pixelColor(2, 88), QColor("#a8a8a8"));
    // When the item is both selected and hovered, the hover background wins.
    EXPECT_EQ(both.pixelColor(2, 88), QColor("#dcdcdc"));
    // The eye button of an enabled image (its cached pixmap) only on the hovered item.
    EXPECT_EQ(hovered.pixelColor(10, 10), QColor(Qt::magenta));
    EXPECT_NE(plain.pixelColor(10, 10), QColor(Qt::magenta));
    EXPECT_NE(selected.pixelColor(10, 10), QColor(Qt::magenta));
    // Focus frame.
    const QImage focused = paintItem(delegate, first, QStyle::State_Enabled | QStyle::State_HasFocus);
    // The focus frame shows at the item's left edge, at (1,45).
    EXPECT_EQ(focused.pixelColor(1, 45), QColor("#555753"));
    QPixmapCache::remove(AbstractThumbDelegate::DISABLE_ACTION_ICON_NAME);

    // The disabled image is veiled and crossed by a white X.
    const QImage disabled = paintItem(delegate, list.model.index(1, 0), QStyle::State_Enabled);
    const QImage enabledLook = paintItem(delegate, first, QStyle::State_Enabled);
    // (45,45) is the item's centre, where the arms of the white X cross.
    EXPECT_GT(disabled.pixelColor(45, 45).lightness(), 240);
    EXPECT_GT(disabled.pixelColor(20, 60).lightness(), enabledLook.pixelColor(20, 60).lightness());
    // Images are saved only when TAVRIMOND_SHOTS names a folder.
    if (const QString folder = qEnvironmentVariable("TAVRIMOND_SHOTS"); !folder.isEmpty()) {
        hovered.save(folder + "/thumb-item-hovered.png");
        disabled.save(folder + "/thumb-item-disabled.png");
    }
}

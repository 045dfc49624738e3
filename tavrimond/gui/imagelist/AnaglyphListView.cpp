// Anaglyph pair chooser.
#include "tavrimond/gui/imagelist/AnaglyphListView.h"

#include "tavrimond/gui/imagelist/AnaglyphDelegate.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/widgets/ListViewTooltip.h"

#include <QMouseEvent>

namespace tavrimond {

namespace {
// These match the delegate's strong tints and serve as the scroll-bar marks of the two choices.
const QColor LEFT_MARK(0, 255, 255, 192);
const QColor RIGHT_MARK(255, 0, 0, 192);
} // namespace

AnaglyphListView::AnaglyphListView(QWidget* parent) : AbstractImageListView(parent) {
    // setDragEnabled(false) below overrides the base class, so no drag starts in this list. Mouse
    // tracking makes mouseMoveEvent run without a pressed button, which drives the hover tint.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Free);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    setMouseTracking(true);
    setItemDelegate(new AnaglyphDelegate(this, this));
    setDragEnabled(false);
    viewport()->installEventFilter(new ListViewTooltip(this));
}

AnaglyphListView::~AnaglyphListView() = default;

void AnaglyphListView::setModel(ImageListViewModel* model) {
    // The base setModel is called before these connections are made. Its slots on rowsRemoved and
    // layoutChanged therefore run before reportShiftedChoices.
    for (const QMetaObject::Connection& connection : shiftConnections)
        disconnect(connection);
    shiftConnections.clear();
    AbstractImageListView::setModel(model);
    if (model) {
        // After every change of rows the listeners learn the rows the choices now stand at.
        shiftConnections = {
            connect(model, &QAbstractItemModel::rowsRemoved, this, &AnaglyphListView::reportShiftedChoices),
            connect(model, &QAbstractItemModel::rowsInserted, this, &AnaglyphListView::reportShiftedChoices),
            connect(model, &QAbstractItemModel::rowsMoved, this, &AnaglyphListView::reportShiftedChoices),
            connect(model, &QAbstractItemModel::layoutChanged, this, &AnaglyphListView::reportShiftedChoices),
        };
    }
    // A model with rows starts with both choices on row 0, and both are reported.
    if (model && model->rowCount() > 0) {
        const QModelIndex first = model->index(0, 0);
        m_leftIndex = first;
        m_rightIndex = first;
        updateScrollbarsHighlight();
        emitLeftIndexChanged(first);
        emitRightIndexChanged(first);
    }
}

bool AnaglyphListView::isLeftIndex(const QModelIndex& index) const {
    return m_leftIndex == index;
}

bool AnaglyphListView::isRightIndex(const QModelIndex& index) const {
    return m_rightIndex == index;
}

bool AnaglyphListView::isLeftIndexMouseOver(const QModelIndex& index) const {
    return mouseOverIndex == index && mouseOverSide == LEFT_SIDE;
}

bool AnaglyphListView::isRightIndexMouseOver(const QModelIndex& index) const {
    return mouseOverIndex == index && mouseOverSide == RIGHT_SIDE;
}

void AnaglyphListView::emitLeftIndexChanged(const QModelIndex& current) {
    // The reported rows record what listeners last heard. reportShiftedChoices compares the
    // current rows against them.
    reportedLeftRow = current.isValid() ? current.row() : -1;
    emit leftIndexChanged(current);
}

void AnaglyphListView::emitRightIndexChanged(const QModelIndex& current) {
    reportedRightRow = current.isValid() ? current.row() : -1;
    emit rightIndexChanged(current);
}

AnaglyphListView::Side AnaglyphListView::sideAt(const QPoint& p) const {
    // The middle counts as left: with an item at left 90 and width 90, p.x 135 gives 45 > 45,
    // false, so LEFT, while 136 gives RIGHT.
    const QRect rect = visualRect(indexAt(p));
    return (p.x() - rect.left() > rect.width() / 2) ? RIGHT_SIDE : LEFT_SIDE;
}

void AnaglyphListView::choose(Side side, const QModelIndex& index) {
    QPersistentModelIndex& chosen = side == LEFT_SIDE ? m_leftIndex : m_rightIndex;
    // Choosing the index already held emits nothing. The scroll-bar marks are redrawn before the
    // signal goes out.
    if (chosen == index)
        return;
    chosen = index;
    updateScrollbarsHighlight();
    if (side == LEFT_SIDE)
        emitLeftIndexChanged(chosen);
    else
        emitRightIndexChanged(chosen);
}

void AnaglyphListView::setLeftIndex(const QModelIndex& index) {
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return;
    choose(LEFT_SIDE, index);
}

void AnaglyphListView::setRightIndex(const QModelIndex& index) {
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return;
    choose(RIGHT_SIDE, index);
}

void AnaglyphListView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QModelIndex index = indexAt(p);
    const Side side = sideAt(p);
    lastPressSide = side;
    // A press outside any item passes an invalid index, which clears that side's choice and
    // reports row -1. lastPressSide is kept for currentChanged.
    choose(side, index);
    viewport()->update();
    QAbstractItemView::mousePressEvent(event);
}

void AnaglyphListView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QModelIndex index = indexAt(p);
    const Side side = sideAt(p);
    // Only the stored hover state is updated here. The base call then emits
    // mouseHoverIndexChanged.
    if (index != mouseOverIndex || side != mouseOverSide) {
        mouseOverIndex = index;
        mouseOverSide = side;
    }
    viewport()->update();
    AbstractImageListView::mouseMoveEvent(event);
}

void AnaglyphListView::leaveEvent(QEvent* event) {
    // Leaving the view clears the hover tint.
    mouseOverIndex = QModelIndex();
    mouseOverSide = NO_SIDE;
    viewport()->update();
    AbstractImageListView::leaveEvent(event);
}

void AnaglyphListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    const QAbstractItemModel* list = QListView::model();
    if (list && list->rowCount() > 0) {
        // A side without a choice, for example when rows arrive in an empty list, takes row 0.
        // choose reports it at once, so the later reportShiftedChoices finds nothing new.
        if (!m_leftIndex.isValid())
            choose(LEFT_SIDE, list->index(0, 0));
        if (!m_rightIndex.isValid())
            choose(RIGHT_SIDE, list->index(0, 0));
    }
    AbstractImageListView::rowsInserted(parent, start, end);
}

void AnaglyphListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    const QAbstractItemModel* list = QListView::model();
    if (list) {
        // A choice in the removed block moves to the row after it, or before it at the end of
        // the list. It is reported once the rows are gone (reportShiftedChoices), with the row
        // it then has: a row number given out now would be stale a moment later.
        const int replacement = (end == list->rowCount() - 1) ? start - 1 : end + 1;
        for (QPersistentModelIndex* chosen : {&m_leftIndex, &m_rightIndex}) {
            if (chosen->isValid() && chosen->row() >= start && chosen->row() <= end) {
                *chosen = replacement >= 0 ? QPersistentModelIndex(list->index(replacement, 0))
                                           : QPersistentModelIndex();
                // Forces a report even if the row number ends up the same.
                (chosen == &m_leftIndex ? reportedLeftRow : reportedRightRow) = -2;
            }
        }
    }
    AbstractImageListView::rowsAboutToBeRemoved(parent, start, end);
}

void AnaglyphListView::reportShiftedChoices() {
    // Persistent indexes follow inserts and moves. For example, inserting a row before a left
    // choice on row 2 moves it to row 3, which differs from the reported 2 and is emitted.
    const int leftRow = m_leftIndex.isValid() ? m_leftIndex.row() : -1;
    const int rightRow = m_rightIndex.isValid() ? m_rightIndex.row() : -1;
    const bool leftMoved = leftRow != reportedLeftRow;
    const bool rightMoved = rightRow != reportedRightRow;
    if (leftMoved || rightMoved)
        updateScrollbarsHighlight();
    if (leftMoved)
        emitLeftIndexChanged(m_leftIndex);
    if (rightMoved)
        emitRightIndexChanged(m_rightIndex);
}

void AnaglyphListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Keyboard navigation and clicks change the current index. The new current item goes to the
    // side of the last press.
    if (!current.isValid())
        return;
    if (lastPressSide == RIGHT_SIDE)
        choose(RIGHT_SIDE, current);
    else if (lastPressSide == LEFT_SIDE)
        choose(LEFT_SIDE, current);
    AbstractImageListView::currentChanged(current, previous);
}

void AnaglyphListView::updateScrollbarsHighlight() {
    MarkedScrollBar* bar = horizontalScrollBar();
    bar->resetHighlights();
    const QAbstractItemModel* list = QListView::model();
    const int count = list ? list->rowCount() : 0;
    if (count > 0) {
        // The 64-bit product keeps maximum * row from overflowing. Example with range 0..900 and
        // 10 rows: row 3 maps to 270. When both choices are on the same row, the two marks share a
        // value.
        const auto valueOf = [&](int row) { return int(bar->minimum() + qint64(bar->maximum()) * row / count); };
        if (m_leftIndex.isValid())
            bar->addHighlight(valueOf(m_leftIndex.row()), LEFT_MARK);
        if (m_rightIndex.isValid())
            bar->addHighlight(valueOf(m_rightIndex.row()), RIGHT_MARK);
    }
    bar->repaint();
}

} // namespace tavrimond

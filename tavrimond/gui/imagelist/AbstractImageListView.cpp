// One-row image list with sequence actions and reordering by drag and drop.
#include "tavrimond/gui/imagelist/AbstractImageListView.h"

#include "common/ImageUtils.h"
#include "tavrimond/gui/imagelist/AbstractDelegate.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

namespace tavrimond {

AbstractImageListView::AbstractImageListView(QWidget* parent) : QListView(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setMovement(QListView::Free);
    setDefaultDropAction(Qt::MoveAction);
    // Qt's own drop indicator is off because paintEvent draws a triangle at dropIndicatorX
    // instead.
    setDropIndicatorShown(false);
    setAcceptDrops(true);

    // The marked bars replace the standard ones. horizontalScrollBar() and verticalScrollBar()
    // return these pointers, so callers get the MarkedScrollBar type without a cast.
    m_horizontalBar = new MarkedScrollBar(Qt::Horizontal, this);
    setHorizontalScrollBar(m_horizontalBar);
    m_verticalBar = new MarkedScrollBar(Qt::Vertical, this);
    setVerticalScrollBar(m_verticalBar);

    // makeAction parents every action to the view, so the actions live as long as the view. The
    // panel's menus reach them through the accessors.
    m_reverseAction = makeAction("swap-sequence", tr("Reverse sequence"));
    m_trimAction = makeAction("trim-sequence", tr("Trim sequence"));
    m_extendAction = makeAction("extend-sequence", tr("Extend sequence"));
    m_enableSelectedAction = makeAction("eye", tr("Enable selected images"));
    m_enableAllAction = makeAction("eye", tr("Enable all images"));
    m_disableSelectedAction = makeAction("eye-barred", tr("Disable selected images"));
    m_disableAllAction = makeAction("eye-barred", tr("Disable all images"));
    m_deleteSelectedAction = makeAction("edit-delete-2", tr("Delete selected images"));
    m_deleteAllAction = makeAction("edit-delete-2", tr("Delete all images"));
    m_disableOddImagesAction = makeAction("eye-barred", tr("Disable odd images"));
    m_disableEvenImagesAction = makeAction("eye-barred", tr("Disable even images"));

    // The list operations need a model; each action asks for it when triggered.
    const auto onModel = [this](auto operation) {
        // Each wrapped operation runs only when model() returns an ImageListViewModel. A null
        // model, or a model of another type, makes the triggered action do nothing.
        return [this, operation] {
            if (ImageListViewModel* list = model())
                operation(list);
        };
    };
    connect(m_reverseAction, &QAction::triggered, this, onModel([](ImageListViewModel* m) { m->reverse(); }));
    connect(m_trimAction, &QAction::triggered, this, onModel([](ImageListViewModel* m) { m->trim(); }));
    connect(m_extendAction, &QAction::triggered, this, onModel([](ImageListViewModel* m) { m->extend(); }));
    // The "selected" actions go through the view's own methods, because they need its selection
    // model as well as the list.
    connect(m_enableSelectedAction, &QAction::triggered, this, [this] { enableSelectedItems(true); });
    connect(m_enableAllAction, &QAction::triggered, this, onModel([](ImageListViewModel* m) { m->enableAll(true); }));
    connect(m_disableSelectedAction, &QAction::triggered, this, [this] { enableSelectedItems(false); });
    connect(m_disableAllAction, &QAction::triggered, this,
            onModel([](ImageListViewModel* m) { m->enableAll(false); }));
    connect(m_deleteSelectedAction, &QAction::triggered, this, [this] { removeSelectedItems(); });
    connect(m_deleteAllAction, &QAction::triggered, this, onModel([](ImageListViewModel* m) { m->clear(); }));
    connect(m_disableOddImagesAction, &QAction::triggered, this,
            onModel([](ImageListViewModel* m) { m->disableOddImages(); }));
    connect(m_disableEvenImagesAction, &QAction::triggered, this,
            onModel([](ImageListViewModel* m) { m->disableEvenImages(); }));
}

AbstractImageListView::~AbstractImageListView() = default;

QAction* AbstractImageListView::makeAction(const QString& iconName, const QString& text) {
    return new QAction(QIcon::fromTheme(iconName), text, this);
}

// The connections from an earlier call are dropped first. Without that, a model swapped out would
// still drive this view, and setting the same model twice would double every slot call. A null
// model gets only the disconnects and the base call.
void AbstractImageListView::setModel(ImageListViewModel* model) {
    for (const QMetaObject::Connection& connection : modelConnections)
        disconnect(connection);
    modelConnections.clear();
    QListView::setModel(model);
    if (model) {
        modelConnections = {
            connect(model, &QAbstractItemModel::layoutChanged, this,
                    &AbstractImageListView::updateScrollbarsHighlight),
            connect(model, &QAbstractItemModel::rowsRemoved, this, &AbstractImageListView::updateScrollbarsHighlight),
            // Removing, moving or replacing items changes what lies under a still mouse: the
            // name last reported would now belong to another item, or to none.
            connect(model, &QAbstractItemModel::rowsRemoved, this, &AbstractImageListView::forgetHover),
            connect(model, &QAbstractItemModel::rowsMoved, this, &AbstractImageListView::forgetHover),
            connect(model, &QAbstractItemModel::layoutChanged, this, &AbstractImageListView::forgetHover),
            connect(model, &QAbstractItemModel::modelReset, this, &AbstractImageListView::forgetHover),
            // Enabling or disabling the selected images (from this list's menu, the other list or
            // a sequence operation) changes which of the selection actions apply.
            connect(model, &QAbstractItemModel::dataChanged, this, &AbstractImageListView::updateSelectionActions),
            // A reset (another project's list) drops the selection without a signal: clear it first,
            // so that whoever counts the selected images hears of it.
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                    [this] {
                        if (selectionModel())
                            selectionModel()->clearSelection();
                    }),
        };
    }
}

// Returns null when the model is not an ImageListViewModel, even though QListView holds one. Code
// that needs only row counts and indexes calls QListView::model() instead.
ImageListViewModel* AbstractImageListView::model() const {
    return qobject_cast<ImageListViewModel*>(QListView::model());
}

// The pointer is kept because sizeHint reads the delegate's fixed item size. Until this is called,
// sizeHint returns 0 x 0.
void AbstractImageListView::setItemDelegate(AbstractDelegate* delegate) {
    itemDelegate = delegate;
    QListView::setItemDelegate(delegate);
}

MarkedScrollBar* AbstractImageListView::horizontalScrollBar() const {
    return m_horizontalBar;
}

MarkedScrollBar* AbstractImageListView::verticalScrollBar() const {
    return m_verticalBar;
}

// Gives one entry per selected index, which is one per row since the list has a single column. The
// rows come in the order the selection model lists them, which need not be sorted.
QList<int> AbstractImageListView::selectedRows() const {
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.append(index.row());
    return rows;
}

// Changes each selected item's FileData directly rather than going through a model call.
void AbstractImageListView::enableSelectedItems(bool enabled) {
    ImageListViewModel* list = model();
    if (!list || !selectionModel())
        return;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        list->itemFromIndex(index)->setEnabled(enabled);
}

// position is an insertion point from 0 to the row count, as dropPosition returns it.
void AbstractImageListView::moveSelectedItemsBefore(int position) {
    if (ImageListViewModel* list = model())
        list->moveRowsBefore(selectedRows(), position);
}

void AbstractImageListView::removeSelectedItems() {
    if (ImageListViewModel* list = model())
        list->removeRows(selectedRows());
}

// Worked example with items 90 wide at x 0..89 and 90..179. p.x 130 lies on row 1, left of 90 +
// 45, so the result is {1, false}: dropPosition 1 and indicator x 90. p.x 140 gives {1, true}:
// position 2 and indicator x 180.
std::pair<int, bool> AbstractImageListView::dropTarget(const QPoint& p) const {
    const QAbstractItemModel* list = QListView::model();
    const int count = list ? list->rowCount() : 0;
    if (count == 0)
        return {-1, false};
    QModelIndex index = indexAt(p);
    // indexAt misses when p is in an item's column but above or below the item. The scan then
    // takes the first row whose x range contains p.x.
    if (!index.isValid()) {
        // Above or below the items of the row: the item in that column decides.
        for (int row = 0; row < count && !index.isValid(); ++row) {
            const QRect rect = visualRect(list->index(row, 0));
            if (p.x() >= rect.left() && p.x() <= rect.right())
                index = list->index(row, 0);
        }
    }
    if (!index.isValid()) {
        // Right of the last item: the end; left of the first one: the front.
        const QRect first = visualRect(list->index(0, 0));
        // When no column holds p.x, a point left of the first item means the front. Anything else,
        // such as a point past the last item, means after the last one, which gives position
        // count.
        return p.x() < first.left() ? std::pair{0, false} : std::pair{count - 1, true};
    }
    const QRect rect = visualRect(index);
    return {index.row(), p.x() >= rect.left() + rect.width() / 2};
}

// With an empty list, dropTarget returns row -1 and the position falls back to 0.
int AbstractImageListView::dropPosition(const QPoint& p) const {
    const auto [row, after] = dropTarget(p);
    if (row < 0)
        return 0;
    return row + (after ? 1 : 0);
}

int AbstractImageListView::dropIndicatorX(const QPoint& p) const {
    const auto [row, after] = dropTarget(p);
    if (row < 0)
        return 0;
    const QRect rect = visualRect(QListView::model()->index(row, 0));
    // right() + 1 is the first x after the item, so the marker sits on the boundary between two
    // neighbouring items.
    return after ? rect.right() + 1 : rect.left();
}

// The hint is one item wide and one item plus the horizontal bar plus 2 pixels high. For example,
// 90 x 90 items with a 16-pixel bar hint give 90 x 108.
QSize AbstractImageListView::sizeHint() const {
    if (!itemDelegate)
        return QSize(0, 0);
    const QSize item = itemDelegate->sizeHint();
    return QSize(item.width(), item.height() + m_horizontalBar->sizeHint().height() + 2);
}

QSize AbstractImageListView::minimumSizeHint() const {
    // A zero minimum lets layouts shrink the list all the way.
    return QSize(0, 0);
}

bool AbstractImageListView::event(QEvent* event) {
    // Delete is caught in event(), before QListView's key handling sees it. Returning true stops
    // further processing. With nothing selected, removeRows gets an empty row list.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelectedItems();
        event->accept();
        return true;
    }
    return QListView::event(event);
}

void AbstractImageListView::mouseMoveEvent(QMouseEvent* event) {
    // This fires on every move, even when the index under the mouse is unchanged, so listeners can
    // hear the same index many times.
    emit mouseHoverIndexChanged(indexAt(event->position().toPoint()));
    QListView::mouseMoveEvent(event);
}

void AbstractImageListView::forgetHover() {
    emit mouseHoverIndexChanged(QModelIndex());
}

void AbstractImageListView::enterEvent(QEnterEvent* event) {
    // Entering reports no item. The next mouse move reports the actual item under the pointer.
    emit mouseHoverIndexChanged(QModelIndex());
    QListView::enterEvent(event);
}

void AbstractImageListView::leaveEvent(QEvent* event) {
    emit mouseHoverIndexChanged(QModelIndex());
    QListView::leaveEvent(event);
}

void AbstractImageListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (dragInProgress) {
        const int x = dropIndicatorX(dropPoint);
        QPainter painter(viewport());
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().brush(QPalette::Text));
        // A downward triangle 16 pixels wide and 8 deep, hanging from the top of the viewport,
        // with its point at the indicator x.
        const QPoint triangle[] = {QPoint(x + 8, 0), QPoint(x - 8, 0), QPoint(x, 8)};
        painter.drawPolygon(triangle, 3);
    }
    event->accept();
}

void AbstractImageListView::dragEnterEvent(QDragEnterEvent* event) {
    // Only the list's own items are reordered; files or items dragged in from elsewhere are
    // refused, so that a move from a file manager never removes the dragged files there.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The flag is set only for an accepted drag, so paintEvent draws the triangle only for the
    // list's own items.
    dragInProgress = true;
    event->acceptProposedAction();
}

void AbstractImageListView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // dropPoint is kept for paintEvent and for dropEvent, which places the rows at the last move
    // position. repaint() redraws the triangle at once, and startAutoScroll scrolls the view when
    // the pointer nears an edge.
    dropPoint = event->position().toPoint();
    event->acceptProposedAction();
    viewport()->repaint();
    startAutoScroll();
}

void AbstractImageListView::dragLeaveEvent(QDragLeaveEvent* event) {
    dragInProgress = false;
    viewport()->update();
    event->accept();
}

void AbstractImageListView::dropEvent(QDropEvent* event) {
    // The flag is cleared before the source check, so the triangle disappears in both branches.
    dragInProgress = false;
    if (event->source() != this) {
        event->ignore();
        viewport()->update();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The rows are moved here, from the current selection; the dragged mime data is not read.
    // startDrag ignores the result of exec, so this move is the only change to the rows.
    moveSelectedItemsBefore(dropPosition(dropPoint));
    viewport()->update();
}

void AbstractImageListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // The actions are updated before the base call, with the selection model already in its new
    // state.
    updateSelectionActions();
    QListView::selectionChanged(selected, deselected);
}

void AbstractImageListView::updateSelectionActions() {
    // "Delete selected" needs any selected item, "enable selected" a disabled one and "disable
    // selected" an enabled one. A mixed selection therefore turns on both enable and disable.
    bool anySelected = false;
    bool anyDisabled = false;
    bool anyEnabled = false;
    if (ImageListViewModel* list = model(); list && selectionModel()) {
        for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
            anySelected = true;
            (list->itemFromIndex(index)->isEnabled() ? anyEnabled : anyDisabled) = true;
        }
    }
    m_deleteSelectedAction->setEnabled(anySelected);
    m_enableSelectedAction->setEnabled(anyDisabled);
    m_disableSelectedAction->setEnabled(anyEnabled);
}

void AbstractImageListView::startDrag(Qt::DropActions) {
    // supportedActions is ignored, and every drag is a move. Without a selection, or without a
    // model, no drag starts.
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty() || !QListView::model())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(QListView::model()->mimeData(indexes));
    // The first dragged thumbnail follows the pointer.
    if (ImageListViewModel* list = model()) {
        const QImage thumbnail = ImageUtils::blobToImage(list->itemFromIndex(indexes.first())->thumbnail());
        if (!thumbnail.isNull()) {
            drag->setPixmap(QPixmap::fromImage(thumbnail));
            // The hot spot at the image centre puts the pointer in the middle of the dragged
            // thumbnail.
            drag->setHotSpot(QPoint(thumbnail.width() / 2, thumbnail.height() / 2));
        }
    }
    // exec runs until the drop or cancel. The drag object is parented to the view.
    drag->exec(Qt::MoveAction);
}

// Draws no marks here. setModel connects this virtual slot to layoutChanged and rowsRemoved, so a
// subclass override, as in AnaglyphListView, runs on those signals.
void AbstractImageListView::updateScrollbarsHighlight() {}

} // namespace tavrimond

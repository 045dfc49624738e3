// Thumbnail list with a current item.
#include "tavrimond/gui/imagelist/ThumbListView.h"

#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/ThumbDelegate.h"
#include "tavrimond/gui/widgets/ListViewTooltip.h"

namespace tavrimond {

ThumbListView::ThumbListView(QWidget* parent) : AbstractImageListView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setViewMode(QListView::IconMode);
    // IconMode resets flow, wrapping and movement: keep the one-row list of the base.
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Free);
    // Extended selection allows several rows to be chosen for the sequence operations.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    setMouseTracking(true);
    setItemDelegate(new ThumbDelegate(this, this));
    // The tooltip filter sits on the viewport, because the viewport is what receives the mouse
    // events over the items.
    viewport()->installEventFilter(new ListViewTooltip(this));
}

ThumbListView::~ThumbListView() = default;

void ThumbListView::setModel(ImageListViewModel* model) {
    AbstractImageListView::setModel(model);
    // An empty model leaves no current item; rowsInserted picks one later.
    if (model && model->rowCount() > 0)
        setCurrentIndex(model->index(0, 0));
}

QList<int> ThumbListView::getVisibleIndices() const {
    QList<int> rows;
    const QAbstractItemModel* list = QListView::model();
    if (!list)
        return rows;
    // The viewport rect and visualRect share viewport coordinates. Every row is tested, so the
    // cost grows with the list.
    const QRect visible(0, 0, viewport()->width(), viewport()->height());
    for (int row = 0; row < list->rowCount(); ++row) {
        if (visualRect(list->index(row, 0)).intersects(visible))
            rows.append(row);
    }
    return rows;
}

void ThumbListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    // Only when there is no current item, for example when an empty list gains its first rows,
    // does row 0 become current and get marked on the scroll bar.
    if (!currentIndex().isValid() && QListView::model() && QListView::model()->rowCount() > 0) {
        setCurrentIndex(QListView::model()->index(0, 0));
        updateScrollbarsHighlight();
    }
    AbstractImageListView::rowsInserted(parent, start, end);
}

void ThumbListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    const QModelIndex current = currentIndex();
    const QAbstractItemModel* list = QListView::model();
    // This runs before the rows are gone, so their indexes are still valid. With 5 rows and
    // current 2, removing 1..2 picks 3, which later becomes row 1. Removing 3..4 while 4 is
    // current picks 2. Removing 0..4 gives -1 and so no current item.
    if (list && current.isValid() && current.row() >= start && current.row() <= end) {
        // The item after the removed run stays current; at the end of the list the one before.
        const int next = (end == list->rowCount() - 1) ? start - 1 : end + 1;
        setCurrentIndex(next >= 0 ? list->index(next, 0) : QModelIndex());
    }
    AbstractImageListView::rowsAboutToBeRemoved(parent, start, end);
}

void ThumbListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Listeners hear about the new item before the scroll bar mark moves and before the base class
    // handles the change.
    emit indexChanged(current);
    updateScrollbarsHighlight();
    AbstractImageListView::currentChanged(current, previous);
}

void ThumbListView::updateScrollbarsHighlight() {
    MarkedScrollBar* bar = horizontalScrollBar();
    bar->resetHighlights();
    const QAbstractItemModel* list = QListView::model();
    const int count = list ? list->rowCount() : 0;
    if (count > 0 && currentIndex().isValid()) {
        const int row = currentIndex().row();
        // The mark sits at minimum + maximum * row / count, computed in 64 bits so the product
        // cannot overflow. With maximum 1000 and row 3 of 10, it lands at 300.
        bar->addHighlight(int(bar->minimum() + qint64(bar->maximum()) * row / count),
                          palette().brush(QPalette::Text).color());
    }
    // The bar is repainted immediately so the moved mark shows without waiting for the next
    // update.
    bar->repaint();
}

} // namespace tavrimond

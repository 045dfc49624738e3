// Item tooltips over the image lists.
#include "tavrimond/gui/widgets/ListViewTooltip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace tavrimond {

ListViewTooltip::ListViewTooltip(QObject* parent) : QObject(parent) {}

bool ListViewTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return false;
    // The filter sits on the view's viewport, so the view is the watched object's parent.
    auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
    if (!view || !view->model())
        return false;
    // A ToolTip event is delivered as a QHelpEvent, which carries both positions.
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view->indexAt(help->pos());
    // With no item under the mouse, the event goes on to the viewport's own handling.
    if (!index.isValid())
        return false;
    // Passing the item's visual rect keeps the tooltip up only while the mouse stays inside that
    // item.
    QToolTip::showText(help->globalPos(), view->model()->data(index, Qt::ToolTipRole).toString(), view,
                       view->visualRect(index));
    // Consuming the event stops the viewport from showing its own tooltip over this one.
    return true;
}

} // namespace tavrimond

// Hover buttons of the thumbnail list.
#include "tavrimond/gui/imagelist/AbstractThumbDelegate.h"

#include "common/gui/SimpleMessageBox.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace tavrimond {

const QString AbstractThumbDelegate::DISABLE_ACTION_ICON_NAME = QStringLiteral("eye-barred");
const QString AbstractThumbDelegate::ENABLE_ACTION_ICON_NAME = QStringLiteral("eye");
const QString AbstractThumbDelegate::ADD_ACTION_ICON_NAME = QStringLiteral("duplicate");
const QString AbstractThumbDelegate::DELETE_ACTION_ICON_NAME = QStringLiteral("edit-delete-2");

namespace {
// IMAGE_MARGIN is the offset of the image area from the item's top-left corner. BUTTON_ICON is the
// icon size drawn 2 pixels inside each 22 x 22 button square, which leaves a 2-pixel border on
// every side.
constexpr int IMAGE_MARGIN = 5;
constexpr int BUTTON_ICON = 18;

// For an item at (0, 0) with thumbSize 80, this gives QRect(5, 5, 80, 80), whose right and bottom
// are both 84.
QRect imageArea(const QRect& item, int thumbSize) {
    return QRect(item.left() + IMAGE_MARGIN, item.top() + IMAGE_MARGIN, thumbSize, thumbSize);
}

ImageListViewModel* listModel(const QAbstractItemModel* model) {
    // Returns null when the model is not an ImageListViewModel, and paint and editorEvent then
    // fall back.
    return qobject_cast<ImageListViewModel*>(const_cast<QAbstractItemModel*>(model));
}
} // namespace

AbstractThumbDelegate::AbstractThumbDelegate(QObject* parent) : AbstractDelegate(parent) {}

// QRect(QPoint, QPoint) is inclusive, so each square is 22 x 22. With the image area (5, 5)-(84,
// 84), TOP_LEFT gives (5, 5)-(26, 26) and TOP_RIGHT gives (62, 5)-(83, 26). The OUTER_BOTTOM cases
// follow the item's bottom instead: bottom 89 gives y 62..83.
QRect AbstractThumbDelegate::rect(const QRect& outer, const QRect& inner, Alignment alignment) const {
    switch (alignment) {
    case TOP_LEFT:
    case OUTER_TOP_LEFT:
        return QRect(QPoint(inner.left(), inner.top()), QPoint(inner.left() + 21, inner.top() + 21));
    case TOP_RIGHT:
    case OUTER_TOP_RIGHT:
        return QRect(QPoint(inner.right() - 22, inner.top()), QPoint(inner.right() - 1, inner.top() + 21));
    case BOTTOM_LEFT:
        return QRect(QPoint(inner.left(), inner.bottom() - 22), QPoint(inner.left() + 21, inner.bottom() - 1));
    case BOTTOM_RIGHT:
        return QRect(QPoint(inner.right() - 22, inner.bottom() - 22), QPoint(inner.right() - 1, inner.bottom() - 1));
    case OUTER_BOTTOM_LEFT:
        return QRect(QPoint(inner.left(), outer.bottom() - 27), QPoint(inner.left() + 21, outer.bottom() - 6));
    case OUTER_BOTTOM_RIGHT:
        return QRect(QPoint(inner.right() - 22, outer.bottom() - 27), QPoint(inner.right() - 1, outer.bottom() - 6));
    }
    // Reached only for a value outside the listed alignments.
    return outer;
}

QRect AbstractThumbDelegate::toggleRect(const QRect& item, int thumbSize) const {
    return rect(item, imageArea(item, thumbSize), TOP_LEFT);
}

QRect AbstractThumbDelegate::duplicateRect(const QRect& item, int thumbSize) const {
    return rect(item, imageArea(item, thumbSize), TOP_RIGHT);
}

QRect AbstractThumbDelegate::deleteRect(const QRect& item, int thumbSize) const {
    return rect(item, imageArea(item, thumbSize), OUTER_BOTTOM_RIGHT);
}

QPixmap AbstractThumbDelegate::buttonPixmap(const QString& iconName) {
    QPixmap pixmap;
    // Each icon is rendered once per cache entry. If the cache evicts the entry, the next call
    // renders it again.
    if (!QPixmapCache::find(iconName, &pixmap)) {
        pixmap = QIcon::fromTheme(iconName).pixmap(BUTTON_ICON, BUTTON_ICON);
        QPixmapCache::insert(iconName, pixmap);
    }
    return pixmap;
}

void AbstractThumbDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const ImageListViewModel* model = listModel(index.model());
    if (!index.isValid() || !model || !(option.state & QStyle::State_MouseOver))
        return;
    const std::shared_ptr<FileData> file = model->itemFromIndex(index);
    painter->save();
    // With antialiasing off, the 1-pixel gray frame stays sharp on pixel edges.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(Qt::gray, 1, Qt::SolidLine));
    painter->setBrush(option.palette.color(QPalette::Base));
    const QRect& item = option.rect;
    const int thumbSize = model->thumbSize();
    const std::pair<QRect, QString> buttons[] = {
        {toggleRect(item, thumbSize), file->isEnabled() ? DISABLE_ACTION_ICON_NAME : ENABLE_ACTION_ICON_NAME},
        {duplicateRect(item, thumbSize), ADD_ACTION_ICON_NAME},
        {deleteRect(item, thumbSize), DELETE_ACTION_ICON_NAME},
    };
    for (const auto& [square, iconName] : buttons) {
        painter->drawRect(square);
        painter->drawPixmap(square.topLeft() + QPoint(2, 2), buttonPixmap(iconName));
    }
    painter->restore();
}

bool AbstractThumbDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    // The hit tests exclude one another in the order toggle, duplicate, delete, so a point inside
    // overlapping squares goes to the first.
    const bool release = event->type() == QEvent::MouseButtonRelease;
    ImageListViewModel* listModel = tavrimond::listModel(model);
    if ((!press && !release) || !index.isValid() || !listModel)
        return QStyledItemDelegate::editorEvent(event, model, option, index);

    const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
    const int thumbSize = listModel->thumbSize();
    const bool onToggle = toggleRect(option.rect, thumbSize).contains(point);
    const bool onDuplicate = !onToggle && duplicateRect(option.rect, thumbSize).contains(point);
    const bool onDelete = !onToggle && !onDuplicate && deleteRect(option.rect, thumbSize).contains(point);

    if (press)
        return (onToggle || onDuplicate) ? true : QStyledItemDelegate::editorEvent(event, model, option, index);

    // A release acts on whatever button it lands on, without checking where the press was.
    if (onToggle) {
        const std::shared_ptr<FileData> file = listModel->itemFromIndex(index);
        file->setEnabled(!file->isEnabled());
        return true;
    }
    if (onDuplicate) {
        const std::shared_ptr<FileData> file = listModel->itemFromIndex(index);
        // The copy is built from the FileData and inserted right after the original, at row + 1.
        listModel->insertItem(index.row() + 1, std::make_shared<FileData>(*file));
        return true;
    }
    if (onDelete) {
        // The question runs its own event loop: the list may change meanwhile, so the item is
        // held by a persistent index, not by its row number.
        const QPersistentModelIndex pressed(index);
        const auto answer =
            SimpleMessageBox::question(QApplication::activeWindow(), tr("Warning"), tr("Delete current item?"),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // pressed becomes invalid if the item was removed while the dialog was open, and then
        // nothing is deleted.
        if (answer == QMessageBox::Yes && pressed.isValid())
            listModel->removeRows(pressed.row(), 1, QModelIndex());
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace tavrimond

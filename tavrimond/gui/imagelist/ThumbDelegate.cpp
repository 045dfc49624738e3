// Thumbnail list items.
#include "tavrimond/gui/imagelist/ThumbDelegate.h"

#include "common/ImageUtils.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"

#include <QApplication>
#include <QPainter>

namespace tavrimond {

ThumbDelegate::ThumbDelegate(ThumbListView* view, QObject* parent) : AbstractThumbDelegate(parent), view(view) {}

void ThumbDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Only an ImageListViewModel is drawn. An invalid index or another model returns before the
    // base paint, so such an item shows nothing, not even the hover buttons.
    const auto* model = qobject_cast<const ImageListViewModel*>(index.model());
    if (!index.isValid() || !model)
        return;
    const std::shared_ptr<FileData> file = model->itemFromIndex(index);
    const QRect& item = option.rect;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(option.palette.color(QPalette::WindowText), 0);
    // Hover takes precedence over selection: a hovered, selected item gets the light background
    // and keeps the window-text pen.
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(item, QColor("#dcdcdc"));
    } else if (option.state & QStyle::State_Selected) {
        painter->fillRect(item, QColor("#a8a8a8"));
        // Selected items switch to a white pen so the text stays readable on the dark background.
        pen = QPen(Qt::white, 0);
    }
    painter->setPen(pen);

    // The thumbnail blob is decoded into a pixmap on every paint, then positioned within the item
    // by thumbnailPosition.
    const QPixmap pixmap = QPixmap::fromImage(ImageUtils::blobToImage(file->thumbnail()));
    painter->drawPixmap(thumbnailPosition(item, pixmap.size()), pixmap);
    if (textEnabled())
        drawText(painter, item, pixmap.rect(), QApplication::font(), file->fileName());
    // The overlay receives the enabled flag, which gives disabled images their distinct look.
    drawOverlay(painter, item, pixmap.rect(), file->isEnabled());

    // Antialiasing is turned off so the 2-pixel focus frame, inset by one pixel, stays sharp.
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (option.state & QStyle::State_HasFocus) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor("#555753"), 2));
        painter->drawRect(QRect(QPoint(item.left() + 1, item.top() + 1), QPoint(item.right() - 1, item.bottom() - 1)));
    }
    painter->restore();

    // The base paint runs after restore, so the hover buttons land on top of everything drawn
    // above.
    AbstractThumbDelegate::paint(painter, option, index);
}

} // namespace tavrimond

// Anaglyph list items.
#include "tavrimond/gui/imagelist/AnaglyphDelegate.h"

#include "common/ImageUtils.h"
#include "tavrimond/gui/imagelist/AnaglyphListView.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"

#include <QApplication>
#include <QPainter>

namespace tavrimond {

AnaglyphDelegate::AnaglyphDelegate(AnaglyphListView* view, QObject* parent) : AbstractDelegate(parent), view(view) {}

void AnaglyphDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ImageListViewModel*>(index.model());
    if (!index.isValid() || !model)
        return;
    const std::shared_ptr<FileData> file = model->itemFromIndex(index);
    const QRect& item = option.rect;
    // For a width of 90, half is 45: the left half covers x 0..44 and the right half 45..89. With
    // an odd width, the last column gets no tint.
    const int half = item.width() / 2;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRect left(item.left(), item.top(), half, item.height());
    const QRect right(item.left() + half, item.top(), half, item.height());
    // The chosen tint (alpha 192) takes priority over the hover tint (alpha 64) on the same half.
    if (view->isLeftIndex(index))
        painter->fillRect(left, QColor(0, 255, 255, 192));
    else if (view->isLeftIndexMouseOver(index))
        painter->fillRect(left, QColor(0, 255, 255, 64));
    if (view->isRightIndex(index))
        painter->fillRect(right, QColor(255, 0, 0, 192));
    else if (view->isRightIndexMouseOver(index))
        painter->fillRect(right, QColor(255, 0, 0, 64));

    // The thumbnail is decoded from its blob on every paint.
    const QPixmap pixmap = QPixmap::fromImage(ImageUtils::blobToImage(file->thumbnail()));
    painter->drawPixmap(thumbnailPosition(item, pixmap.size()), pixmap);
    if (textEnabled())
        drawText(painter, item, pixmap.rect(), QApplication::font(), file->fileName());
    // The overlay is drawn after the caption, so the veil also covers the text. restore() undoes
    // the antialiasing that drawOverlay turns on.
    drawOverlay(painter, item, pixmap.rect(), file->isEnabled());
    painter->restore();
}

} // namespace tavrimond

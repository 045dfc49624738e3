// Item size, disabled look and caption shared by the list delegates.
#include "tavrimond/gui/imagelist/AbstractDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace tavrimond {

namespace {
// Items are ITEM_SIDE wide, and the thumbnail area is a square of that side. A caption adds
// CAPTION_GAP plus one line of the application font below it.
constexpr int ITEM_SIDE = 90;
constexpr int CAPTION_GAP = 5;
} // namespace

AbstractDelegate::AbstractDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// With captions enabled and a font height of 15.4, the item is 90 wide and 90 + 5 + 15 = 110 high.
QSize AbstractDelegate::m_sizeHint() const {
    if (!m_textEnabled)
        return QSize(ITEM_SIDE, ITEM_SIDE);
    const QFontMetricsF metrics(QApplication::font());
    return QSize(ITEM_SIDE, ITEM_SIDE + CAPTION_GAP + int(std::lround(metrics.height())));
}

// Both overloads return the same size, whatever the option or index.
QSize AbstractDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return m_sizeHint();
}

QSize AbstractDelegate::sizeHint() const {
    return m_sizeHint();
}

void AbstractDelegate::setTextEnabled(bool enabled) {
    m_textEnabled = enabled;
}

bool AbstractDelegate::textEnabled() const {
    return m_textEnabled;
}

// The pixmap is centred in a square of its longer side, and that square is inset by half the spare
// room of the item's shorter side. For a 90×110 item and an 80×60 pixmap, side is 80 and margin is
// 5, so the pixmap lands at (left + 5, top + 15). The extra height stays below for the caption.
QPoint AbstractDelegate::thumbnailPosition(const QRect& item, const QSize& pixmap) {
    const int side = std::max(pixmap.width(), pixmap.height());
    const int margin = (std::min(item.width(), item.height()) - side) / 2;
    return QPoint(item.left() + margin + (side - pixmap.width()) / 2,
                  item.top() + margin + (side - pixmap.height()) / 2);
}

// Antialiasing is switched on even for enabled items. A disabled item gets a half-transparent
// white veil and a cross: black lines one pixel lower sit under white lines, so the cross shows on
// both light and dark images. Only the pixmap's size is used; its position is recomputed with
// thumbnailPosition.
void AbstractDelegate::drawOverlay(QPainter* painter, const QRect& item, const QRect& pixmap, bool enabled) const {
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (enabled)
        return;
    const int w = pixmap.width();
    const int h = pixmap.height();
    const QPoint at = thumbnailPosition(item, pixmap.size());
    const int x = at.x();
    const int y = at.y();
    painter->fillRect(QRect(x, y, w, h), QColor(255, 255, 255, 128));
    painter->setPen(QPen(Qt::black, 1));
    painter->drawLine(x, y + 1, x + w - 1, y + h);
    painter->drawLine(x + w - 1, y + 1, x, y + h);
    painter->setPen(QPen(Qt::white, 1));
    painter->drawLine(x, y, x + w - 1, y + h - 1);
    painter->drawLine(x + w - 1, y, x, y + h - 1);
}

// The caption is elided to the thumbnail square's width and centred on the item: text 40 wide in a
// 90 wide item starts at left + 25. Its baseline sits margin plus the font's descent above the
// item's bottom edge.
void AbstractDelegate::drawText(QPainter* painter, const QRect& item, const QRect& pixmap, const QFont& font,
                                const QString& text) const {
    const int side = std::max(pixmap.width(), pixmap.height());
    const int margin = (std::min(item.width(), item.height()) - side) / 2;
    const QFontMetricsF metrics(font);
    const QString elided = metrics.elidedText(text, Qt::ElideRight, side);
    const double textWidth = metrics.boundingRect(elided).width();
    const int x = item.left() + int(std::lround((item.width() - textWidth) * 0.5));
    const int y = item.bottom() - margin - int(std::lround(metrics.descent()));
    painter->setFont(font);
    painter->drawText(QPoint(x, y), elided);
}

} // namespace tavrimond

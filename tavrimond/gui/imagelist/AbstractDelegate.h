// Common base of the source-image list delegates: one fixed item size for every row, the
// thumbnail placement, the veiled and crossed-out look of a disabled image and an optional
// file-name caption.
#pragma once

#include <QStyledItemDelegate>

namespace tavrimond {

class AbstractDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AbstractDelegate(QObject* parent = nullptr);

    // Every item: 90 x 90, or taller by a line of the application font with captions on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint() const;

    void setTextEnabled(bool enabled);
    bool textEnabled() const;

    // Top-left corner of a pixmap of that size: centred in the square of its longest side,
    // itself centred in the square of side min(W, H) at the top-left of the item.
    static QPoint thumbnailPosition(const QRect& item, const QSize& pixmap);

    // The disabled look over the thumbnail: a white veil and a white X with a black shadow.
    // Turns antialiasing on in every case.
    void drawOverlay(QPainter* painter, const QRect& item, const QRect& pixmap, bool enabled) const;
    // The caption under the thumbnail, elided to the thumbnail's width, in the current pen.
    void drawText(QPainter* painter, const QRect& item, const QRect& pixmap, const QFont& font,
                  const QString& text) const;

private:
    QSize m_sizeHint() const;

    bool m_textEnabled = false;
};

} // namespace tavrimond

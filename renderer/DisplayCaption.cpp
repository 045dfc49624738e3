// Progress caption of the live displays.
#include "renderer/DisplayCaption.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>
#include <QWidget>

namespace tavrimond {

namespace DisplayCaption {

void paint(QPainter& painter, const QWidget& widget, const QString& text) {
    // The widget's own font, made bold before it is measured, so the box fits the glyphs that are
    // actually painted.
    QFont font = widget.property("font").value<QFont>();
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QSize textSize = QFontMetrics(font).size(Qt::AlignCenter, text);
    // Centred horizontally with its top at y = 0: a 400-pixel-wide widget and 120-pixel-wide text
    // give x = 140.
    const QRect box((widget.width() - textSize.width()) / 2, 0, textSize.width(), textSize.height());
    painter.setPen(Qt::black);
    // Four black copies shifted by one pixel in each direction form the outline, and the white
    // text drawn last covers their middle.
    for (const QPoint offset : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
        painter.drawText(QRectF(box.translated(offset)), text, QTextOption());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(box), text, QTextOption());
}

}  // namespace DisplayCaption

} // namespace tavrimond

// Drawing vocabulary shared by the overlay tools.
#include "tavrimond/gui/previews/PluginDrawingUtils.h"

#include <QFontMetrics>
#include <QTextOption>

#include <cmath>

namespace tavrimond::PluginDrawingUtils {

namespace {

// The corner constructor counts both corners in: (10, 20, 19, 29) gives a 10x10 rectangle, so
// callers pass last pixels, not sizes.
QRect cornersRect(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The bold font stays set on the painter after the call.
void setBoldFont(QPainter& painter) {
    QFont font = painter.font();
    font.setWeight(QFont::Bold);
    painter.setFont(font);
}

// Runs the shadow pass in multiply and the foreground pass in screen composition, then puts the
// painter's composition mode back.
template <typename Pass> void twoPasses(QPainter& painter, const QColor& shadow, const QColor& foreground, Pass pass) {
    // Shadow first, so the foreground lands on top; the old mode comes back so the caller's later
    // drawing is not blended.
    const QPainter::CompositionMode previous = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    pass(shadow, SHADOW);
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    pass(foreground, FOREGROUND);
    painter.setCompositionMode(previous);
}

} // namespace

QPen layerPen(const QColor& color, Layer layer, Qt::PenStyle style) {
    // The shadow pen is one pixel wider on each side, so it rims the foreground line.
    return QPen(QBrush(color, Qt::SolidPattern), layer == SHADOW ? 4 : 2, style, Qt::SquareCap, Qt::BevelJoin);
}

void drawVerticalRuler(QPainter& painter, const QRect& rect, int width, const QColor& background,
                       const QColor& border, const QColor& marker, const QList<RulerMarker>& markers) {
    const QFontMetrics metrics = painter.fontMetrics();
    // The strip covers columns left to left + width - 1: width 40 at left 0 fills 0 to 39, and the
    // border goes on column 40, just outside it.
    painter.fillRect(cornersRect(rect.left(), rect.top(), rect.left() + width - 1, rect.bottom()), background);

    painter.setPen(QPen(border));
    // Lines are drawn without antialiasing to stay one pixel sharp; text gets it back. The painter
    // keeps the hint set last: on after any marker, off with none.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawLine(rect.left() + width, rect.top(), rect.left() + width, rect.bottom() + 1);

    painter.setPen(QPen(marker));
    for (const RulerMarker& m : markers) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawLine(rect.left(), m.position, rect.left() + width - 1, m.position);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const int advance = metrics.horizontalAdvance(m.label);
        // Centred in the strip: a 24-pixel label in a 40-pixel strip starts 8 pixels in, its
        // baseline two pixels above the tick.
        painter.drawText(QPoint(rect.left() + (width - advance) / 2, m.position - 2), m.label);
    }
}

void drawSelectionCircle(QPainter& painter, int x, int y, int radius, const QColor& outer, const QColor& inner) {
    painter.setBrush(Qt::NoBrush);
    // The box spans 2 × radius pixels: radius 10 at (50, 50) covers 40 to 59.
    const QRect circle = cornersRect(x - radius, y - radius, x + radius - 1, y + radius - 1);
    painter.setPen(QPen(QBrush(outer, Qt::SolidPattern), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(circle);
    // The narrower dotted pen goes over the solid wide one, so its gaps show the outer colour.
    painter.setPen(QPen(QBrush(inner, Qt::SolidPattern), 2, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(circle);
}

void drawText(QPainter& painter, const QRect& rect, const QString& text, const QColor& color, Layer layer,
              const QTextOption& option) {
    painter.setPen(QPen(color));
    painter.setBrush(color);
    const QRectF area(rect.left(), rect.top(), rect.width(), rect.height());
    if (layer == SHADOW) {
        // Four copies shifted by one pixel outline the glyphs; the unshifted copy is drawn only on
        // the foreground pass.
        for (const QPoint& offset : JITTER_COORDINATES)
            painter.drawText(area.translated(offset), text, option);
    } else {
        painter.drawText(area, text, option);
    }
}

QRect findTextRectangle(const QString& text, const QFont& font, Qt::AlignmentFlag flags) {
    return QRect(QPoint(0, 0), QFontMetrics(font).size(flags, text));
}

void drawCross(QPainter& painter, int x, int y, const QString& label, const QColor& color, bool filled, Layer layer) {
    painter.setPen(layerPen(color, layer));
    painter.setBrush(color);
    for (const auto& line : CROSS_LINES_COORDINATES)
        painter.drawLine(x + line[0], y + line[1], x + line[2], y + line[3]);
    painter.setBrush(Qt::NoBrush);
    // A ring from x - 9 to x + 8; the optional dot below spans 6 pixels.
    painter.drawEllipse(cornersRect(x - 9, y - 9, x + 8, y + 8));
    if (filled) {
        painter.setBrush(color);
        painter.drawEllipse(cornersRect(x - 3, y - 3, x + 2, y + 2));
    }
    setBoldFont(painter);
    QRect labelRect = findTextRectangle(label, painter.font(), Qt::AlignLeft);
    // Left edge 10 pixels left of the centre, last row 21 pixels above it: height 14 at y 100
    // gives top 66.
    labelRect.moveTo(x - 10, y - 20 - labelRect.height());
    drawText(painter, labelRect, label, color, layer);
}

void drawCross(QPainter& painter, int x, int y, const QString& label, const QColor& shadow,
               const QColor& foreground, bool filled) {
    twoPasses(painter, shadow, foreground,
              [&](const QColor& color, Layer layer) { drawCross(painter, x, y, label, color, filled, layer); });
}

void drawRulerHandle(QPainter& painter, int x, int y, const QString& label, const QColor& color, Layer layer) {
    painter.setPen(layerPen(color, layer));
    painter.setBrush(color);
    for (const auto& line : RULER_HANDLE_LINES_COORDINATES)
        painter.drawLine(x + line[0], y + line[1], x + line[2], y + line[3]);
    setBoldFont(painter);
    QRect labelRect = findTextRectangle(label, painter.font(), Qt::AlignLeft);
    // Centred on the point with integer halving: height 15 at y 100 gives top 93.
    labelRect.moveTo(x + RULER_HANDLE_LABEL_OFFSET, y - labelRect.height() / 2);
    drawText(painter, labelRect, label, color, layer);
}

void drawRulerHandle(QPainter& painter, int x, int y, const QString& label, const QColor& shadow,
                     const QColor& foreground) {
    twoPasses(painter, shadow, foreground,
              [&](const QColor& color, Layer layer) { drawRulerHandle(painter, x, y, label, color, layer); });
}

void drawToolRuler(QPainter& painter, const QRect& view, int width, const QColor& background,
                   const QList<RulerMarker>& markers, int y, const QString& label) {
    drawVerticalRuler(painter, view, width, background, Qt::gray, Qt::gray, markers);
    // The handle's point is the view's left edge, the edge the strip starts from.
    drawRulerHandle(painter, view.left(), y, label, Qt::black, Qt::white);
}

QRect placeLabel(const QRect& label, const QPoint& p1, const QPoint& p2, bool flip) {
    const double w = label.width();
    const double h = label.height();
    // a and b are the semi-axes of the ellipse centred on the label that passes through its
    // corners; (dx, dy) becomes the segment's unit direction.
    const double a = w / std::sqrt(2.0);
    const double b = h / std::sqrt(2.0);
    const double mx = (p1.x() + p2.x()) * 0.5;
    const double my = (p1.y() + p2.y()) * 0.5;
    // For p1 equal to p2 the direction stays (-1, 0), as for a segment run right to left, so with
    // flip the label's centre goes below the point.
    double dx = -1.0;
    double dy = 0.0;
    if (p1 != p2) {
        const double length = std::hypot(double(p2.x() - p1.x()), double(p2.y() - p1.y()));
        dx = (p2.x() - p1.x()) / length;
        dy = (p2.y() - p1.y()) / length;
    }
    const double s = flip ? -1.0 : 1.0;
    // r scales the offset so the ellipse just touches the midpoint. For p1 (0, 0), p2 (100, 0), a
    // 60x20 label and flip: dy = 0, r = b ≈ 14.14, offsetY ≈ -14.14, giving QRect(20, -24, 60,
    // 20), above the line with its ellipse reaching y = 0.
    const double r = std::sqrt((a * dy) * (a * dy) + (b * dx) * (b * dx));
    // An empty label has no extent to keep off the segment: it sits on the midpoint.
    const double offsetX = r > 0 ? s * a * a * dy / r : 0.0;
    const double offsetY = r > 0 ? s * b * b * dx / r : 0.0;
    const double left = mx - offsetX - w * 0.5;
    const double top = my + offsetY - h * 0.5;
    return QRect(int(std::lround(left)), int(std::lround(top)), label.width(), label.height());
}

void drawLine(QPainter& painter, const QPoint& p1, const QPoint& p2, const QString& label, const QColor& color,
              Qt::PenStyle style, Layer layer) {
    painter.setPen(layerPen(color, layer, style));
    painter.setBrush(color);
    painter.drawLine(p1, p2);
    setBoldFont(painter);
    QColor textColor = color;
    // Only the text drops the colour's transparency; the line keeps it.
    textColor.setAlpha(255);
    const QRect labelRect = placeLabel(findTextRectangle(label, painter.font(), Qt::AlignLeft), p1, p2, true);
    drawText(painter, labelRect, label, textColor, layer);
}

void drawLine(QPainter& painter, const QPoint& p1, const QPoint& p2, const QString& label, const QColor& shadow,
              const QColor& foreground, Qt::PenStyle style) {
    twoPasses(painter, shadow, foreground, [&](const QColor& color, Layer layer) {
        drawLine(painter, p1, p2, label, color, layer == SHADOW ? Qt::SolidLine : style, layer);
    });
}

} // namespace tavrimond::PluginDrawingUtils

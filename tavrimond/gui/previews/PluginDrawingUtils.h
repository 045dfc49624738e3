// Drawing vocabulary shared by the overlay tools: rulers, selection circles, crosses, ruler
// handles and labelled lines. The two-colour forms draw a shadow pass (multiply) then a
// foreground pass (screen), which keeps a mark readable on any image and, with complementary
// anaglyph colours, visible through one filter of red-cyan glasses only.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextOption>

#include <array>

namespace tavrimond {

// One labelled tick of a vertical ruler, at a y coordinate in widget pixels.
struct RulerMarker {
    int position = 0;
    QString label;
};

namespace PluginDrawingUtils {

// Selects the pen width (4 for the shadow, 2 for the foreground) and the text treatment.
enum Layer { FOREGROUND = 0, SHADOW = 1 };

// Offsets of the four text copies that outline the glyphs on the shadow layer.
inline constexpr std::array<QPoint, 4> JITTER_COORDINATES{QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1),
                                                          QPoint(0, -1)};
// Lines as (x1, y1, x2, y2) offsets from the centre of a cross.
inline constexpr std::array<std::array<int, 4>, 2> CROSS_LINES_COORDINATES{{{-16, 0, 16, 0}, {0, -16, 0, 16}}};
// Lines as offsets from a ruler handle's point: the tick, the two arrow heads, the shaft.
inline constexpr std::array<std::array<int, 4>, 6> RULER_HANDLE_LINES_COORDINATES{
    {{2, 0, 20, 0}, {11, -15, 6, -10}, {11, -15, 16, -10}, {11, 15, 6, 10}, {11, 15, 16, 10}, {11, -15, 11, 15}}};

// How far right of a ruler handle's point its label starts.
inline constexpr int RULER_HANDLE_LABEL_OFFSET = 31;

// The pen of one pass: solid brush of the colour, square cap, bevel join, width by layer.
QPen layerPen(const QColor& color, Layer layer, Qt::PenStyle style = Qt::SolidLine);

// A strip of the given width along the left edge of the rectangle, its right border and the
// markers' ticks with their labels centred two pixels above each tick.
void drawVerticalRuler(QPainter& painter, const QRect& rect, int width, const QColor& background,
                       const QColor& border, const QColor& marker, const QList<RulerMarker>& markers);

// A wide solid circle in the outer colour under a dotted one in the inner colour.
void drawSelectionCircle(QPainter& painter, int x, int y, int radius, const QColor& outer, const QColor& inner);

// Text in a rectangle; on the shadow layer drawn four times, one pixel off in each direction.
void drawText(QPainter& painter, const QRect& rect, const QString& text, const QColor& color, Layer layer,
              const QTextOption& option = QTextOption());

// The size of the text in the font, as a rectangle at the origin.
QRect findTextRectangle(const QString& text, const QFont& font, Qt::AlignmentFlag flags);

// A cross in a circle with its label above and to the left; filled adds a centre dot.
void drawCross(QPainter& painter, int x, int y, const QString& label, const QColor& color, bool filled, Layer layer);
void drawCross(QPainter& painter, int x, int y, const QString& label, const QColor& shadow,
               const QColor& foreground, bool filled);

// A tick and a vertical double arrow right of the point, the label right of the arrow.
void drawRulerHandle(QPainter& painter, int x, int y, const QString& label, const QColor& color, Layer layer);
void drawRulerHandle(QPainter& painter, int x, int y, const QString& label, const QColor& shadow,
                     const QColor& foreground);

// The ruler of a tool along the left edge of the visible part: the strip on the background with
// grey ticks and border, and the black and white handle at height y with its label.
void drawToolRuler(QPainter& painter, const QRect& view, int width, const QColor& background,
                   const QList<RulerMarker>& markers, int y, const QString& label);

// Where a label of the rectangle's size goes beside the segment: its centre on the ellipse
// through the rectangle's corners, touching the segment at its midpoint. With flip and a
// segment drawn left to right the label is above it.
QRect placeLabel(const QRect& label, const QPoint& p1, const QPoint& p2, bool flip);

// A line with its label beside it; the label is opaque even for a translucent colour. The
// two-colour form draws the shadow pass solid and only the foreground in the pen style.
void drawLine(QPainter& painter, const QPoint& p1, const QPoint& p2, const QString& label, const QColor& color,
              Qt::PenStyle style, Layer layer);
void drawLine(QPainter& painter, const QPoint& p1, const QPoint& p2, const QString& label, const QColor& shadow,
              const QColor& foreground, Qt::PenStyle style);

} // namespace PluginDrawingUtils

} // namespace tavrimond

// The tools' drawing vocabulary: label placement, text outlines, rulers and the two-pass marks
// that leave the painter as they found its composition mode.
#include "tavrimond/gui/previews/PluginDrawingUtils.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace tavrimond {
namespace {

using namespace PluginDrawingUtils;

// Computes the centre in floating point, since QRect::center rounds down by half a pixel for even
// sizes.
QPointF centre(const QRect& r) { return QPointF(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0); }

TEST(PluginDrawingUtilsTest, PlaceLabelPutsTheLabelBesideTheSegment) {
    const QRect label(0, 0, 40, 20);
    // a = 40 / √2 ≈ 28.3 and b = 20 / √2 ≈ 14.1 are the expected distances of the label's centre
    // from the segment's midpoint, across and along the axes.
    const double a = 40 / std::sqrt(2.0);
    const double b = 20 / std::sqrt(2.0);
    struct Case {
        const char* name;
        QPoint p1, p2;
        bool flip;
        QPointF expectedCentre;
    };
    // For a point, flip puts the label below and no flip puts it above. For a rightward segment,
    // flip puts it above; for a downward segment, flip puts it right and no flip puts it left.
    const Case cases[] = {
        {"point, flip: below", {100, 100}, {100, 100}, true, {100, 100 + b}},
        {"point, no flip: above", {100, 100}, {100, 100}, false, {100, 100 - b}},
        {"left to right, flip: above", {0, 50}, {200, 50}, true, {100, 50 - b}},
        {"downwards, flip: right", {50, 0}, {50, 200}, true, {50 + a, 100}},
        {"downwards, no flip: left", {50, 0}, {50, 200}, false, {50 - a, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = placeLabel(label, c.p1, c.p2, c.flip);
        EXPECT_EQ(placed.size(), label.size());
        EXPECT_NEAR(centre(placed).x(), c.expectedCentre.x(), 0.5);
        EXPECT_NEAR(centre(placed).y(), c.expectedCentre.y(), 0.5);
    }
}

TEST(PluginDrawingUtilsTest, PlaceLabelOnADiagonalKeepsTheLabelOffTheSegment) {
    const QRect placed = placeLabel(QRect(0, 0, 60, 16), QPoint(0, 0), QPoint(200, 200), true);
    // The label lies wholly on the upper-right side of y = x (its lower-left corner nearest),
    // close to the segment's midpoint.
    const QPoint corners[] = {placed.topLeft(), placed.topRight() + QPoint(1, 0), placed.bottomLeft() + QPoint(0, 1),
                              placed.bottomRight() + QPoint(1, 1)};
    for (const QPoint& corner : corners)
        EXPECT_LE(corner.y() - corner.x(), 1) << corner.x() << "," << corner.y();
    // Being within 60 pixels of (100, 100) keeps the label near the midpoint.
    EXPECT_LT(QLineF(centre(placed), QPointF(100, 100)).length(), 60.0);
}

// Counts exact colour matches only; antialiased pixels do not count.
int countColoured(const QImage& image, QRgb color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color;
    return count;
}

TEST(PluginDrawingUtilsTest, ShadowTextIsAnOutlineOfFourShiftedCopies) {
    // Renders "Hi" in white on black at a shifted origin; inked treats any red at all as ink.
    auto draw = [](Layer layer, QPoint shift) {
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        drawText(painter, QRect(QPoint(20, 10) + shift, QSize(80, 20)), "Hi", Qt::white, layer);
        return image;
    };
    auto inked = [](QRgb pixel) { return qRed(pixel) > 0; };
    const QImage foreground = draw(FOREGROUND, {});
    const QImage shadow = draw(SHADOW, {});
    QList<QImage> copies;
    // One foreground copy is drawn per jitter offset, and the shadow is compared with their union.
    for (const QPoint& offset : JITTER_COORDINATES)
        copies.append(draw(FOREGROUND, offset));
    int foregroundInk = 0;
    int shadowInk = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            foregroundInk += inked(foreground.pixel(x, y));
            shadowInk += inked(shadow.pixel(x, y));
            bool inAnyCopy = false;
            for (const QImage& copy : copies) {
                inAnyCopy = inAnyCopy || inked(copy.pixel(x, y));
                // Where a shifted copy is fully inked, so is the shadow.
                if (copy.pixel(x, y) == qRgb(255, 255, 255)) {
                    EXPECT_EQ(shadow.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
                }
            }
            // The shadow is inked exactly where at least one shifted copy is inked: no more and no
            // less.
            EXPECT_EQ(inked(shadow.pixel(x, y)), inAnyCopy) << x << "," << y;
        }
    }
    EXPECT_GT(foregroundInk, 0);
    EXPECT_GT(shadowInk, foregroundInk) << "the outline is wider than the text";
}

TEST(PluginDrawingUtilsTest, VerticalRulerWithoutMarkersIsTheStripAndItsBorder) {
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The strip runs from x = 10 to 29 over the full height, from y = 5 to 54. The border is the
    // single column at x = 30, and with no markers no red is drawn.
    drawVerticalRuler(painter, QRect(10, 5, 80, 50), 20, Qt::yellow, Qt::blue, Qt::red, {});
    painter.end();
    EXPECT_EQ(image.pixel(10, 5), QColor(Qt::yellow).rgb());
    EXPECT_EQ(image.pixel(29, 54), QColor(Qt::yellow).rgb());
    EXPECT_EQ(image.pixel(30, 30), QColor(Qt::blue).rgb()) << "border right of the strip";
    EXPECT_EQ(image.pixel(31, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(9, 30), qRgb(255, 255, 255));
    EXPECT_EQ(countColoured(image, QColor(Qt::red).rgb()), 0);
}

TEST(PluginDrawingUtilsTest, RulerMarkersTickAcrossTheStrip) {
    QImage image(100, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Each marker is a red tick across the whole 30-pixel strip at its y position, 40 and 90.
    drawVerticalRuler(painter, QRect(0, 0, 100, 120), 30, Qt::yellow, Qt::blue, Qt::red, {{40, "1"}, {90, "2"}});
    painter.end();
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(image.pixel(x, 40), QColor(Qt::red).rgb());
        EXPECT_EQ(image.pixel(x, 90), QColor(Qt::red).rgb());
    }
}

TEST(PluginDrawingUtilsTest, TwoPassMarksRestoreTheCompositionModeAndEndInTheForegroundPass) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::gray);
    QPainter painter(&image);
    // A non-default mode is set first so that restoring it can be told apart from resetting to the
    // default.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    const QColor shadow(255, 0, 0);
    const QColor foreground(0, 255, 255);
    drawCross(painter, 100, 100, "P", shadow, foreground, true);
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Plus);
    // After drawCross the pen, the brush and the bold font are left from the foreground pass.
    EXPECT_EQ(painter.pen().color(), foreground);
    EXPECT_EQ(painter.brush().color(), foreground);
    EXPECT_EQ(painter.font().weight(), QFont::Bold);
    drawRulerHandle(painter, 20, 100, "1.5", shadow, foreground);
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Plus);
    drawLine(painter, QPoint(10, 10), QPoint(190, 10), "d", shadow, foreground, Qt::DashLine);
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Plus);
}

TEST(PluginDrawingUtilsTest, AnaglyphMarkIsSeenThroughOneFilterOnly) {
    // Red shadow then cyan foreground: under the cross's lines the multiply pass keeps red and
    // clears green and blue, the screen pass then saturates green and blue and leaves red.
    QImage image(100, 100, QImage::Format_RGB32);
    // Mid-grey lets each channel show whether it was cleared, saturated or left at 128.
    image.fill(qRgb(128, 128, 128));
    QPainter painter(&image);
    drawCross(painter, 50, 50, "", QColor(255, 0, 0), QColor(0, 255, 255), false);
    painter.end();
    // The sample point 14 pixels right of the centre lies on the cross's horizontal arm.
    const QRgb onLine = image.pixel(50 + 14, 50);
    EXPECT_EQ(qRed(onLine), 128) << "through the red filter the mark does not show";
    EXPECT_EQ(qGreen(onLine), 255);
    EXPECT_EQ(qBlue(onLine), 255);
}

TEST(PluginDrawingUtilsTest, TranslucentLineHasAnOpaqueLabel) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // With text antialiasing off, the label's glyph pixels are exactly white and can be counted.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    drawLine(painter, QPoint(10, 80), QPoint(190, 80), "MMMM", QColor(255, 255, 255, 64), Qt::SolidLine, FOREGROUND);
    painter.end();
    // White at alpha 64 over black blends to roughly 64 in red, below the 128 threshold.
    EXPECT_LT(qRed(image.pixel(100, 80)), 128) << "the line is translucent";
    EXPECT_GT(countColoured(image, qRgb(255, 255, 255)), 0) << "the label is opaque";
}

TEST(PluginDrawingUtilsTest, SelectionCircleAndTextRectangle) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    drawSelectionCircle(painter, 50, 50, 20, Qt::red, Qt::white);
    painter.end();
    // The circle is only outlined: the centre stays black, and the ring passes through (50, 30),
    // 20 pixels above it.
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 0)) << "no fill";
    EXPECT_NE(image.pixel(50, 30), qRgb(0, 0, 0)) << "the ring at the top";
    const QFont font;
    // findTextRectangle starts at the origin and takes the size QFontMetrics gives for the text,
    // including both lines.
    const QRect r = findTextRectangle("two\nlines", font, Qt::AlignLeft);
    EXPECT_EQ(r.topLeft(), QPoint(0, 0));
    EXPECT_EQ(r.size(), QFontMetrics(font).size(Qt::AlignLeft, "two\nlines"));
}

} // namespace
} // namespace tavrimond

// Pixels of the page sketch, the transition-curve plot and the quilt sketch.
#include "tavrimond/gui/forms/BasicCurveWidget.h"
#include "tavrimond/gui/forms/PageInfoWidget.h"
#include "tavrimond/gui/forms/QuiltDrawingWidget.h"

#include "FormsTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

const QRgb WHITE = qRgb(255, 255, 255);
const QRgb CONTENT = qRgb(232, 232, 232);
const QRgb RED = qRgb(255, 0, 0);
const QRgb GRAY = QColor(Qt::gray).rgb();

// Renders on a known background so that untouched pixels are recognisable.
QImage render(QWidget& widget, const QSize& size, const QString& shot) {
    widget.resize(size);
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor(20, 40, 60));
    widget.setPalette(palette);
    return formtest::saveShot(widget, shot).convertToFormat(QImage::Format_RGB32);
}

bool isRed(QRgb pixel) {
    return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

} // namespace

TEST(PageInfoWidgetTest, DrawsPageContentAndGuides) {
    PageInfoWidget page;
    page.setPrintWidth(10);
    page.setPrintHeight(5);
    page.setMarginWidth(1);
    page.setMarginHeight(0.5);
    const QImage image = render(page, {200, 100}, "page-sketch-10x5");

    // Page 180 x 90 at (10, 5): white, outlined in grey.
    EXPECT_EQ(image.pixel(15, 8), WHITE);
    EXPECT_EQ(image.pixel(10, 50), GRAY);
    EXPECT_EQ(image.pixel(190, 50), GRAY);
    EXPECT_NE(image.pixel(8, 50), WHITE);
    // Content 144 x 72 at (28, 14), light grey, outlined.
    EXPECT_EQ(image.pixel(60, 40), CONTENT);
    EXPECT_EQ(image.pixel(28, 40), GRAY);
    EXPECT_EQ(image.pixel(172, 40), GRAY);
    EXPECT_EQ(image.pixel(27, 40), WHITE);
    // Guides at x = 28, 100 and 172 show above and below the content only.
    for (int x : {28, 100, 172}) {
        EXPECT_EQ(image.pixel(x, 8), RED) << x;
        EXPECT_EQ(image.pixel(x, 92), RED) << x;
    }
    EXPECT_EQ(image.pixel(100, 40), CONTENT);
}

TEST(PageInfoWidgetTest, TheCentreGuideRoundsHalfAPixelRightOnOddWidths) {
    struct Case {
        int width;
        int centre;
    };
    // Print 10 x 5 with margins 1 and 0.5 in a widget 100 pixels high: the page starts at y = 5
    // and the content at y = 14, so the guides show alone at y = 8.
    for (const Case c : {Case{200, 100}, Case{199, 100}, Case{201, 101}, Case{203, 102}}) {
        PageInfoWidget page;
        page.setPrintWidth(10);
        page.setPrintHeight(5);
        page.setMarginWidth(1);
        page.setMarginHeight(0.5);
        const QImage image = render(page, {c.width, 100}, QString("page-sketch-width-%1").arg(c.width));
        EXPECT_EQ(image.pixel(c.centre, 8), RED) << c.width;
        EXPECT_EQ(image.pixel(c.centre - 1, 8), WHITE) << c.width;
        EXPECT_EQ(image.pixel(c.centre + 1, 8), WHITE) << c.width;
    }
}

TEST(PageInfoWidgetTest, KeepsTheProportionAndMeetsAtTheCentreWithoutContent) {
    PageInfoWidget page;
    page.setPrintWidth(8.5);
    page.setPrintHeight(11);
    QImage image = render(page, {200, 200}, "page-sketch-letter");
    // Page 140 x 180 at (30, 10).
    EXPECT_EQ(image.pixel(30, 100), GRAY);
    EXPECT_EQ(image.pixel(170, 100), GRAY);
    EXPECT_EQ(image.pixel(31, 100), CONTENT);
    EXPECT_NE(image.pixel(29, 100), WHITE);

    page.setMarginWidth(5);
    image = render(page, {200, 200}, "page-sketch-no-content");
    // The content shrinks to a line at the centre, where the three guides meet.
    EXPECT_NE(image.pixel(100, 100), WHITE);
    EXPECT_NE(image.pixel(100, 100), CONTENT);
    for (int x : {60, 98, 102, 140})
        EXPECT_EQ(image.pixel(x, 100), WHITE) << x;
}

TEST(PageInfoWidgetTest, WithoutAPrintSizeOnlyTheGridShows) {
    for (const auto& [width, height] : {std::pair{0.0, 5.0}, {10.0, -1.0}, {0.0, 0.0}}) {
        PageInfoWidget page;
        page.setPrintWidth(width);
        page.setPrintHeight(height);
        const QImage image = render(page, {200, 100}, "page-sketch-empty");
        EXPECT_NE(image.pixel(0, 40), qRgb(20, 40, 60));
        EXPECT_EQ(image.pixel(90, 40), qRgb(20, 40, 60));
        EXPECT_NE(image.pixel(15, 8), WHITE);
    }
}

TEST(BasicCurveWidgetTest, DrawsTheCurveInsideTheFrameOnAQuarterGrid) {
    BasicCurveWidget plot;
    plot.setCurve(std::make_shared<TransitionCurve>(TransitionCurve::PIECEWISE, 1.0));
    const QImage image = render(plot, {106, 106}, "curve-plot-linear");
    // The linear ramp runs from (3, 103) to (103, 3).
    for (int i : {10, 30, 53, 80, 97})
        EXPECT_TRUE(isRed(image.pixel(i, 106 - i))) << i;
    EXPECT_FALSE(isRed(image.pixel(20, 20)));
    EXPECT_FALSE(isRed(image.pixel(86, 86)));
    // Grid lines at 27, 53 and 80 in both directions (dotted, so somewhere along a stretch).
    for (int line : {27, 53, 80}) {
        bool vertical = false;
        bool horizontal = false;
        for (int along = 5; along < 20; ++along) {
            vertical |= image.pixel(line, along) != qRgb(20, 40, 60);
            horizontal |= image.pixel(along + 60, line) != qRgb(20, 40, 60);
        }
        EXPECT_TRUE(vertical) << line;
        EXPECT_TRUE(horizontal) << line;
    }
    EXPECT_EQ(image.pixel(40, 40), qRgb(20, 40, 60));
}

TEST(BasicCurveWidgetTest, ASharpCurveLeavesTheDiagonal) {
    BasicCurveWidget plot;
    auto curve = std::make_shared<TransitionCurve>(TransitionCurve::RATIONAL_BEZIER, 0.0);
    plot.setCurve(curve);
    EXPECT_EQ(plot.getCurve(), curve);
    const QImage image = render(plot, {106, 106}, "curve-plot-sharp");
    EXPECT_FALSE(isRed(image.pixel(30, 76)));
    bool redOffDiagonal = false;
    for (int x = 4; x < 103; ++x) {
        for (int y = 4; y < 103; ++y)
            redOffDiagonal |= isRed(image.pixel(x, y)) && std::abs((106 - x) - y) > 15;
    }
    EXPECT_TRUE(redOffDiagonal);
}

TEST(QuiltDrawingWidgetTest, FillsTheFirstCellsRowByRowInASquare) {
    QWidget host;
    std::unique_ptr<QObject> created(QuiltDrawingWidget::staticMetaObject.newInstance(Q_ARG(QWidget*, &host)));
    auto* sketch = qobject_cast<QuiltDrawingWidget*>(created.release());
    ASSERT_NE(sketch, nullptr);
    sketch->setRows(3);
    sketch->setCols(4);
    sketch->setCells(6);
    host.show();
    sketch->resize(200, 120);
    EXPECT_EQ(sketch->size(), QSize(120, 120));
    const QImage image = formtest::saveShot(*sketch, "quilt-sketch").convertToFormat(QImage::Format_RGB32);
    const QRgb filled = QColor(Qt::darkGray).rgb();
    // Cells of 30 x 40: the first row full, the second up to its second cell.
    EXPECT_EQ(image.pixel(15, 20), filled);
    EXPECT_EQ(image.pixel(105, 20), filled);
    EXPECT_EQ(image.pixel(45, 60), filled);
    EXPECT_NE(image.pixel(75, 60), filled);
    EXPECT_NE(image.pixel(15, 100), filled);
    EXPECT_EQ(image.pixel(60, 100), GRAY);
}

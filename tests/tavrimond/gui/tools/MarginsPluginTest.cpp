// The margins overlay hatches the margin band, outlines page and content and draws red guides
// along the content edges in the lens direction.
#include "tavrimond/gui/tools/MarginsPlugin.h"

#include "common/geometry/PageLayout.h"
#include "tests/tavrimond/gui/tools/ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::tooltest;

namespace {

PageLayout layoutOf(double width, double height, double margin) {
    PageLayout layout;
    layout.setTotalWidth(width);
    layout.setTotalHeight(height);
    layout.setMarginWidth(margin);
    layout.setMarginHeight(margin);
    layout.setContentWidth(width - 2 * margin);
    layout.setContentHeight(height - 2 * margin);
    return layout;
}

bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

TEST(MarginsPluginTest, GeometryOfPageContentAndGuides) {
    // 4 x 3 inch page as a 400 x 300 pixmap in a 500 x 400 widget: page from (50, 50) to (449, 349).
    const QSize pixmap(400, 300);
    const QSize widget(500, 400);
    struct Case {
        const char* name;
        double margin;
        bool vertical;
        QRect content;
        QList<QLine> guides;
    };
    const Case cases[] = {
        {"zero margins", 0, true, QRect(50, 50, 400, 300), {}},
        {"vertical lenses", 0.5, true, QRect(100, 100, 300, 200),
         {QLine(100, 50, 100, 350), QLine(400, 50, 400, 350), QLine(250, 50, 250, 100), QLine(250, 300, 250, 350)}},
        {"horizontal lenses", 0.5, false, QRect(100, 100, 300, 200),
         {QLine(50, 100, 450, 100), QLine(50, 300, 450, 300), QLine(50, 200, 100, 200), QLine(400, 200, 450, 200)}},
    };
    for (const Case& c : cases) {
        const auto geometry = MarginsPlugin::computeGeometry(layoutOf(4, 3, c.margin), c.vertical, pixmap, widget);
        EXPECT_EQ(geometry.page, QRect(50, 50, 400, 300)) << c.name;
        EXPECT_EQ(geometry.content, c.content) << c.name;
        EXPECT_EQ(geometry.guides, c.guides) << c.name;
    }
}

TEST(MarginsPluginTest, PaintsHatchedBandOutlinesAndRedGuides) {
    // A 3 x 2 inch print with half-inch margins around it: a 4 x 3 inch page.
    auto project = makeProject(
        {.width = "3", .height = "2", .marginWidth = "0.5", .marginHeight = "0.5", .outsideMargins = true});
    auto host = makeHost(QSize(500, 400), QSize(400, 300), 0xffffffff);
    auto* tool = new MarginsPlugin;
    host->addPlugin(tool);
    tool->setModel(project->print());
    tool->setEnabled(true);
    ASSERT_TRUE(tool->isValid());
    const QImage shot = render(*host);
    saveShot(shot, "margins-vertical.png");

    // Red guides along the content's left and right edges over the whole page height, and at
    // the content's centre column across the top and bottom margins.
    for (const QPoint& p : {QPoint(100, 60), QPoint(100, 200), QPoint(400, 340), QPoint(250, 70), QPoint(250, 330)})
        EXPECT_TRUE(isRed(shot.pixel(p))) << p.x() << "," << p.y();
    EXPECT_FALSE(isRed(shot.pixel(250, 200)));
    // Gray outlines of page and content.
    EXPECT_EQ(qGray(shot.pixel(50, 200)), qGray(QColor(Qt::gray).rgb()));
    EXPECT_EQ(qGray(shot.pixel(200, 100)), qGray(QColor(Qt::gray).rgb()));
    // The margin band is hatched: some of its pixels are gray, the content stays white.
    int hatched = 0;
    for (int x = 60; x < 90; ++x)
        hatched += shot.pixel(x, 75) != 0xffffffff ? 1 : 0;
    EXPECT_GT(hatched, 3);
    for (int x = 150; x < 180; ++x)
        EXPECT_EQ(shot.pixel(x, 150), 0xffffffffu);

    // Horizontal lenses: horizontals along the content's top and bottom across the page.
    project->print()->setLensOrientation(LensOrientationData::HORIZONTAL);
    emit project->print()->dataChanged();
    const QImage turned = render(*host);
    saveShot(turned, "margins-horizontal.png");
    EXPECT_TRUE(isRed(turned.pixel(60, 100)));
    EXPECT_TRUE(isRed(turned.pixel(440, 300)));
    EXPECT_TRUE(isRed(turned.pixel(70, 200)));
    EXPECT_FALSE(isRed(turned.pixel(250, 70)));
}

TEST(MarginsPluginTest, ZeroMarginsDrawOutlineOnlyAndNoGuide) {
    auto project = makeProject({.marginWidth = "0", .marginHeight = "0"});
    auto host = makeHost(QSize(500, 400), QSize(400, 300), 0xffffffff);
    auto* tool = new MarginsPlugin;
    host->addPlugin(tool);
    tool->setModel(project->print());
    tool->setEnabled(true);
    const QImage shot = render(*host);
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            ASSERT_FALSE(isRed(shot.pixel(x, y))) << x << "," << y;
    EXPECT_EQ(qGray(shot.pixel(50, 200)), qGray(QColor(Qt::gray).rgb()));
    EXPECT_EQ(shot.pixel(60, 200), 0xffffffffu);
}

TEST(MarginsPluginTest, EmptyListDrawsNothingAndShowsNoMessage) {
    auto project = makeProject({.width = "", .marginWidth = "0.5", .marginHeight = "0.5", .files = 0});
    auto host = makeHost();
    const QImage before = render(*host);
    auto* tool = new MarginsPlugin;
    host->addPlugin(tool);
    tool->setModel(project->print());
    tool->setEnabled(true);
    EXPECT_TRUE(tool->isValid());
    EXPECT_EQ(render(*host), before);

    // Once an image arrives the empty width is reported under the tool's title.
    project->print()->image()->files()->append(std::make_shared<FileData>());
    EXPECT_FALSE(tool->isValid());
    const ValidationErrors errors = tool->getErrors();
    EXPECT_EQ(errors.title, "Margins Plugin requirements");
    EXPECT_EQ(errors.errors, QList<QString>{"Width is mandatory."});
}

} // namespace

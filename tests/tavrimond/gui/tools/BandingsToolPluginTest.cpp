// The bandings overlay shades the page with stripes of the beat period between the printer's
// pixel grid and the lens grid, centred on the page, and steps aside for invalid prints.
#include "tavrimond/gui/tools/BandingsToolPlugin.h"

#include "common/geometry/PageLayout.h"
#include "data/LayoutUtils.h"
#include "tavrimond/gui/tools/BandingsToggleAction.h"
#include "tests/tavrimond/gui/tools/ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::tooltest;

namespace {

PageLayout page(double width, double height) {
    PageLayout layout;
    layout.setTotalWidth(width);
    layout.setTotalHeight(height);
    layout.setContentWidth(width);
    layout.setContentHeight(height);
    return layout;
}

TEST(BandingsToolPluginTest, PeriodIsTheBeatOfPixelAndLensGrids) {
    struct Case {
        double pitch;
        double resolution;
        double period;
    };
    const Case cases[] = {
        {60.5, 600, 0.2},          // 9.917 pixels per lens: 0.0826 pixel of drift per lens
        {60.01, 600, 10},            // almost whole: one very long band
        {60, 600, 0},              // whole number of pixels per lens: no beat, no division by zero
        {0, 600, 0},               // no pitch
        {60.5, 0, 0},              // no resolution
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BandingsToolPlugin::bandingPeriod(c.pitch, c.resolution), c.period, 1e-4)
            << c.pitch << " lpi at " << c.resolution << " ppi";
}

TEST(BandingsToolPluginTest, BandsAreCentredAndClampedToThePage) {
    // 4 x 3.1 inch page shown as a 400 x 310 pixmap (100 pixels per inch) in a 500 x 410 widget.
    const QSize pixmap(400, 310);
    const QSize widget(500, 410);
    const PageLayout layout = page(4, 3.1);

    struct Case {
        const char* name;
        double pitch;
        bool vertical;
        qsizetype count;
        QRect first;
        QRect centre;
        QRect last;
    };
    const Case cases[] = {
        // k = 10: 21 bands of 0.2 inch from -2.1 to 2.1 inches, the outer ones clamped.
        {"vertical lenses", 60.5, true, 21, QRect(QPoint(50, 50), QPoint(60, 359)),
         QRect(QPoint(240, 50), QPoint(260, 359)), QRect(QPoint(440, 50), QPoint(450, 359))},
        // Along the 3.1 inch height: k = 8, 17 bands from -1.7 to 1.7 inches.
        {"horizontal lenses", 60.5, false, 17, QRect(QPoint(50, 50), QPoint(449, 55)),
         QRect(QPoint(50, 195), QPoint(449, 215)), QRect(QPoint(50, 355), QPoint(449, 360))},
        // A period longer than the page: one dark band over the whole page.
        {"period longer than the page", 60.01, true, 1, QRect(QPoint(50, 50), QPoint(450, 359)),
         QRect(QPoint(50, 50), QPoint(450, 359)), QRect(QPoint(50, 50), QPoint(450, 359))},
    };
    for (const Case& c : cases) {
        const QList<QRect> bands = BandingsToolPlugin::bandRectangles(c.pitch, 600, c.vertical, layout, pixmap, widget);
        ASSERT_EQ(bands.size(), c.count) << c.name;
        EXPECT_EQ(bands.first(), c.first) << c.name;
        EXPECT_EQ(bands[bands.size() / 2], c.centre) << c.name;
        EXPECT_EQ(bands.last(), c.last) << c.name;
        // Neighbouring bands share their boundary column or row.
        for (qsizetype i = 1; i < bands.size(); ++i) {
            const int previousEnd = c.vertical ? bands[i - 1].right() : bands[i - 1].bottom();
            const int start = c.vertical ? bands[i].left() : bands[i].top();
            EXPECT_EQ(start, previousEnd) << c.name << " band " << i;
        }
    }
    EXPECT_TRUE(BandingsToolPlugin::bandRectangles(60, 600, true, layout, pixmap, widget).isEmpty());
    EXPECT_TRUE(BandingsToolPlugin::bandRectangles(60.5, 600, true, page(0, 0), pixmap, widget).isEmpty());
}

TEST(BandingsToolPluginTest, ShadesDarkAndLightBandsOverThePagePreview) {
    auto project = makeProject({.width = "4", .height = "3"});
    auto host = makeHost(QSize(500, 400), QSize(400, 300));
    auto* tool = new BandingsToolPlugin;
    host->addPlugin(tool);
    tool->setModel(project->print());
    const QImage before = render(*host);

    tool->getBandingsAction()->setChecked(true);
    ASSERT_TRUE(tool->isEnabled());
    const QImage shot = render(*host);
    saveShot(shot, "bandings-vertical.png");

    // Band 10 (dark) is the centre column 240..260; band 9 (light) 220..240, band 11 (light)
    // 260..280; outside the pixmap nothing changes.
    EXPECT_LT(gray(shot.pixel(250, 200)), gray(before.pixel(250, 200)) - 5);
    EXPECT_GT(gray(shot.pixel(230, 200)), gray(before.pixel(230, 200)) + 5);
    EXPECT_GT(gray(shot.pixel(270, 200)), gray(before.pixel(270, 200)) + 5);
    EXPECT_LT(gray(shot.pixel(55, 200)), gray(before.pixel(55, 200)) - 5);
    EXPECT_EQ(shot.pixel(20, 200), before.pixel(20, 200));
    EXPECT_EQ(shot.pixel(250, 20), before.pixel(250, 20));

    // Horizontal lenses: the stripes are stacked along the height instead.
    project->print()->setLensOrientation(LensOrientationData::HORIZONTAL);
    const QImage stacked = render(*host);
    saveShot(stacked, "bandings-horizontal.png");
    EXPECT_EQ(stacked.pixel(100, 200), stacked.pixel(400, 200));
    EXPECT_NE(gray(stacked.pixel(250, 200)), gray(stacked.pixel(250, 220)));

    tool->getBandingsAction()->setChecked(false);
    EXPECT_FALSE(tool->isEnabled());
    EXPECT_EQ(render(*host), before);
}

TEST(BandingsToolPluginTest, DrawsNothingWithoutRecordOrPixmapOrBeat) {
    struct Case {
        const char* name;
        bool record;
        bool pixmap;
        QString pitch;
    };
    const Case cases[] = {
        {"no record", false, true, "60.5"},
        {"no pixmap", true, false, "60.5"},
        {"whole pixels per lens", true, true, "60"},
    };
    for (const Case& c : cases) {
        auto project = makeProject({.opticalPitch = c.pitch});
        auto host = makeHost();
        if (!c.pixmap)
            host->setPixmap(QPixmap());
        const QImage before = render(*host);
        auto* tool = new BandingsToolPlugin;
        host->addPlugin(tool);
        if (c.record)
            tool->setModel(project->print());
        tool->setEnabled(true);
        EXPECT_EQ(render(*host), before) << c.name;
    }
}

TEST(BandingsToolPluginTest, InvalidPitchShowsTheRequirementsInsteadOfTheStripes) {
    auto project = makeProject({.opticalPitch = "abc"});
    auto host = makeHost();
    auto* tool = new BandingsToolPlugin;
    host->addPlugin(tool);
    tool->setModel(project->print());
    tool->setEnabled(true);
    EXPECT_FALSE(tool->isValid());
    const ValidationErrors errors = tool->getErrors();
    EXPECT_EQ(errors.title, "Bandings Tool requirements");
    EXPECT_EQ(errors.errors, QList<QString>{"Optical pitch is not a number."});
    saveShot(render(*host), "bandings-invalid.png");

    // Mending the pitch revalidates through the action and the stripes come back.
    project->print()->setOpticalPitch("60.5");
    emit project->print()->dataChanged();
    EXPECT_TRUE(tool->isValid());
}

} // namespace

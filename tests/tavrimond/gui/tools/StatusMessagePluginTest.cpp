// The status overlay writes its text in white with a black outline, centred on the visible part
// of the preview, and nothing while its text is empty.
#include "tavrimond/gui/tools/StatusMessagePlugin.h"

#include "tests/tavrimond/gui/tools/ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::tooltest;

namespace {

// The bounding box of pixels that are nearly white / nearly black.
QRect boxOf(const QImage& image, bool white) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            if (white ? g > 240 : g < 15)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST(StatusMessagePluginTest, CentresTheTextBoxOnTheArea) {
    struct Case {
        QSize text;
        QRect area;
        QRect expected;
    };
    const Case cases[] = {
        {QSize(100, 20), QRect(0, 0, 500, 400), QRect(200, 190, 100, 20)},
        {QSize(101, 21), QRect(0, 0, 500, 400), QRect(199, 189, 101, 21)},
        {QSize(100, 20), QRect(200, 100, 300, 200), QRect(300, 190, 100, 20)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusMessagePlugin::centredRectangle(c.text, c.area), c.expected);
}

TEST(StatusMessagePluginTest, DrawsOutlinedTextInTheMiddleAndNothingWhenEmpty) {
    auto host = makeHost(QSize(500, 400), QSize(400, 300));
    const QImage before = render(*host);
    auto* tool = new StatusMessagePlugin;
    host->addPlugin(tool);
    tool->setEnabled(true);
    EXPECT_TRUE(tool->isValid());
    EXPECT_TRUE(tool->getErrors().errors.isEmpty());
    EXPECT_EQ(render(*host), before);

    tool->setMessage("Estimating depth 45%");
    const QImage shot = render(*host);
    saveShot(shot, "status-message.png");
    const QRect white = boxOf(shot, true);
    const QRect black = boxOf(shot, false);
    ASSERT_FALSE(white.isEmpty());
    ASSERT_FALSE(black.isEmpty());
    EXPECT_NEAR(white.center().x(), 250, 6);
    EXPECT_NEAR(white.center().y(), 200, 6);
    // The outline surrounds the white glyphs.
    EXPECT_TRUE(black.adjusted(-1, -1, 1, 1).contains(white));

    // A two-line block stays centred on the view.
    tool->setMessage("Blurring 45%\nEstimating depth");
    const QImage twoLines = render(*host);
    saveShot(twoLines, "status-two-lines.png");
    const QRect block = boxOf(twoLines, true);
    EXPECT_NEAR(block.center().y(), 200, 6);
    EXPECT_GT(block.height(), white.height() + 5);

    tool->setMessage(QString());
    EXPECT_EQ(render(*host), before);
}

} // namespace

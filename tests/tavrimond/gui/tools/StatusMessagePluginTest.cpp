// The status overlay writes its text in white with a black outline, as one block centred on the
// visible part of the preview whose lines start at its left edge, and nothing while its text is
// empty.
#include "tavrimond/gui/tools/StatusMessagePlugin.h"

#include "tavrimond/gui/tools/BokehPlugin.h"
#include "tests/tavrimond/gui/tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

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

// The bounding box of the pixels that differ between two renderings.
QRect changedBox(const QImage& before, const QImage& after) {
    QRect box;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

struct TextLine {
    int top, bottom, left, right;
};

// The lines of white text, as bands of rows holding white pixels, with their white columns.
std::vector<TextLine> whiteLines(const QImage& image) {
    std::vector<TextLine> lines;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        int left = INT_MAX, right = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 240) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.push_back({y, y, left, right});
        TextLine& line = lines.back();
        line.bottom = y;
        line.left = std::min(line.left, left);
        line.right = std::max(line.right, right);
        inLine = true;
    }
    return lines;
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

TEST(StatusMessagePluginTest, LinesOfAMessageStartAtTheLeftEdgeOfABlockCentredOnTheView) {
    // Capitals only, so that the lines do not run into each other; every line starts with a
    // letter whose stem stands on the left, so that the lines' first pixels share one column.
    struct Case {
        const char* name;
        QString message;
        std::size_t minimumLines;
    };
    const Case cases[] = {
        {"two lines", "DEPTH 45%\nESTIMATING THE DEPTH MAP OF VIEW 3", 2},
        // Longer than the view is wide: wrapped into lines that fit.
        {"wrapped",
         "DEPTH MAP BEING MADE FOR FIRST PICTURE IN LIST HERE MEANS EVERY PIXEL HAS DEPTH KNOWN "
         "BEFORE FINAL PRINT",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = makeHost(QSize(500, 400), QSize(400, 300));
        auto* tool = new StatusMessagePlugin;
        host->addPlugin(tool);
        tool->setEnabled(true);
        tool->setMessage(c.message);
        const QImage shot = render(*host);
        saveShot(shot, QString("status-lines-%1.png").arg(QString(c.name).replace(' ', '-')));
        const std::vector<TextLine> lines = whiteLines(shot);
        ASSERT_GE(lines.size(), c.minimumLines);
        int left = INT_MAX, right = -1, shortest = INT_MAX, longest = 0;
        for (const TextLine& line : lines) {
            left = std::min(left, line.left);
            right = std::max(right, line.right);
            shortest = std::min(shortest, line.right - line.left);
            longest = std::max(longest, line.right - line.left);
        }
        // Lines of clearly different lengths, all inside the view.
        EXPECT_GT(longest - shortest, 40);
        EXPECT_GE(left, 0);
        EXPECT_LT(right, 500);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NEAR(lines[i].left, left, 1) << "line " << i + 1;
        // The block, not each line, is centred.
        EXPECT_NEAR((left + right) / 2.0, 250, 6);
        EXPECT_NEAR((lines.front().top + lines.back().bottom) / 2.0, 200, 6);
    }
}

// The focus tool's ruler along the left edge hides no letter of a message over the preview: a
// failure long enough to be wrapped, in the middle or along the top, changes no pixel of the
// ruler's column, with the handle's label at the height of the text, and stays in the view.
TEST(StatusMessagePluginTest, AMessageStaysClearOfTheFocusToolsRuler) {
    const QString failure = "Focus processing failed: no depth model was found in the folders looked in, so "
                            "the refocused image cannot be made";
    struct Case {
        const char* name;
        StatusMessagePlugin::Placement placement;
        QString blur;
    };
    const Case cases[] = {
        {"middle", StatusMessagePlugin::Placement::Middle, "0.5"},
        {"top", StatusMessagePlugin::Placement::Top, "0.97"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto project = makeProject();
        project->bokeh()->setBlurAmount(c.blur);
        auto host = makeHost(QSize(500, 400), QSize(400, 300));
        auto* status = new StatusMessagePlugin;
        host->addPlugin(status);
        status->setPlacement(c.placement);
        status->setEnabled(true);
        auto* focus = new BokehPlugin;
        host->addPlugin(focus);
        focus->setModel(project);
        focus->getControlsAction()->setChecked(true);
        const QImage ruler = render(*host);

        status->setMessage(failure);
        const QImage shot = render(*host);
        saveShot(shot, QString("status-beside-ruler-%1.png").arg(c.name));
        const QRect message = changedBox(ruler, shot);
        const QRect column = BokehPlugin::rulerArea(host->getViewport());
        ASSERT_FALSE(message.isEmpty());
        EXPECT_GE(column.width(), BokehPlugin::RULER_WIDTH);
        EXPECT_FALSE(message.intersects(column))
            << "message from x " << message.left() << ", ruler to x " << column.right();
        EXPECT_TRUE(host->getViewport().contains(message));
        QFont bold = host->font();
        bold.setWeight(QFont::Bold);
        EXPECT_GT(message.height(), 3 * QFontMetrics(bold).height() / 2) << "wrapped";

        // Without the tool the message takes the whole width again.
        focus->getControlsAction()->setChecked(false);
        EXPECT_LT(boxOf(render(*host), true).left(), column.right());
    }
}

} // namespace

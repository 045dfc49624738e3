// The built program interlaces generated view sequences; the written pixels are checked against
// the lens geometry worked out here from the print parameters.
#include "ProgramRunner.h"
#include "tests/support/BadViewFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace tavrimond;

namespace {

class InterlaceEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        ASSERT_TRUE(QDir(root).mkpath("views"));
    }

    // Views of uniform grey, distinct for every view.
    static int grey(int view) { return 20 + 18 * view; }

    void writeViews(int count, int width, int height) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(writeGreyView(root + QString("/views/view%1.png").arg(i, 2, 10, QChar('0')), width, height,
                                      grey(i)));
    }

    ProgramRun interlace(const QStringList& options) {
        QStringList arguments = {"--cmd", "interlace", "-i", root + "/views", "-o", root + "/print.png"};
        return runProgram(arguments + options, root + "/data");
    }

    QTemporaryDir temp;
    QString root;
};

// The view seen in pixel column j of a print of widthInches interlaced as one window, with the
// design viewer centred at a distance equal to the print width and the cameras spread over it.
int expectedView(int j, double resolution, double pitch, double widthInches, int views) {
    const double cell = 1.0 / pitch;
    const double x = (j + 0.5) / resolution - widthInches / 2;  // pixel centre from the print centre
    const double lens = std::round(x / cell);                     // cell that holds it
    const double offset = x - lens * cell;                        // from the cell centre
    // The ray through the lens centre lands on the camera plane at -offset * distance / cell,
    // mirrored by the lens; the cameras fill a base as wide as the viewing distance.
    const double distance = widthInches;
    const double landing = -offset * distance / cell;
    const double spacing = distance / views;
    return static_cast<int>(std::lround((landing + distance / 2) / spacing - 0.5));
}

TEST_F(InterlaceEndToEnd, TwelveGreyViewsGivePureColumnsInLensOrder) {
    writeViews(12, 24, 8);
    for (const char* speed : {"10", "0"}) {
        const ProgramRun run = interlace({"--op", "60", "--hr", "720", "--vr", "720", "--lo", "vertical", "--iw",
                                          "0.5", "--ih", "0.5", "-m", "outside", "--ts", speed, "-f"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
        const QImage image(root + "/print.png");
        ASSERT_FALSE(image.isNull());
        // 0.5 inch at 720 PPI across; the canvas keeps the views' height without stretching.
        ASSERT_EQ(image.width(), 360);
        ASSERT_EQ(image.height(), 8);
        for (int j = 0; j < image.width(); ++j) {
            const int view = expectedView(j, 720, 60, 0.5, 12);
            ASSERT_GE(view, 0);
            ASSERT_LT(view, 12);
            for (int y : {0, 7}) {
                const QRgb pixel = image.pixel(j, y);
                EXPECT_NEAR(qRed(pixel), grey(view), 1) << "speed " << speed << " column " << j << " row " << y;
                EXPECT_EQ(qRed(pixel), qGreen(pixel));
                EXPECT_EQ(qRed(pixel), qBlue(pixel));
            }
        }
        // The print centre (column 180) is a lens centre, so lenses span columns 6 + 12k to 17 + 12k;
        // inside each the twelve views follow one another, last view first.
        for (int j = 6; j < 18; ++j)
            EXPECT_EQ(expectedView(j, 720, 60, 0.5, 12), 17 - j);
    }
}

TEST_F(InterlaceEndToEnd, SizeFollowsOrientationAndStretch) {
    writeViews(4, 30, 10);
    struct Case {
        QStringList options;
        int width, height;
    };
    const QList<Case> cases = {
        // Vertical lenses: the print width runs across the lenses.
        {{"--lo", "vertical", "--iw", "1", "--ih", "0.5", "--hr", "100", "--vr", "100"}, 100, 10},
        {{"--lo", "vertical", "--iw", "1", "--ih", "0.5", "--hr", "100", "--vr", "100", "-s"}, 100, 50},
        // Horizontal lenses: the image is the print turned a quarter, views turned with it.
        {{"--lo", "horizontal", "--iw", "1", "--ih", "0.5", "--hr", "100", "--vr", "100"}, 50, 30},
        {{"--lo", "horizontal", "--iw", "1", "--ih", "0.5", "--hr", "100", "--vr", "120", "-s"}, 50, 120},
    };
    for (const Case& c : cases) {
        const ProgramRun run = interlace(c.options + QStringList{"--op", "20", "-m", "outside", "--ts", "5", "-f"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage image(root + "/print.png");
        EXPECT_EQ(image.width(), c.width) << c.options.join(' ').toStdString();
        EXPECT_EQ(image.height(), c.height) << c.options.join(' ').toStdString();
    }
}

TEST_F(InterlaceEndToEnd, RelativeOutputIsWrittenFromTheWorkingFolder) {
    writeViews(2, 10, 10);
    const ProgramRun run = runProgram({"--cmd", "interlace", "-i", "views", "-o", "prints/print.png", "--op", "20",
                                       "--hr", "100", "--vr", "100", "--lo", "vertical", "--iw", "1", "--ih", "1",
                                       "-m", "outside", "--ts", "5"},
                                      root + "/data", root);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QImage(root + "/prints/print.png").size(), QSize(100, 10));
}

TEST_F(InterlaceEndToEnd, PairAfterTheOptionsAndAnEarlierCmdWordAreAccepted) {
    writeViews(2, 10, 10);
    // Only the later "--cmd interlace" selects the command; the earlier "--cmd" and the word after
    // it stay on the line, where the flag and the stray word are ignored.
    const ProgramRun run = runProgram({"--cmd", "render", "-i", root + "/views", "-o", root + "/print.png", "--op",
                                       "20", "--hr", "100", "--vr", "100", "--lo", "vertical", "--iw", "1", "--ih",
                                       "1", "-m", "outside", "--ts", "5", "--cmd", "Interlace"},
                                      root + "/data");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(QImage(root + "/print.png").size(), QSize(100, 10));
}

TEST_F(InterlaceEndToEnd, AViewWhoseHeaderCannotBeReadFailsSayingSo) {
    // Qt's reader calls all of these an "Unknown error".
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a.png", "not an image"},
        {"a.png", tavrimond::testing::pngClaiming(0, 0)},
        {"a.jpg", tavrimond::testing::jpegStartOnly()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (" " + c.bytes.left(12).toHex()).toStdString());
        QDir(root + "/views").removeRecursively();
        ASSERT_TRUE(QDir(root).mkpath("views"));
        const QString view = tavrimond::testing::writeBytes(root + "/views/" + c.name, c.bytes);
        const ProgramRun run = interlace({"--op", "20", "--hr", "100", "--vr", "100", "--lo", "vertical",
                                          "--iw", "1", "--ih", "1", "-m", "outside", "--ts", "5"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.contains("The interlaced image was not written to \"" + root +
                                     "/print.png\": " + "Cannot read image \"" + view +
                                     "\": not an image, or its header is damaged"))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Unknown error")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root + "/print.png"));
    }
}

TEST_F(InterlaceEndToEnd, AViewLinkedToADeviceFailsNamingIt) {
    // Such a link was read until memory ran out, and the message did not name the file.
    writeViews(2, 24, 8);
    ASSERT_TRUE(QFile::link("/dev/zero", root + "/views/b.png"));
    const ProgramRun run = interlace({"--op", "20", "--hr", "100", "--vr", "100", "--lo", "vertical", "--iw", "1",
                                      "--ih", "1", "-m", "outside", "--ts", "5"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("\"" + root + "/views/b.png\": it is a device, not a regular file"))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("bad_alloc")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + "/print.png"));
}

} // namespace

// Mechanical pitch-test chart: strip geometry, the black third of every lens at each strip's
// pitch, the red guide, labels, statuses, the file written and interruption.
#include "interlacer/MechanicalPitchTest.h"
#include "interlacer/Canvas.h"
#include "interlacer/MechanicalPitchTestWorker.h"
#include "interlacer/PitchTestLayout.h"
#include "interlacer/PitchTestUtils.h"
#include "tests/interlacer/DarkPatch.h"
#include "tests/interlacer/LabelGround.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace tavrimond;

namespace {

// One resolution for both axes. The charts below are 1000 × 510 pixels, so the sizes in inches are
// pixels over 300.
constexpr double RESOLUTION = 300.0;
// Pitches 10 and 12 at 300 PPI: lenses of 30 and 25 pixels, thirds of 10 and 8.3 pixels.
constexpr double START = 1.0 / 10;
// START and END are lens sizes in inches (one over the pitch). Strips step evenly in lens size
// between them, not in pitch.
constexpr double END = 1.0 / 12;

// Copies the fields of one status so the sequence can be checked after the run.
struct Record {
    QString message;
    QString description;
    int value;
    Status::State state;
};

// The slot captures `out` by reference, so the vector must outlive every status the controller
// sends.
void recordStatuses(const std::shared_ptr<StatusController>& controller, std::vector<Record>& out) {
    QObject::connect(controller.get(), &StatusController::status, [&out](const Status& s) {
        out.push_back({s.getMessage(), s.getDescription(), s.getValue(), s.getState()});
    });
}

// The canvas as 8-bit pixels, read back as the chart file would be.
QImage pixelsOf(Canvas& canvas, const QTemporaryDir& dir) {
    // Reading the saved PNG back gives the 8-bit pixels a chart file holds. RGB32 keeps every
    // pixel comparison in one format.
    const QString path = dir.filePath(QStringLiteral("canvas.png"));
    EXPECT_TRUE(canvas.save(path, nullptr));
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The thresholds leave room for anti-aliased edges and the label's grey shades.
bool isRed(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool isWhite(QRgb p) {
    return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240;
}
bool isDark(QRgb p) {
    return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
}

// `center` is the mean of a run's first and last column, and `length` is its pixel count.
struct DarkRun {
    double center;
    int length;
};

// Runs of dark pixels along row y between columns x0 and x1 (exclusive); a run cut by x1 is left
// out.
std::vector<DarkRun> darkRuns(const QImage& image, int y, int x0, int x1) {
    std::vector<DarkRun> runs;
    int start = -1;
    // The loop goes one past the end so that x1 counts as light. Because a run is closed only
    // while x < x1, a run still open at x1 is dropped. Example: columns 12 to 14 dark, 15 light,
    // gives centre 13 and length 3.
    for (int x = x0; x <= x1; ++x) {
        const bool dark = x < x1 && isDark(image.pixel(x, y));
        if (dark && start < 0)
            start = x;
        if (!dark && start >= 0 && x < x1) {
            runs.push_back({(start + x - 1) / 2.0, x - start});
            start = -1;
        }
    }
    return runs;
}

// Pixels of the strip darker than its top row, which the label alone can make so (every row of
// a strip is otherwise the same row scaled up): their columns and rows.
struct LabelInk {
    int count = 0;
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
};

// Each pixel is compared with the top-row pixel of its column. It counts only when it is more than
// 60 grey levels darker, e.g. below 195 where the top row is white.
LabelInk labelInk(const QImage& image, int x0, int y0, int width, int height) {
    LabelInk ink;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            if (qGray(image.pixel(x, y)) + 60 < qGray(image.pixel(x, y0))) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

// The defaults give the 1000 × 510 chart at 300 PPI. Width and height are in inches.
MechanicalPitchTestWorkerPayload payload(const QString& output, double start = START, double end = END,
                                         double hres = RESOLUTION, double vres = RESOLUTION,
                                         double width = 1000 / RESOLUTION, double height = 510 / RESOLUTION) {
    return MechanicalPitchTestWorkerPayload({output, start, end, hres, vres, width, height});
}

// Initialises ImageMagick once, before the first test of each suite that uses this fixture.
class MagickTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }
};

// The 1000 × 510 chart from `start` to `end`, read back as pixels; a null image when the chart
// could not be drawn.
QImage chartPixels(double start, double end) {
    // The image is read from the file before `dir` is removed on return.
    QTemporaryDir dir;
    Canvas canvas(1000, 510, RESOLUTION, RESOLUTION);
    MechanicalPitchTest test(start, end);
    // A null image lets callers stop with ASSERT when generation fails.
    if (!test.generate(canvas))
        return QImage();
    return pixelsOf(canvas, dir);
}

} // namespace

using MechanicalPitchTestChart = MagickTest;
using MechanicalPitchTestWorkerTest = MagickTest;

// For 1000 × 510 the strips are 40 rows tall and start every 50 rows from the 10-row border. The
// last one ends at row 499, and the border follows to 510.
TEST(MechanicalPitchTestLayout, StripsGapsAndFontSizeFillTheChart) {
    struct Case {
        unsigned int width, height;
        unsigned int stripHeight, stripWidth, border, fontSize;
        std::vector<unsigned int> y;
    };
    const Case cases[] = {
        {1000, 510, 40, 980, 10, 13, {10, 60, 110, 160, 210, 260, 310, 360, 410, 460}},
        // a = 23.53, g = 5.88: positions round the accumulated y.
        {700, 300, 24, 688, 6, 8, {6, 35, 65, 94, 124, 153, 182, 212, 241, 271}},
    };
    for (const Case& c : cases) {
        const PitchTestLayout layout(c.width, c.height);
        EXPECT_EQ(layout.stripHeight(), c.stripHeight) << c.height;
        EXPECT_EQ(layout.stripWidth(), c.stripWidth) << c.width;
        EXPECT_EQ(layout.border(), c.border);
        EXPECT_EQ(layout.fontSize(), c.fontSize);
        EXPECT_DOUBLE_EQ(layout.gap(), layout.stripPitch() / 4);
        for (unsigned int i = 0; i < 10; ++i)
            EXPECT_EQ(layout.stripY(i), c.y[i]) << "strip " << i << " of " << c.width << " x " << c.height;
        EXPECT_TRUE(layout.fits());
    }
    EXPECT_FALSE(PitchTestLayout(1000, 6).fits()); // strips of round(0.47) = 0 rows
    // One more row lifts the strips to a height that rounds to at least one row.
    EXPECT_TRUE(PitchTestLayout(1000, 7).fits());
}

// The first strip's lens is 30 pixels, so guideX = 10 + 15 = 25, the middle of the first lens.
TEST_F(MechanicalPitchTestChart, EveryStripShowsTheBlackThirdOfItsLensesAndTheRedGuide) {
    const QImage image = chartPixels(START, END);
    ASSERT_FALSE(image.isNull());
    const PitchTestLayout layout(1000, 510);
    const int e = 10, ws = 980;
    const double startPixels = START * RESOLUTION;
    const int guideX = e + int(startPixels / 2);

    // White border all round.
    for (const QPoint p : {QPoint(3, 3), QPoint(5, 250), QPoint(995, 250), QPoint(500, 505),
                           QPoint(guideX, 5), QPoint(guideX, 505)})
        EXPECT_TRUE(isWhite(image.pixel(p))) << p.x() << ", " << p.y();

    for (unsigned int i = 0; i < 10; ++i) {
        const int y = int(layout.stripY(i));
        // The lens in pixels for strip i, linear in lens size: 30 for strip 1, 25 for strip 10.
        const double lens = (START + i * (END - START) / 9) * RESOLUTION;
        // A row of the strip above its label.
        const std::vector<DarkRun> runs = darkRuns(image, y + 2, e, e + ws);
        // At 30 pixels per lens the 980 columns hold about 32 lenses, so 30 runs is a floor every
        // strip clears.
        ASSERT_GE(runs.size(), 30u) << "strip " << i + 1;
        // The first lens's third is red (the guide); lens n's third is centred at n lenses on.
        EXPECT_TRUE(isRed(image.pixel(guideX, y + 2))) << "strip " << i + 1;
        EXPECT_TRUE(isRed(image.pixel(guideX, y + layout.stripHeight() - 1))) << "strip " << i + 1;
        for (std::size_t n = 0; n < runs.size(); ++n) {
            // Third n sits n + 1 lenses past the guide, and −0.5 turns an edge coordinate into a
            // pixel-centre index. For strip 1, run 0 is expected at 10 + 15 + 30 − 0.5 = 54.5,
            // about 10 pixels long.
            const double expected = e + startPixels / 2 + (n + 1) * lens - 0.5;
            EXPECT_NEAR(runs[n].center, expected, 1.0) << "strip " << i + 1 << " lens " << n + 1;
            EXPECT_NEAR(runs[n].length, lens / 3, 1.5) << "strip " << i + 1 << " lens " << n + 1;
        }
        // No whole third left out up to the strip's right edge.
        EXPECT_GT(runs.back().center + lens + lens / 6, e + ws - 2) << "strip " << i + 1;
        // Between the black thirds the lenses are white.
        EXPECT_TRUE(isWhite(image.pixel(int(e + startPixels / 2 + 1.5 * lens), y + 2))) << "strip " << i + 1;

        // The strip spans rows y to y + 39 and columns 10 to 989: its first and last rows are
        // alike (away from the label), the rows and columns around it are white.
        const int bottom = y + int(layout.stripHeight()) - 1;
        for (int x = e; x < e + ws; ++x) {
            // Columns 350 to 650 hold the label, so only the pattern outside them must repeat from
            // top row to bottom row.
            if (x < 350 || x > 650) {
                ASSERT_EQ(image.pixel(x, bottom), image.pixel(x, y)) << "strip " << i + 1 << " column " << x;
            }
            // Black thirds must stop at the strip's first and last rows, with white just above and
            // below.
            if (isDark(image.pixel(x, y))) {
                ASSERT_TRUE(isWhite(image.pixel(x, y - 1))) << "strip " << i + 1 << " column " << x;
                ASSERT_TRUE(isWhite(image.pixel(x, bottom + 1))) << "strip " << i + 1 << " column " << x;
            }
        }
        // The columns just outside the strip's left and right ends are white.
        EXPECT_TRUE(isWhite(image.pixel(e - 1, y + 2)) && isWhite(image.pixel(e - 1, bottom)));
        EXPECT_TRUE(isWhite(image.pixel(e + ws, y + 2)) && isWhite(image.pixel(e + ws, bottom)));

        // The gap below the strip shows the guide alone: red over the first lens's middle third.
        const int gapRow = y + int(layout.stripHeight()) + 4;
        // The last strip is followed by the border rather than a gap.
        if (i < 9) {
            EXPECT_TRUE(isRed(image.pixel(guideX, gapRow)));
            EXPECT_TRUE(isWhite(image.pixel(guideX - 8, gapRow)));
            EXPECT_TRUE(isWhite(image.pixel(guideX + 8, gapRow)));
            EXPECT_TRUE(isWhite(image.pixel(500, gapRow)));
        }
    }
}

// Each label is centred at column 500 (10 + 980/2) and at row y + 20, half of the 40-row strip.
TEST_F(MechanicalPitchTestChart, LabelsArePrintedInTheMiddleOfEachStripAtAThirdOfItsHeight) {
    const QImage image = chartPixels(START, END);
    ASSERT_FALSE(image.isNull());
    const PitchTestLayout layout(1000, 510);
    for (unsigned int i = 0; i < 10; ++i) {
        const int y = int(layout.stripY(i));
        const LabelInk ink = labelInk(image, 10, y, 980, 40);
        // More than 20 ink pixels shows a label was printed at all.
        ASSERT_GT(ink.count, 20) << "strip " << i + 1;
        // "10.000" .. "12.000" at 13 points, centred in the strip.
        EXPECT_NEAR((ink.left + ink.right) / 2.0, 500, 12) << "strip " << i + 1;
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, y + 20, 4) << "strip " << i + 1;
        const int textHeight = ink.bottom - ink.top + 1;
        EXPECT_GE(textHeight, 7) << "strip " << i + 1;
        EXPECT_LE(textHeight, 16) << "strip " << i + 1;
        // Six characters at 13 points stay under 120 pixels wide.
        EXPECT_LT(ink.right - ink.left, 120) << "strip " << i + 1;
    }
}

TEST_F(MechanicalPitchTestChart, LabelFiguresStayApartFromTheBlackThirdsTheyCross) {
    const QImage image = chartPixels(START, END);
    ASSERT_FALSE(image.isNull());
    const PitchTestLayout layout(1000, 510);
    for (unsigned int i = 0; i < 10; ++i) {
        const int y = int(layout.stripY(i));
        const QRect strip(10, y, 980, int(layout.stripHeight()));
        // Ink of the figures: dark where the strip's pattern (its top row) is white. The black
        // thirds run the strip's whole height, so a figure that touches one reaches its edges.
        int figurePixels = 0;
        std::vector<bool> seen(std::size_t(strip.width()) * strip.height(), false);
        // The top and bottom rows are skipped because only thirds, which span the whole height,
        // reach them. A figure whose dark patch reaches them has merged with a third.
        for (int py = strip.top() + 1; py < strip.bottom(); ++py) {
            for (int px = strip.left(); px <= strip.right(); ++px) {
                if (!isDark(image.pixel(px, py)) || !isWhite(image.pixel(px, y)))
                    continue;
                ++figurePixels;
                ASSERT_FALSE(tavrimond::testing::darkPatch(image, QPoint(px, py), strip, seen, isDark)
                                 .reachesTopOrBottom)
                    << "strip " << i + 1 << ": the label touches a black third at " << px << ", " << py;
            }
        }
        // Each strip must have label ink over white pattern, or the test would pass with no label
        // at all.
        EXPECT_GT(figurePixels, 20) << "strip " << i + 1;
    }
}

// The second range gives lenses of 7.5 to 5.6 pixels, so thirds cross every figure. An empty fault
// text means the label stands on its own white ground.
TEST_F(MechanicalPitchTestChart, EachLabelStandsOnOneUnbrokenWhiteGround) {
    // 10 to 12 lenses per inch, and 40 to 53.5 with "41.500" among the labels and lenses of 7.5
    // to 5.6 pixels, black thirds crossing every figure.
    for (const auto& [start, end] : {std::pair{START, END}, std::pair{1.0 / 40, 1.0 / 53.5}}) {
        const QImage image = chartPixels(start, end);
        ASSERT_FALSE(image.isNull());
        const PitchTestLayout layout(1000, 510);
        for (unsigned int i = 0; i < 10; ++i) {
            const QRect strip(10, int(layout.stripY(i)), 980, int(layout.stripHeight()));
            EXPECT_EQ(tavrimond::testing::labelGroundFault(image, strip, isDark).toStdString(), "")
                << "pitch " << 1 / start << " to " << 1 / end << ", strip " << i + 1;
        }
    }
}

// Label i is the pitch of lens size start + i · step to three decimals. For i = 1, 0.025 −
// 0.004592 / 9 ≈ 0.02449 in, which gives 40.833.
TEST_F(MechanicalPitchTestChart, LabelsGiveThePitchOfEvenlySteppedLensSizes) {
    // 40 to 49 lenses per inch: the labels between are not whole numbers.
    const double start = 1.0 / 40, end = 1.0 / 49, step = (end - start) / 9;
    QStringList labels;
    for (int i = 0; i < 10; ++i)
        labels << PitchTestUtils::pitchLabel(i * step + start);
    EXPECT_EQ(labels.first(), "40.000");
    EXPECT_EQ(labels.last(), "49.000");
    EXPECT_EQ(labels[1], "40.833");
    EXPECT_EQ(labels[5], "44.545");
    EXPECT_EQ(labels[8], "47.805");
}

// Equal ends make the step zero, so each strip must match the first pixel for pixel.
TEST_F(MechanicalPitchTestChart, EqualStartAndEndGiveTenIdenticalStrips) {
    const QImage image = chartPixels(1.0 / 11, 1.0 / 11);
    ASSERT_FALSE(image.isNull());
    const PitchTestLayout layout(1000, 510);
    const QImage first = image.copy(10, int(layout.stripY(0)), 980, 40);
    for (unsigned int i = 1; i < 10; ++i)
        EXPECT_EQ(image.copy(10, int(layout.stripY(i)), 980, 40), first) << "strip " << i + 1;
}

TEST_F(MechanicalPitchTestWorkerTest, WritesTheChartAtThePrinterResolutionWithItsStatuses) {
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("mechanical.png"));
    // 1000 x 510 pixels at 300 x 200 PPI.
    MechanicalPitchTestWorker worker(payload(output, START, END, 300, 200, 1000 / 300.0, 510 / 200.0));
    EXPECT_EQ(worker.getWidth(), 1000u);
    EXPECT_EQ(worker.getHeight(), 510u);
    auto controller = std::make_shared<StatusController>();
    worker.setStatusController(controller);
    std::vector<Record> statuses;
    recordStatuses(controller, statuses);
    int finished = 0;
    QObject::connect(&worker, &MechanicalPitchTestWorker::finished, [&] { ++finished; });
    // The run happens inside onStarted, and `finished` is sent exactly once before it returns.
    worker.onStarted();
    EXPECT_EQ(finished, 1);

    const QImage image(output);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1000, 510));
    // Resolution is stored per metre: 300 / 0.0254 ≈ 11811.
    EXPECT_EQ(image.dotsPerMeterX(), std::lround(300 / 0.0254));
    EXPECT_EQ(image.dotsPerMeterY(), std::lround(200 / 0.0254));
    EXPECT_FALSE(image.pixelFormat().bitsPerPixel() > 32) << "8 bits per channel";

    // The steps in order, without the progress of the scale and of the write.
    std::vector<Record> steps;
    // Scaling and saving may report several progress steps, so only the fixed steps are kept.
    for (const Record& r : statuses) {
        if (r.message != "Scaling image" && r.message != "Saving image")
            steps.push_back(r);
    }
    // 14 = initialisation, guide, ten strips, writing and completion.
    ASSERT_EQ(steps.size(), 14u);
    EXPECT_EQ(steps[0].message, "Initialization");
    EXPECT_EQ(steps[0].value, 100);
    EXPECT_EQ(steps[1].message, "Drawing guide line");
    EXPECT_EQ(steps[1].description, "Pitch Test");
    EXPECT_EQ(steps[1].state, Status::RUNNING);
    EXPECT_EQ(steps[1].value, 100);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(steps[1 + i].message, QString("Generating strip %1 of 10").arg(i));
        // Strip i reports i · 10 percent.
        EXPECT_EQ(steps[1 + i].value, i * 10);
        EXPECT_EQ(steps[1 + i].state, Status::RUNNING);
    }
    EXPECT_EQ(steps[12].message, "Writing image to disk");
    EXPECT_EQ(steps[12].value, 100);
    EXPECT_EQ(steps[13].message, "Process completed");
    EXPECT_EQ(steps[13].state, Status::COMPLETED);
}

TEST_F(MechanicalPitchTestWorkerTest, LogsItsParameters) {
    // A message handler must be a capture-less function, so the list is static and is cleared
    // because it lasts across runs.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtInfoMsg)
                messages << text;
        });
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("log.png"));
    // 2 in at 600 PPI and 1 in at 300 PPI give the 1200 × 300 pixels in the log. Lens sizes 1/40
    // and 1/48 are logged as pitches.
    MechanicalPitchTestWorker worker(payload(output, 1.0 / 40, 1.0 / 48, 600, 300, 2, 1));
    worker.onStarted();
    // The previous handler is put back before checking, so later output is not swallowed.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.contains("Creating Mechanical Pitch Test with parameters\n"
                                  "\toutputFile: " +
                                  output +
                                  "\n"
                                  "\tpitchStart: 40,\n"
                                  "\tpitchEnd: 48,\n"
                                  "\thorizontalResolution: 600 PPI,\n"
                                  "\tverticalResolution: 300 PPI,\n"
                                  "\twidth: 1200 pixels,\n"
                                  "\theight: 300 pixels\n"))
        << messages.join("|").toStdString();
}

// Strip 3 is still drawn after its status arrives, and the interruption is seen before strip 4.
// generate still returns true, with strips 4 to 10 left blank.
TEST_F(MechanicalPitchTestWorkerTest, InterruptionBeforeTheFourthStripKeepsThreeStripsAndWritesNothing) {
    QTemporaryDir dir;
    // The strips drawn so far stay in the canvas.
    {
        Canvas canvas(1000, 510, RESOLUTION, RESOLUTION);
        MechanicalPitchTest test(START, END);
        auto controller = std::make_shared<StatusController>();
        test.setStatusController(controller);
        QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
            if (s.getMessage() == "Generating strip 3 of 10")
                controller->interrupt();
        });
        ASSERT_TRUE(test.generate(canvas));
        const QImage image = pixelsOf(canvas, dir);
        const PitchTestLayout layout(1000, 510);
        for (unsigned int i = 0; i < 10; ++i) {
            // A blank strip has no dark runs on its pattern row.
            const auto runs = darkRuns(image, int(layout.stripY(i)) + 2, 10, 990);
            if (i < 3)
                EXPECT_GE(runs.size(), 30u) << "strip " << i + 1;
            else
                EXPECT_TRUE(runs.empty()) << "strip " << i + 1;
        }
    }
    // The worker reports the interruption again and writes nothing.
    const QString output = dir.filePath(QStringLiteral("interrupted.png"));
    MechanicalPitchTestWorker worker(payload(output));
    auto controller = std::make_shared<StatusController>();
    worker.setStatusController(controller);
    std::vector<Record> statuses;
    QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
        statuses.push_back({s.getMessage(), s.getDescription(), s.getValue(), s.getState()});
        if (s.getMessage() == "Generating strip 3 of 10")
            controller->interrupt();
    });
    int finished = 0;
    QObject::connect(&worker, &MechanicalPitchTestWorker::finished, [&] { ++finished; });
    worker.onStarted();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(QFile::exists(output));
    // No partial or temporary file with the output's name may remain.
    EXPECT_EQ(QDir(dir.path()).entryList({"interrupted*"}, QDir::Files | QDir::Hidden), QStringList());
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses.back().message, "Interrupted");
    EXPECT_EQ(statuses.back().state, Status::INTERRUPTED);
    // The last two statuses both read "Interrupted", and the last has the INTERRUPTED state.
    EXPECT_EQ(statuses[statuses.size() - 2].message, "Interrupted");
    for (const Record& r : statuses) {
        EXPECT_NE(r.message, "Writing image to disk");
        EXPECT_NE(r.message, "Generating strip 4 of 10");
    }
}

TEST_F(MechanicalPitchTestWorkerTest, AChartThatCannotBeWrittenEndsFailedWithItsReason) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        MechanicalPitchTestWorkerPayload payload;
    };
    const QString output = dir.filePath(QStringLiteral("chart.png"));
    // In each case the last status must be FAILED, with a message identical to the single error
    // signal. The worker still finishes once and no file is created.
    const Case cases[] = {
        {"folder missing", payload(dir.filePath(QStringLiteral("missing/chart.png")))},
        {"zero resolution", payload(output, START, END, 0)},
        {"negative width", payload(output, START, END, RESOLUTION, RESOLUTION, -1)},
        {"pitch not a number", payload(output, std::nan(""))},
        {"infinite lens size", payload(output, START, INFINITY)},
        {"too low for ten strips", payload(output, START, END, RESOLUTION, RESOLUTION, 1, 6 / RESOLUTION)},
    };
    for (const Case& c : cases) {
        MechanicalPitchTestWorker worker(c.payload);
        auto controller = std::make_shared<StatusController>();
        worker.setStatusController(controller);
        std::vector<Record> statuses;
        recordStatuses(controller, statuses);
        QStringList errors;
        QObject::connect(&worker, &MechanicalPitchTestWorker::error, [&](const QString& m) { errors << m; });
        int finished = 0;
        QObject::connect(&worker, &MechanicalPitchTestWorker::finished, [&] { ++finished; });
        worker.onStarted();
        EXPECT_EQ(finished, 1) << c.name;
        ASSERT_FALSE(statuses.empty()) << c.name;
        EXPECT_EQ(statuses.back().state, Status::FAILED) << c.name;
        EXPECT_FALSE(statuses.back().message.isEmpty()) << c.name;
        EXPECT_EQ(errors, QStringList{statuses.back().message}) << c.name;
        for (const Record& r : statuses)
            EXPECT_NE(r.message, "Process completed") << c.name;
        EXPECT_FALSE(QFile::exists(output)) << c.name;
    }
}

// An interruption announced at the write must leave the file already at the output path unchanged.
TEST_F(MechanicalPitchTestWorkerTest, AnInterruptedWriteLeavesAnOlderChartIntact) {
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("chart.png"));
    {
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older chart");
    }
    MechanicalPitchTestWorker worker(payload(output));
    auto controller = std::make_shared<StatusController>();
    worker.setStatusController(controller);
    std::vector<Record> statuses;
    QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
        statuses.push_back({s.getMessage(), s.getDescription(), s.getValue(), s.getState()});
        if (s.getMessage() == "Writing image to disk")
            controller->interrupt();
    });
    worker.onStarted();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().message, "Interrupted");
    EXPECT_EQ(statuses.back().state, Status::INTERRUPTED);
    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "older chart");
    // Nothing but the older chart remains in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"chart.png"});
}

// The program folder is dir/bin, and the font is also looked for in dir/Resources. When both hold
// default.ttf, the Resources copy wins. With neither present the result is an error naming the
// file.
TEST(MechanicalPitchTestLabelFont, IsFoundInResourcesBeforeTheProgramFolderAndMissingIsAnError) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(program));
    const auto missing = PitchTestUtils::labelFont(program);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().contains("default.ttf")) << missing.error().toStdString();

    auto touch = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(touch(program + "/default.ttf"));
    EXPECT_EQ(PitchTestUtils::labelFont(program).value_or(QString()),
              QFileInfo(program + "/default.ttf").absoluteFilePath());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Resources")));
    ASSERT_TRUE(touch(dir.filePath("Resources/default.ttf")));
    EXPECT_EQ(PitchTestUtils::labelFont(program).value_or(QString()),
              QFileInfo(dir.filePath("Resources/default.ttf")).absoluteFilePath());
    // The test program itself finds the font the build placed next to it.
    EXPECT_TRUE(PitchTestUtils::labelFont(QCoreApplication::applicationDirPath()));
}

// Optical pitch-test chart: colour and black-and-white strips at their cell sizes over the
// alignment bars, labels, statuses, the file written, the log and interruption.
#include "interlacer/OpticalPitchTest.h"
#include "interlacer/Canvas.h"
#include "interlacer/OpticalPitchTestWorker.h"
#include "interlacer/PitchTestLayout.h"
#include "interlacer/WriterFaultHook.h"
#include "tests/interlacer/DarkPatch.h"
#include "tests/interlacer/LabelGround.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

using namespace tavrimond;

namespace {

// Pixels per inch of every canvas here and of the default payload, whose width of 1000 /
// RESOLUTION inches gives back 1000 pixels.
constexpr double RESOLUTION = 300.0;
// Pitches 10 and 12 at 300 PPI: cells of 30 and 25 pixels in the first and last strip.
constexpr double START = 1.0 / 10;
// Start and end are inches per cell; the log test shows the job reporting their reciprocals (1.0 /
// 40 is logged as pitch 40).
constexpr double END = 1.0 / 12;

// A copy of one Status's fields, taken inside the slot so the checks can read every status after
// the job has returned.
struct Record {
    QString message;
    QString description;
    int value;
    Status::State state;
};

// What a chart job tells while it runs; interruptAt names a status message to interrupt it at.
struct WorkerWatch {
    // An empty interruptAt never matches, so the job runs to its end. Otherwise the slot
    // interrupts the same controller as soon as the named message arrives, while the job is still
    // in the step that sent it.
    explicit WorkerWatch(OpticalPitchTestWorker& worker, const QString& interruptAt = {}) {
        // The worker reports through this shared controller, so each of its statuses reaches the
        // slot connected below.
        worker.setStatusController(controller);
        QObject::connect(
            controller.get(), &StatusController::status, &context,
            [this, interruptAt](const Status& s) {
                // Recorded before the interrupt check, so the status that triggers an interruption
                // is itself in the list.
                statuses.push_back({s.getMessage(), s.getDescription(), s.getValue(), s.getState()});
                if (!interruptAt.isEmpty() && s.getMessage() == interruptAt)
                    controller->interrupt();
            },
            Qt::DirectConnection);
        // Collected so tests can compare the error signal with the final status message; a failing
        // job is expected to emit exactly one.
        QObject::connect(
            &worker, &OpticalPitchTestWorker::error, &context, [this](const QString& m) { errors << m; },
            Qt::DirectConnection);
        // Counted rather than flagged: every test expects exactly one finished signal, whether the
        // job completed, was interrupted or failed.
        QObject::connect(
            &worker, &OpticalPitchTestWorker::finished, &context, [this] { ++finished; },
            Qt::DirectConnection);
    }
    // A member initialiser runs before the constructor body, so the controller already exists when
    // it is handed to the worker and connected.
    std::shared_ptr<StatusController> controller = std::make_shared<StatusController>();
    std::vector<Record> statuses;
    QStringList errors;
    int finished = 0;
    // Statuses may come from the job's threads: the connections are direct, and this context only
    // ends them with the watch (it is last, so it goes first).
    QObject context;
};

// Magick++ is initialised before the first test of each suite that uses this fixture; both aliases
// below use it.
class MagickTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }
};

// The checks read the chart as written to a PNG file, not the canvas in memory. Converting to
// RGB32 makes pixel() return a comparable 0xffRRGGBB value whatever format the file loads in.
QImage pixelsOf(Canvas& canvas, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("canvas.png"));
    EXPECT_TRUE(canvas.save(path, nullptr));
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Grey means neighbouring channels differ by at most 2: (100, 101, 102) passes, (100, 103, 100)
// does not.
bool isGrey(QRgb p) {
    return std::abs(qRed(p) - qGreen(p)) <= 2 && std::abs(qGreen(p) - qBlue(p)) <= 2;
}

// Each channel must be within the tolerance on its own; one channel off by more fails the whole
// pixel.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Columns x of row y (between x0 and x1 - period) whose pixel differs from the one a period on.
int periodMismatches(const QImage& image, int y, int x0, int x1, int period) {
    // x stops while x + period is still below x1, so x1 is exclusive. With x0 = 10, x1 = 990 and
    // period 30, x runs from 10 to 959, which compares 950 columns. The tolerance of 3 lets cells
    // that are nearly identical still count as matches.
    int mismatches = 0;
    for (int x = x0; x + period < x1; ++x) {
        if (!near(image.pixel(x, y), image.pixel(x + period, y), 3))
            ++mismatches;
    }
    return mismatches;
}

// Pixels of a strip darker than its top row: the label's ink.
int labelInk(const QImage& image, int x0, int y0, int width, int height, QRect* box) {
    // Ink is measured column by column against the strip's top row. With a top pixel of grey 200,
    // a pixel of 139 counts (139 + 60 = 199 < 200) but 140 does not. With no ink, the count is 0
    // and the box stays null.
    int count = 0;
    // A default QRect is null, and uniting a null rect with a one-pixel rect gives that pixel, so
    // the box starts at the first ink found.
    QRect bounds;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            if (qGray(image.pixel(x, y)) + 60 < qGray(image.pixel(x, y0))) {
                ++count;
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    *box = bounds;
    return count;
}

// The defaults describe the 1000 x 510 pixel chart at 300 PPI that the chart tests draw directly;
// width and height are in inches.
OpticalPitchTestWorkerPayload payload(const QString& output, ColorImageType type = ColorImageType::COLOR,
                                      double start = START, double end = END, double hres = RESOLUTION,
                                      double vres = RESOLUTION, double width = 1000 / RESOLUTION,
                                      double height = 510 / RESOLUTION) {
    // The braced fields must stay in this order: output, type, start, end, horizontal and vertical
    // resolution, width, height.
    return OpticalPitchTestWorkerPayload({output, type, start, end, hres, vres, width, height});
}

} // namespace

using OpticalPitchTestChart = MagickTest;
using OpticalPitchTestWorkerTest = MagickTest;

TEST_F(OpticalPitchTestChart, StripsAtTheirCellSizesOverTheAlignmentBars) {
    for (const ColorImageType type : {ColorImageType::COLOR, ColorImageType::BLACK_AND_WHITE}) {
        SCOPED_TRACE(type == ColorImageType::COLOR ? "colour" : "black and white");
        QTemporaryDir dir;
        // The canvas and the layout below share the size 1000 x 510, so stripY gives rows in this
        // image.
        Canvas canvas(1000, 510, RESOLUTION, RESOLUTION);
        OpticalPitchTest test(START, END, type);
        ASSERT_TRUE(test.generate(canvas));
        const QImage image = pixelsOf(canvas, dir);
        const PitchTestLayout layout(1000, 510);

        // The background: soft grey vertical bars over the whole chart, seen in the border and
        // in the gaps between the strips.
        int darkest = 255, brightest = 0;
        // Row 5 is the reference. Rows 55 and 505 must match it in every column, which is what
        // makes the bars vertical; ASSERT stops at the first column that breaks this.
        for (int x = 0; x < 1000; ++x) {
            const QRgb top = image.pixel(x, 5);
            ASSERT_TRUE(isGrey(top)) << x;
            darkest = std::min(darkest, qGray(top));
            brightest = std::max(brightest, qGray(top));
            ASSERT_EQ(image.pixel(x, 55), top) << x;
            ASSERT_EQ(image.pixel(x, 505), top) << x;
        }
        // The bars must span from near black (below 40) to near white (above 215), not a narrow
        // band of greys.
        EXPECT_LT(darkest, 40);
        EXPECT_GT(brightest, 215);
        // Columns 4 and 995 lie outside the strips' columns 10 to 989, so at any height they show
        // only the bars and must equal row 5.
        for (const int y : {30, 250, 480}) {
            EXPECT_EQ(image.pixel(4, y), image.pixel(4, 5));
            EXPECT_EQ(image.pixel(995, y), image.pixel(995, 5));
        }

        for (unsigned int i = 0; i < 10; ++i) {
            SCOPED_TRACE(QString("strip %1").arg(i + 1).toStdString());
            // Two rows below the strip's top, which lies above the label. The label test keeps the
            // label's box within 16 rows centred near stripY + 20.
            const int y = int(layout.stripY(i)) + 2;
            // grey stays true only if every sampled pixel is grey; each colour flag turns true on
            // the first pixel that shows it.
            bool grey = true, black = false, white = false, red = false, green = false, blue = false;
            for (int x = 10; x < 990; ++x) {
                const QRgb p = image.pixel(x, y);
                grey = grey && isGrey(p);
                black = black || qGray(p) < 40;
                white = white || qGray(p) > 215;
                red = red || (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60);
                green = green || (qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60);
                blue = blue || (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60);
            }
            // Black and white needs an all-grey row that reaches both black and white; colour
            // needs pure red, green and blue each somewhere in the row.
            if (type == ColorImageType::BLACK_AND_WHITE) {
                EXPECT_TRUE(grey && black && white);
            } else {
                EXPECT_TRUE(red && green && blue);
            }
            // The strip spans rows stripY to stripY + 39 and columns 10 to 989; the bars show
            // around it.
            const int top = int(layout.stripY(i));
            // A strip is 40 rows tall, so its last row is top + 39.
            const int bottom = top + 39;
            int topDiffers = 0, bottomDiffers = 0;
            for (int x = 0; x < 1000; ++x) {
                // The rows just above and below the strip must be pure background in every column,
                // so strips neither overlap the gaps nor bleed into them.
                ASSERT_EQ(image.pixel(x, top - 1), image.pixel(x, 5)) << x;
                ASSERT_EQ(image.pixel(x, bottom + 1), image.pixel(x, 5)) << x;
                // More than 490 of the 1000 columns must differ from the background on the strip's
                // own edge rows, which shows the strip starts and ends exactly there.
                topDiffers += image.pixel(x, top) != image.pixel(x, 5);
                bottomDiffers += image.pixel(x, bottom) != image.pixel(x, 5);
            }
            EXPECT_GT(topDiffers, 490);
            EXPECT_GT(bottomDiffers, 490);
            // Columns 9 and 990 sit just outside the strip's sides, halfway down it, and must show
            // the bars.
            EXPECT_EQ(image.pixel(9, top + 20), image.pixel(9, 5));
            EXPECT_EQ(image.pixel(990, top + 20), image.pixel(990, 5));
            // The strip covers the bars behind it.
            int different = 0;
            // More than 490 of the 980 strip columns must differ from the bars behind them.
            for (int x = 10; x < 990; ++x)
                different += image.pixel(x, y) != image.pixel(x, 5);
            EXPECT_GT(different, 490);
        }

        // The pattern repeats once per cell: 30 pixels in the first strip, 25 in the last.
        const int first = int(layout.stripY(0)) + 2;
        const int last = int(layout.stripY(9)) + 2;
        // Zero mismatches at a strip's own cell size. More than 300 at the other size shows the
        // periods are really different; for a period of 25 that is over 300 of 955 compared
        // columns.
        EXPECT_EQ(periodMismatches(image, first, 10, 990, 30), 0);
        EXPECT_EQ(periodMismatches(image, last, 10, 990, 25), 0);
        EXPECT_GT(periodMismatches(image, first, 10, 990, 25), 300);
        EXPECT_GT(periodMismatches(image, last, 10, 990, 30), 300);
    }
}

TEST_F(OpticalPitchTestChart, LabelsThePitchOfEachStripInItsMiddle) {
    QTemporaryDir dir;
    Canvas canvas(1000, 510, RESOLUTION, RESOLUTION);
    OpticalPitchTest test(START, END, ColorImageType::COLOR);
    ASSERT_TRUE(test.generate(canvas));
    const QImage image = pixelsOf(canvas, dir);
    const PitchTestLayout layout(1000, 510);
    for (unsigned int i = 0; i < 10; ++i) {
        const int y = int(layout.stripY(i));
        QRect box;
        // At least 20 ink pixels must be found in the strip's 980 x 40 area, so an absent or blank
        // label fails here before the position checks.
        EXPECT_GT(labelInk(image, 10, y, 980, 40, &box), 20) << "strip " << i + 1;
        // The label is centred on the chart's middle column within 12 pixels, on the strip's
        // middle row within 4, and is 7 to 16 rows tall.
        EXPECT_NEAR(box.center().x(), 500, 12) << "strip " << i + 1;
        EXPECT_NEAR(box.center().y(), y + 20, 4) << "strip " << i + 1;
        EXPECT_GE(box.height(), 7) << "strip " << i + 1;
        EXPECT_LE(box.height(), 16) << "strip " << i + 1;
    }
}

// Dark enough to merge with the black figures: black, and the blue of the colour chart.
bool isDark(QRgb p) {
    // Grey below 60 counts as dark. The colour chart's blue and the figures' black both fall under
    // it, so they would merge into one patch where they touch.
    return qGray(p) < 60;
}

TEST_F(OpticalPitchTestChart, LabelFiguresAndPointsStayApartFromTheDarkStripesTheyCross) {
    // The dark stripes run the strip's whole height, so a figure that touches one reaches the
    // strip's edges with it. Every glyph of a label ("10.000" .. "12.000": five figures and the
    // point) must stand apart: a patch of dark pixels of its own inside the strip.
    for (const ColorImageType type : {ColorImageType::BLACK_AND_WHITE, ColorImageType::COLOR}) {
        SCOPED_TRACE(type == ColorImageType::COLOR ? "colour" : "black and white");
        QTemporaryDir dir;
        Canvas canvas(1000, 510, RESOLUTION, RESOLUTION);
        OpticalPitchTest test(START, END, type);
        ASSERT_TRUE(test.generate(canvas));
        const QImage image = pixelsOf(canvas, dir);
        const PitchTestLayout layout(1000, 510);
        for (unsigned int i = 0; i < 10; ++i) {
            SCOPED_TRACE(QString("strip %1").arg(i + 1).toStdString());
            // A fresh seen map for each strip, so patches are counted per strip.
            const int y = int(layout.stripY(i));
            const QRect strip(10, y, 980, int(layout.stripHeight()));
            // One flag per strip pixel, handed to every darkPatch call within the strip.
            std::vector<bool> seen(std::size_t(strip.width()) * strip.height(), false);
            int glyphs = 0;
            int point = 0;
            // Start points skip the strip's first and last rows; any patch that still reaches them
            // is taken for a stripe and skipped below.
            for (int py = strip.top() + 1; py < strip.bottom(); ++py) {
                for (int px = strip.left(); px <= strip.right(); ++px) {
                    const tavrimond::testing::DarkPatch patch =
                        tavrimond::testing::darkPatch(image, QPoint(px, py), strip, seen, isDark);
                    if (patch.size == 0 || patch.reachesTopOrBottom)
                        continue;
                    ++glyphs;
                    // Figures at 13 points have tens of pixels; the point a handful.
                    if (patch.size <= 12)
                        ++point;
                }
            }
            // At least six separate patches (five figures and the point), and at least one of them
            // small enough to be the point.
            EXPECT_GE(glyphs, 6);
            EXPECT_GE(point, 1);
        }
        // HasFailure covers the whole test so far, so once the first palette fails, the second
        // palette's chart is kept too.
        if (HasFailure()) {
            // Kept to be looked at: the chart this test read.
            dir.setAutoRemove(false);
            std::cout << "chart kept in " << dir.filePath(QStringLiteral("canvas.png")).toStdString() << "\n";
        }
    }
}

TEST_F(OpticalPitchTestChart, EachLabelStandsOnOneUnbrokenWhiteGround) {
    // 10 to 12 cells per inch, and 40 to 53.5 with "41.500" among the labels and cells of 7.5 to
    // 5.6 pixels, dark stripes crossing every figure.
    for (const ColorImageType type : {ColorImageType::BLACK_AND_WHITE, ColorImageType::COLOR}) {
        // The second range, 40 to 53.5 per inch at 300 PPI, gives cells of 7.5 down to about 5.6
        // pixels, so stripes cross every figure.
        for (const auto& [start, end] : {std::pair{START, END}, std::pair{1.0 / 40, 1.0 / 53.5}}) {
            QTemporaryDir dir;
            Canvas canvas(1000, 510, RESOLUTION, RESOLUTION);
            OpticalPitchTest test(start, end, type);
            ASSERT_TRUE(test.generate(canvas));
            const QImage image = pixelsOf(canvas, dir);
            const PitchTestLayout layout(1000, 510);
            for (unsigned int i = 0; i < 10; ++i) {
                const QRect strip(10, int(layout.stripY(i)), 980, int(layout.stripHeight()));
                // An empty string means labelGroundFault found no fault; any other text is its
                // reason, printed with the palette, range and strip.
                EXPECT_EQ(tavrimond::testing::labelGroundFault(image, strip, isDark).toStdString(), "")
                    << (type == ColorImageType::COLOR ? "colour" : "black and white") << ", pitch "
                    << 1 / start << " to " << 1 / end << ", strip " << i + 1;
            }
        }
    }
}

TEST_F(OpticalPitchTestChart, EqualStartAndEndGiveTenIdenticalStrips) {
    QTemporaryDir dir;
    Canvas canvas(1000, 510, RESOLUTION, RESOLUTION);
    // With equal start and end, every strip is drawn at one cell size, so its 980 x 40 pixels must
    // match the first strip's exactly.
    OpticalPitchTest test(1.0 / 40, 1.0 / 40, ColorImageType::BLACK_AND_WHITE);
    ASSERT_TRUE(test.generate(canvas));
    const QImage image = pixelsOf(canvas, dir);
    const PitchTestLayout layout(1000, 510);
    const QImage first = image.copy(10, int(layout.stripY(0)), 980, 40);
    for (unsigned int i = 1; i < 10; ++i)
        EXPECT_EQ(image.copy(10, int(layout.stripY(i)), 980, 40), first) << "strip " << i + 1;
}

TEST_F(OpticalPitchTestChart, AnInterruptionBeforeTheStartDrawsNothing) {
    // A small canvas is enough here, because nothing should be drawn on it.
    Canvas canvas(200, 102, RESOLUTION, RESOLUTION);
    OpticalPitchTest test(START, END, ColorImageType::COLOR);
    auto controller = std::make_shared<StatusController>();
    test.setStatusController(controller);
    std::vector<QString> messages;
    QObject::connect(controller.get(), &StatusController::status,
                     [&](const Status& s) { messages.push_back(s.getMessage()); });
    // Interrupted before generate is called. generate still returns true, and the only status it
    // sends is "Interrupted".
    controller->interrupt();
    ASSERT_TRUE(test.generate(canvas));
    EXPECT_EQ(messages, std::vector<QString>{"Interrupted"});
    // Every seventh pixel in each direction is sampled, and each must still hold the default Color
    // a fresh canvas starts with.
    for (unsigned int y = 0; y < 102; y += 7)
        for (unsigned int x = 0; x < 200; x += 7)
            ASSERT_EQ(canvas.getColor(x, y), Color()) << x << ", " << y;
}

TEST_F(OpticalPitchTestWorkerTest, WritesTheChartAtThePrinterResolutionWithItsStatuses) {
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("optical.png"));
    // 1000 x 510 pixels at 300 x 200 PPI.
    OpticalPitchTestWorker worker(
        payload(output, ColorImageType::BLACK_AND_WHITE, START, END, 300, 200, 1000 / 300.0, 510 / 200.0));
    WorkerWatch watch(worker);
    worker.onStarted();
    EXPECT_EQ(watch.finished, 1);

    const QImage image(output);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1000, 510));
    // PNG stores dots per metre: 300 / 0.0254 is 11811.02, rounded to 11811, and 200 / 0.0254
    // gives 7874.
    EXPECT_EQ(image.dotsPerMeterX(), std::lround(300 / 0.0254));
    EXPECT_EQ(image.dotsPerMeterY(), std::lround(200 / 0.0254));

    std::vector<Record> steps;
    // Scaling and saving statuses are left out, so the count of 14 covers only the job's own
    // steps: initialization, bars, ten strips, writing and completion.
    for (const Record& r : watch.statuses) {
        if (r.message != "Scaling image" && r.message != "Saving image")
            steps.push_back(r);
    }
    ASSERT_EQ(steps.size(), 14u);
    EXPECT_EQ(steps[0].message, "Initialization");
    EXPECT_EQ(steps[0].value, 100);
    EXPECT_EQ(steps[1].message, "Generating vertical alignment bars");
    EXPECT_EQ(steps[1].description, "Pitch Test");
    EXPECT_EQ(steps[1].state, Status::RUNNING);
    EXPECT_EQ(steps[1].value, 100);
    // Strip i reports i × 10 percent: strip 1 reports 10 and strip 10 reports 100.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(steps[1 + i].message, QString("Generating strip %1 of 10").arg(i));
        EXPECT_EQ(steps[1 + i].value, i * 10);
    }
    EXPECT_EQ(steps[12].message, "Writing image to disk");
    EXPECT_EQ(steps[13].message, "Process completed");
    EXPECT_EQ(steps[13].state, Status::COMPLETED);
    // The background's scale reports its progress on the job's channel.
    EXPECT_TRUE(std::any_of(watch.statuses.begin(), watch.statuses.end(),
                            [](const Record& r) { return r.message == "Scaling image"; }));
}

TEST_F(OpticalPitchTestWorkerTest, LogsItsParametersWithThePalette) {
    // Static because a QtMessageHandler is a plain function pointer: the lambda may not capture,
    // and it can reach a static without capturing it.
    static QStringList messages;
    struct Case {
        ColorImageType type;
        const char* text;
    };
    for (const Case c :
         {Case{ColorImageType::BLACK_AND_WHITE, "black & white"}, Case{ColorImageType::COLOR, "color"}}) {
        messages.clear();
        // The previous handler is restored once the job has run, so messages after this test go
        // where they went before.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtInfoMsg)
                    messages << text;
            });
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("log.png"));
        // One inch at 600 PPI and half an inch at 300 PPI give the 600 x 150 pixels that the log
        // reports.
        OpticalPitchTestWorker worker(payload(output, c.type, 1.0 / 40, 1.0 / 48, 600, 300, 1, 0.5));
        worker.onStarted();
        qInstallMessageHandler(previous);
        EXPECT_TRUE(messages.contains(QString("Creating Optical Pitch Test with parameters\n"
                                              "\toutputFile: %1\n"
                                              "\ttype: %2\n"
                                              "\tpitchStart: 40,\n"
                                              "\tpitchEnd: 48,\n"
                                              "\thorizontalResolution: 600 PPI,\n"
                                              "\tverticalResolution: 300 PPI,\n"
                                              "\twidth: 600 pixels,\n"
                                              "\theight: 150 pixels\n")
                                          .arg(output, c.text)))
            << messages.join("|").toStdString();
    }
}

TEST_F(OpticalPitchTestWorkerTest, AnInterruptionReportedTwiceAndNothingWritten) {
    QTemporaryDir dir;
    // Interrupted once at the first status and once in the middle of drawing; each run must end
    // the same way.
    for (const char* when : {"Initialization", "Generating strip 2 of 10"}) {
        // The same path is used both times, so the directory check after each run also shows the
        // first run left nothing behind.
        const QString output = dir.filePath(QStringLiteral("interrupted.png"));
        // Two by 1.02 inches at 100 PPI gives a small 200 x 102 pixel chart.
        OpticalPitchTestWorker worker(payload(output, ColorImageType::COLOR, START, END, 100, 100, 2, 1.02));
        WorkerWatch watch(worker, QString::fromLatin1(when));
        worker.onStarted();
        EXPECT_EQ(watch.finished, 1) << when;
        // Hidden files are listed too, so a leftover temporary file would also fail this check.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << when;
        // At least the triggering status plus the two "Interrupted" reports must be present.
        ASSERT_GE(watch.statuses.size(), 3u) << when;
        EXPECT_EQ(watch.statuses[watch.statuses.size() - 1].message, "Interrupted") << when;
        EXPECT_EQ(watch.statuses[watch.statuses.size() - 1].state, Status::INTERRUPTED) << when;
        EXPECT_EQ(watch.statuses[watch.statuses.size() - 2].message, "Interrupted") << when;
    }
}

TEST_F(OpticalPitchTestWorkerTest, AChartThatCannotBeWrittenEndsFailedWithItsReason) {
    QTemporaryDir dir;
    // The output sits in a subdirectory that does not exist, so writing the chart fails.
    OpticalPitchTestWorker worker(payload(dir.filePath(QStringLiteral("missing/chart.png")),
                                          ColorImageType::COLOR, START, END, 100, 100, 2, 1.02));
    WorkerWatch watch(worker);
    worker.onStarted();
    ASSERT_FALSE(watch.statuses.empty());
    EXPECT_EQ(watch.statuses.back().state, Status::FAILED);
    EXPECT_TRUE(watch.statuses.back().message.contains("missing/chart.png"))
        << watch.statuses.back().message.toStdString();
    // The error signal carries exactly the failure message, and no completion status is sent after
    // the failure.
    EXPECT_EQ(watch.errors, QStringList{watch.statuses.back().message});
    for (const Record& r : watch.statuses)
        EXPECT_NE(r.message, "Process completed");
}

// A throw on a thread of the row stretch that draws the bars over the chart's height, as an
// allocation that fails there: the job fails with the reason, writes nothing, and the program
// goes on.
TEST_F(OpticalPitchTestWorkerTest, AThrowWhileStretchingEndsTheJobFailedWithItsReason) {
    const struct {
        WriterFaultHook::Fault fault;
        const char* reason;
    } cases[] = {
        {WriterFaultHook::Fault::OutOfMemory, "Error scaling image: Not enough memory."},
        {WriterFaultHook::Fault::Error,
         "Error scaling image: Unexpected error: a fault made on purpose by a test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        QTemporaryDir dir;
        OpticalPitchTestWorker worker(payload(dir.filePath(QStringLiteral("chart.png")),
                                              ColorImageType::COLOR, START, END, 100, 100, 2, 1.02));
        WorkerWatch watch(worker);
        {
            // Disarmed in the destructor, so the hook is cleared when this scope ends and does not
            // affect the next case or later tests.
            struct Armed {
                explicit Armed(WriterFaultHook::Fault fault) {
                    EXPECT_TRUE(WriterFaultHook::arm({WriterFaultHook::Point::Stretch, fault, 2}));
                }
                ~Armed() { WriterFaultHook::disarm(); }
            } armed(c.fault);
            // The job runs while the hook is armed; the expectations afterwards check that it came
            // back through finished rather than by the throw leaving it.
            worker.onStarted();
        }
        EXPECT_EQ(watch.finished, 1);
        ASSERT_FALSE(watch.statuses.empty());
        EXPECT_EQ(watch.statuses.back().state, Status::FAILED);
        EXPECT_EQ(watch.statuses.back().description, "Pitch test failed");
        EXPECT_TRUE(watch.statuses.back().message.contains(c.reason))
            << watch.statuses.back().message.toStdString();
        EXPECT_EQ(watch.errors, QStringList{watch.statuses.back().message});
        // The failed job leaves nothing in the directory, not even a hidden file.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

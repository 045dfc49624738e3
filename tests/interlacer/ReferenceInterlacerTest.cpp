// Compares the engine pixel by pixel with the plain re-derivation in ReferenceInterlacer.h: whole
// jobs over a table of lens, printer, print and blending settings, single windows through the
// builders, the registration strip and the transition curve.
#include "ReferenceInterlacer.h"
#include "TestImages.h"
#include "interlacer/Canvas.h"
#include "interlacer/DefaultInterlacerBuilder.h"
#include "interlacer/InterlacerWorker.h"
#include "interlacer/RegistrationInterlacerBuilder.h"
#include "interlacer/TransitionCurve.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <Magick++.h>

#include <random>
#include <sstream>

using namespace tavrimond;

namespace {

// Chooses how viewColor paints every view of a case. Flat and Gradient make the views differ, so
// any wrong weight changes the print. Identical makes every column's weights have to add up to
// one, or the print cannot match the single view.
enum class Pattern {
    Flat,      // one distinct colour per view
    Gradient,  // per-view colour plus gradients across and along the view
    Identical, // every view the same gradient: the print must give the view back
};

// gx and gy are integer ramps from 0 at the first pixel to 255 at the last. A width or height of 1
// gives 0, which avoids dividing by zero. For example, with w = 80, x = 40 gives 40 * 255 / 79 =
// 129 after truncation. k is the view index and n the view count. Flat ignores x and y, so view 0
// is (30, 200, 90) and view 1 is (127, 253, 241).
QColor viewColor(Pattern pattern, int k, int n, int x, int y, int w, int h) {
    const int gx = w > 1 ? x * 255 / (w - 1) : 0;
    const int gy = h > 1 ? y * 255 / (h - 1) : 0;
    switch (pattern) {
    case Pattern::Flat:
        return QColor((k * 97 + 30) % 256, (k * 53 + 200) % 256, (k * 151 + 90) % 256);
    case Pattern::Gradient:
        // Red steps from 20 for the first view to 235 for the last, or stays at 128 when there is
        // a single view. Green runs forwards on even views and backwards on odd ones. Blue shifts
        // by 37 per view, wrapping at 256.
        return QColor(n > 1 ? 20 + 215 * k / (n - 1) : 128, k % 2 ? 255 - gx : gx, (gy + 37 * k) % 256);
    case Pattern::Identical:
        // Ignores k and n, so every view of the case is pixel for pixel the same.
        return QColor(gx, 255 - gy, (gx + gy) / 2);
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

// Writes count views of w by h pixels into dir and returns their paths in view order. The
// two-digit zero padding (view00.png, view01.png, …) keeps lexical order equal to view order below
// 100 views.
QStringList writeViews(const QTemporaryDir& dir, Pattern pattern, int count, int w, int h) {
    QStringList files;
    for (int k = 0; k < count; ++k) {
        const QString path = dir.filePath(QStringLiteral("view%1.png").arg(k, 2, 10, QChar('0')));
        TestImages::write(path, w, h, [&](int x, int y) { return viewColor(pattern, k, count, x, y, w, h); });
        files << path;
    }
    return files;
}

// Differences beyond `tolerance` (channel units), summarised with the first few pixels.
struct Diff {
    // Number of pixels beyond tolerance. Pixels within tolerance never raise it.
    long count = 0;
    // Largest channel difference over every pixel passed in, including those within tolerance.
    double worst = 0;
    // Text for the first six failing pixels only.
    std::ostringstream first;
    void add(unsigned x, unsigned y, const ref::Rgb& expected, const ref::Rgb& actual, double tolerance, double unit) {
        // A pixel's difference is the largest of its three channel differences, in normalised 0..1
        // units.
        const double d = std::max({std::abs(expected.r - actual.r), std::abs(expected.g - actual.g),
                                   std::abs(expected.b - actual.b)});
        worst = std::max(worst, d);
        if (d <= tolerance)
            return;
        // Post-increment: entries are written while count is 0 through 5, so exactly six pixels
        // are described. Later failures are only counted.
        if (count++ < 6)
            first << " (" << x << "," << y << ") expected " << expected.r * unit << "/" << expected.g * unit << "/"
                  << expected.b * unit << " got " << actual.r * unit << "/" << actual.g * unit << "/"
                  << actual.b * unit << ";";
    }
    // unit scales the normalised values into channel units for the message: 255 for 8-bit files,
    // 65535 for 16-bit canvases.
    std::string report(double unit) const {
        std::ostringstream s;
        s << count << " pixels differ, worst by " << worst * unit << ":" << first.str();
        return s.str();
    }
};

// One 8-bit channel step in normalised units.
constexpr double LEVEL = 1.0 / 255;

// --------------------------------------------------------------------------------------------
// Whole jobs.

struct JobCase {
    const char* name;
    // Lenses per inch. The cell size handed to both sides is its inverse.
    double opticalPitch;
    // When positive, 1 / mechanicalPitch becomes the lens size. Otherwise the lens size stays
    // empty, and both sides fall back to the fixed angle of 2 * atan(0.5).
    double mechanicalPitch; // 0: none
    double hr, vr;
    // Print size and requested margins in inches. ref::page turns them into total size, content
    // and margins.
    double width, height, marginW, marginH;
    // true adds the margins around the print. false fits the content inside the given size,
    // keeping its aspect ratio.
    bool outside;
    // 0 is vertical lenses. Any other value swaps width and height, and the reference turns each
    // view a quarter turn.
    int orientation;
    int rows, cols;
    bool stretch;
    double transitionWeight;
    int transitionType;
    bool autoBlend;
    int sideImages;
    int views, viewW, viewH;
    Pattern pattern;
    // When set, the case is skipped with this text. No case in the table sets it.
    const char* engineDiffers = nullptr; // why the case is skipped, when the engine is at fault
};

// Lets gtest print a parameter by its name.
std::ostream& operator<<(std::ostream& os, const JobCase& c) { return os << c.name; }

// clang-format off
const JobCase jobCases[] = {
    // name                     op     mp     hr    vr     w    h    mw    mh    out    or r c stretch tw  tt blend side  n  vw   vh  pattern
    {"TwoViews300",             60,    0,    300,  300,  0.5, 0.15, 0,    0,    true,  0, 1, 1, false, 0.5, 0, false, 0, 2,  80,  45, Pattern::Gradient},
    {"ThreeViews720Linear",     40.5,  0,    720,  720,  0.4, 0.05, 0,    0,    true,  0, 1, 1, false, 1.0, 1, false, 0, 3, 120,  36, Pattern::Flat},
    {"SevenViews600x1200",      60,    0,    600,  1200, 0.3, 0.05, 0,    0,    true,  0, 1, 1, true,  0.3, 0, false, 0, 7,  90,  50, Pattern::Gradient},
    {"TwelveViewsHardStep",     30,    0,    300,  300,  0.6, 0.1,  0,    0,    true,  0, 1, 1, false, 0.0, 0, false, 0, 12, 70,  30, Pattern::Flat},
    {"RampHalf",                50,    0,    300,  300,  0.5, 0.1,  0,    0,    true,  0, 1, 1, false, 0.5, 1, false, 0, 5, 150,  30, Pattern::Gradient},
    {"GridWithLensOutsideMarg", 60,    60.5, 300,  300,  1.0, 0.2,  0.05, 0.02, true,  0, 2, 3, false, 0.5, 0, false, 0, 7,  64,  72, Pattern::Gradient},
    {"InsideMarginsMarks",      60,    0,    300,  300,  0.8, 0.2,  0.05, 0.05, false, 0, 1, 1, false, 0.5, 0, false, 0, 4,  90,  60, Pattern::Flat},
    {"HorizontalStretched",     60,    0,    300,  300,  0.2, 0.6,  0,    0,    true,  1, 1, 1, true,  0.7, 0, false, 0, 3,  50, 150, Pattern::Gradient},
    {"HorizontalMarginsGrid",   50,    50.2, 300,  300,  0.25, 0.7, 0.03, 0.05, true,  1, 2, 2, false, 0.5, 1, false, 0, 6,  45, 160, Pattern::Gradient},
    {"SideImagesSevenOne",      40,    0,    300,  300,  0.5, 0.1,  0,    0,    true,  0, 1, 1, false, 1.0, 1, false, 1, 7,  60,  30, Pattern::Flat},
    {"SideImagesTwelveTwo",     25,    0,    300,  300,  0.5, 0.1,  0,    0,    true,  0, 1, 1, false, 0.5, 0, false, 2, 12, 60,  30, Pattern::Flat},
    {"SideImagesFiveOne",       40,    0,    300,  300,  0.5, 0.1,  0,    0,    true,  0, 1, 1, false, 1.0, 1, false, 1, 5,  60,  30, Pattern::Flat},
    {"AutoBlendThree",          150,   0,    300,  300,  0.4, 0.1,  0,    0,    true,  0, 1, 1, false, 0.5, 0, true,  0, 7,  60,  30, Pattern::Gradient},
    {"AutoBlend720",            60,    0,    720,  720,  0.3, 0.04, 0,    0,    true,  0, 1, 1, false, 0.5, 0, true,  0, 24, 40,  20, Pattern::Flat},
    {"EqualPitchesOneColumn",   60,    60,   300,  300,  0.5, 0.1,  0,    0,    true,  0, 1, 1, false, 0.5, 0, false, 0, 4,  60,  30, Pattern::Flat},
    {"EqualPitchesTwoColumns",  60,    60,   300,  300,  0.6, 0.1,  0,    0,    true,  0, 1, 2, false, 0.5, 0, false, 0, 4,  60,  30, Pattern::Flat},
    {"IdenticalViewsGrid",      45,    45.3, 300,  300,  0.6, 0.2,  0,    0,    true,  0, 3, 2, false, 0.4, 0, false, 0, 5,  77,  41, Pattern::Identical},
    {"IdenticalViewsSides",     40,    0,    300,  300,  0.5, 0.1,  0,    0,    true,  0, 1, 1, false, 1.0, 1, false, 1, 5,  60,  30, Pattern::Identical},
    {"WeightAboveOne",          60,    0,    300,  300,  0.5, 0.1,  0,    0,    true,  0, 1, 1, false, 2.0, 0, false, 0, 3,  60,  30, Pattern::Flat},
    {"StretchNoChange",         60,    0,    300,  300,  0.5, 0.1,  0,    0,    true,  0, 1, 1, true,  0.5, 0, false, 0, 3,  60,  30, Pattern::Gradient},
    {"ShrinkWithMargins",       60,    0,    600,  1200, 0.3, 0.05, 0.02, 0.01, true,  0, 3, 1, true,  0.5, 0, false, 0, 4,  50,  90, Pattern::Gradient},
    {"OddPitch720Grid",         62.37, 62.5, 720,  720,  0.5, 0.05, 0,    0,    true,  0, 1, 3, false, 0.6, 1, false, 0, 9, 100,  25, Pattern::Gradient},
    {"MarginWidthOnly",         60,    0,    300,  300,  0.6, 0.1,  0.07, 0,    true,  0, 1, 2, false, 0.5, 0, false, 0, 3,  60,  30, Pattern::Flat},
    {"MarginHeightOnly",        60,    0,    300,  300,  0.5, 0.1,  0,    0.02, true,  0, 2, 1, false, 0.5, 0, false, 0, 3,  60,  30, Pattern::Flat},
    {"MarginsTooWide",          60,    0,    300,  300,  0.2, 0.1,  0.11, 0.01, true,  0, 1, 1, false, 0.5, 0, false, 0, 3,  60,  30, Pattern::Flat},
    {"MarginsTooHighStretched", 60,    0,    300,  300,  0.5, 0.1,  0.01, 0.07, false, 0, 1, 1, true,  0.5, 0, false, 0, 3,  60,  40, Pattern::Flat},
    {"CellsSmallerThanPixels",  400,   0,    300,  300,  0.3, 0.1,  0,    0,    true,  0, 1, 1, false, 0.5, 0, false, 0, 5,  60,  30, Pattern::Gradient},
    {"TinyCellsSubdivided",     350,   351,  300,  300,  0.3, 0.1,  0,    0,    true,  0, 1, 2, false, 0.5, 1, true,  0, 6,  60,  30, Pattern::Gradient},
    {"WideLenses12Views",       10,    0,    300,  300,  0.5, 0.1,  0,    0,    true,  0, 1, 1, false, 0.2, 0, false, 0, 12, 90,  30, Pattern::Gradient},
    {"SingleUsedView",          40,    0,    300,  300,  0.5, 0.1,  0,    0,    true,  0, 1, 1, false, 0.5, 0, false, 1, 3,  60,  30, Pattern::Flat},
    {"MoreRowsThanPixels",      60,    0,    300,  300,  0.4, 0.01, 0,    0,    true,  0, 4, 1, false, 0.5, 0, false, 0, 3,  40,   3, Pattern::Gradient},
    {"OneColumnWindows",        60,    61,   300,  300,  0.01, 0.1, 0,    0,    true,  0, 1, 3, false, 0.5, 0, false, 0, 3,  40,  20, Pattern::Gradient},
    {"Horizontal600x1200All",   55,    55.4, 600,  1200, 0.06, 0.3, 0.01, 0.02, false, 1, 2, 3, true,  0.5, 0, true,  1, 8,  64, 150, Pattern::Gradient},
    {"TenRowsThreeCols",        60,    60.3, 300,  300,  0.4, 0.1,  0.01, 0.01, true,  0, 10, 3, true,  0.5, 0, false, 0, 2,  30,  20, Pattern::Gradient},
    {"OnePixelViews",           60,    0,    300,  300,  0.3, 0.05, 0,    0,    true,  0, 1, 2, true,  0.5, 0, false, 0, 3,   1,   1, Pattern::Flat},
    {"OneColumnViews",          60,    0,    300,  300,  0.3, 0.05, 0,    0,    true,  0, 2, 1, false, 0.5, 1, false, 0, 4,   1,  15, Pattern::Gradient},
    {"UnstretchedOddHeight",    60,    0,    300,  300,  0.5, 0.1003, 0,  0,    true,  0, 1, 1, false, 0.5, 0, false, 0, 3,  60,  45, Pattern::Flat},
    {"StretchedOddHeight",      60,    0,    300,  300,  0.5, 0.1003, 0,  0,    true,  0, 1, 1, true,  0.5, 0, false, 0, 3,  60,  45, Pattern::Flat},
    {"UnstretchedPrintRows",    60,    0,    300,  300,  0.5, 0.1003, 0,  0,    true,  0, 1, 1, false, 0.5, 0, false, 0, 3,  60,  30, Pattern::Flat},
    {"HorizontalOddHeight",     60,    0,    300,  300,  0.0997, 0.5, 0,  0,    true,  1, 1, 1, false, 0.5, 0, false, 0, 3,  45,  60, Pattern::Flat},
    {"ViewsLargerThanPrint",    60,    0,    300,  300,  0.2, 0.1,  0,    0,    true,  0, 1, 1, true,  0.5, 0, false, 0, 4, 200, 130, Pattern::Gradient},
};
// clang-format on

class ReferenceJobTest : public ::testing::TestWithParam<JobCase> {
protected:
    // Initialises ImageMagick once before any case of the suite runs the engine.
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }
};

// Runs the job on the engine and on the reference and compares the written image.
void expectJobMatches(const JobCase& c, const QStringList& files, const QTemporaryDir& dir) {
    // The page is derived once. The same inches go to the reference job and to the engine payload,
    // so only the interlacing itself can differ.
    const ref::Page page = ref::page(c.width, c.height, c.marginW, c.marginH, c.outside);

    ref::Job job;
    for (const QString& f : files)
        job.files.push_back(QImage(f));
    // For example, 60 lenses per inch gives cells 1/60 inch wide.
    job.cellSize = 1 / c.opticalPitch;
    if (c.mechanicalPitch > 0)
        job.lensSize = 1 / c.mechanicalPitch;
    job.hr = c.hr;
    job.vr = c.vr;
    job.totalW = page.totalW;
    job.totalH = page.totalH;
    job.orientation = c.orientation;
    job.rows = unsigned(c.rows);
    job.cols = unsigned(c.cols);
    job.stretch = c.stretch;
    job.marginW = page.marginW;
    job.marginH = page.marginH;
    job.transitionWeight = c.transitionWeight;
    job.transitionType = c.transitionType;
    job.autoBlend = c.autoBlend;
    job.sideImages = c.sideImages;
    // Everything expected is derived in doubles from the view files as QImage reads them.
    const ref::Outcome expected = ref::run(job);

    // Fields mirror the reference job one for one. Rows and columns are narrowed to 8 bits and
    // side images to 16.
    InterlacerWorkerPayload::Data d;
    d.inputFiles = files;
    d.outputFile = dir.filePath("print.png");
    d.cellSize = job.cellSize;
    d.lensSize = job.lensSize;
    d.horizontalResolution = c.hr;
    d.verticalResolution = c.vr;
    d.totalWidth = page.totalW;
    d.totalHeight = page.totalH;
    d.lensOrientation = c.orientation;
    d.rows = std::uint8_t(c.rows);
    d.cols = std::uint8_t(c.cols);
    d.stretchEnabled = c.stretch;
    d.requestedMarginWidth = page.marginW;
    d.requestedMarginHeight = page.marginH;
    d.transitionWeight = c.transitionWeight;
    d.transitionType = c.transitionType;
    d.autoBlendEnabled = c.autoBlend;
    d.sideImagesToBlend = std::uint16_t(c.sideImages);
    InterlacerWorker worker{InterlacerWorkerPayload(std::move(d))};
    QSignalSpy saved(&worker, &InterlacerWorker::imageSaved);
    // The checks that follow expect the job to have finished, and imageSaved to have been emitted,
    // by the time start returns.
    worker.start();

    EXPECT_EQ(worker.getWidth(), expected.W);
    EXPECT_EQ(worker.getHeight(), expected.H);
    // The lens width in pixels, ceil(hr / opticalPitch), is the same value the reference computes
    // as ceil(hr * cellSize). For example, AutoBlendThree has 300 / 150 = 2 pixels per lens and 7
    // views, so 7 / 2 = 3 subdivisions.
    EXPECT_EQ(InterlacerWorker::subdivisions(c.autoBlend, c.views, unsigned(std::ceil(c.hr / c.opticalPitch))),
              expected.subdivisions);
    // Exactly one save: a missing signal means the job failed, and two would mean it was written
    // twice.
    ASSERT_EQ(saved.count(), 1);
    const QImage written(dir.filePath("print.png"));
    ASSERT_FALSE(written.isNull());
    ASSERT_EQ(unsigned(written.width()), expected.image.w);
    ASSERT_EQ(unsigned(written.height()), expected.image.h);
    // PNG keeps whole pixels per metre.
    EXPECT_NEAR(written.dotsPerMeterX(), expected.xRes / 0.0254, 1.0);
    EXPECT_NEAR(written.dotsPerMeterY(), expected.yRes / 0.0254, 1.0);

    // Reads the written file through QColor floats, the same path the reference used for its
    // views.
    const ref::Raster actual = ref::Raster::fromImage(written);
    // The file keeps 8 bits, cut from the 16-bit quanta by truncation, and every view's addition
    // truncates to a quantum: one level, plus one quantum per view for rounding noise that lands
    // on a level's edge.
    const double tolerance = LEVEL + (c.views + 2) / 65535.0;
    Diff diff;
    for (unsigned y = 0; y < actual.h; ++y)
        for (unsigned x = 0; x < actual.w; ++x)
            diff.add(x, y, expected.image.at(x, y), actual.at(x, y), tolerance, 255);
    // On failure, the report gives the count, the worst difference and the first pixels in 8-bit
    // levels.
    EXPECT_EQ(diff.count, 0) << diff.report(255);
}

TEST_P(ReferenceJobTest, WrittenImageMatchesTheFormulas) {
    const JobCase& c = GetParam();
    // A case that names an engine fault is reported as skipped rather than failed.
    if (c.engineDiffers)
        GTEST_SKIP() << "engine differs: " << c.engineDiffers;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The views go into a fresh temporary directory. The printed file lands in the same directory.
    expectJobMatches(c, writeViews(dir, c.pattern, c.views, c.viewW, c.viewH), dir);
}

// Case names become test names, so they must stay unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Reference, ReferenceJobTest, ::testing::ValuesIn(jobCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sweep of settings drawn with a fixed seed, for combinations the table does not name.
TEST(ReferenceSweepTest, DrawnSettingsMatchTheFormulas) {
    Magick::InitializeMagick(nullptr);
    // The fixed seed makes the three drawn cases repeat from run to run.
    std::mt19937 rng(20261217);
    // A fresh distribution is built for each draw. Only the shared engine advances between draws.
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const double resolutions[] = {150, 300, 360, 600, 720, 1200};
    for (int i = 0; i < 3; ++i) {
        JobCase c{};
        c.name = "drawn";
        c.opticalPitch = uni(10, 160);
        c.mechanicalPitch = pick(0, 1) ? c.opticalPitch + uni(0, 1.5) : 0;
        c.hr = resolutions[pick(0, 5)];
        c.vr = resolutions[pick(0, 5)];
        // Drawn in pixels and divided by the resolution, so the print spans 40 to 220 pixels
        // across and 10 to 60 down at its own resolution.
        c.width = uni(40, 220) / c.hr;
        c.height = uni(10, 60) / c.vr;
        // Each margin is used by half the draws, at up to a fifth of the print's size in that
        // direction.
        c.marginW = pick(0, 1) ? uni(0, 0.2) * c.width : 0;
        c.marginH = pick(0, 1) ? uni(0, 0.2) * c.height : 0;
        c.outside = pick(0, 1);
        c.orientation = pick(0, 1);
        c.rows = pick(1, 3);
        c.cols = pick(1, 3);
        c.stretch = pick(0, 1);
        // One draw in five gives the hard step of weight 0. The rest go up to 1.2, so weights
        // above one, which the reference curve clamps, are covered too.
        c.transitionWeight = pick(0, 4) == 0 ? 0.0 : uni(0, 1.2);
        c.transitionType = pick(0, 1);
        c.autoBlend = pick(0, 1);
        c.views = pick(2, 14);
        // Side images appear in one draw of three, from 0 up to (views − 1) / 2. This keeps 2 *
        // side below the view count, so the reference job never fails. For example, 7 views allow
        // up to 3, and 6 < 7.
        c.sideImages = pick(0, 2) == 0 ? pick(0, (c.views - 1) / 2) : 0;
        // Views may be as small as one pixel either way.
        c.viewW = pick(1, 90);
        c.viewH = pick(1, 90);
        // pick(0, 2) covers the three enumerators Flat, Gradient and Identical in order.
        c.pattern = Pattern(pick(0, 2));
        QTemporaryDir dir;
        // The name "drawn" identifies nothing, so every drawn setting is printed with any failure.
        SCOPED_TRACE(::testing::Message() << "optical " << c.opticalPitch << " mechanical " << c.mechanicalPitch
                                          << " resolution " << c.hr << " x " << c.vr << " print " << c.width << " x "
                                          << c.height << " margins " << c.marginW << " x " << c.marginH
                                          << (c.outside ? " outside" : " inside") << " orientation "
                                          << c.orientation << " windows " << c.rows << " x " << c.cols
                                          << " stretch " << c.stretch << " curve " << c.transitionType << "/"
                                          << c.transitionWeight << " auto-blend " << c.autoBlend << " views "
                                          << c.views << " side " << c.sideImages << " of " << c.viewW << " x "
                                          << c.viewH);
        expectJobMatches(c, writeViews(dir, c.pattern, c.views, c.viewW, c.viewH), dir);
    }
}

// Views stored in other pixel formats and files, and views of differing sizes: each view is
// read at its own precision and resampled from its own size.
struct InputCase {
    const char* name;
    // Pixel format the view is converted to before saving.
    QImage::Format format;
    // File type. QImage::save, given no format, chooses it from this suffix.
    const char* suffix;
    // When true, each view gets its own width and height, so each is resampled from its own size.
    bool differingSizes;
    const char* engineDiffers = nullptr;
};

std::ostream& operator<<(std::ostream& os, const InputCase& c) { return os << c.name; }

const InputCase inputCases[] = {
    {"Grey8Png", QImage::Format_Grayscale8, "png", false},
    {"Rgba8Png", QImage::Format_ARGB32, "png", false},
    {"Rgb16Png", QImage::Format_RGBX64, "png", false},
    {"Rgba16Png", QImage::Format_RGBA64, "png", false},
    {"PalettePng", QImage::Format_Indexed8, "png", false},
    {"Tiff", QImage::Format_RGB32, "tif", false},
    {"Jpeg", QImage::Format_RGB32, "jpg", false},
    {"DifferingSizes", QImage::Format_RGB32, "png", true},
};

class ReferenceInputTest : public ::testing::TestWithParam<InputCase> {
protected:
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }
};

TEST_P(ReferenceInputTest, WrittenImageMatchesTheFormulas) {
    const InputCase& in = GetParam();
    if (in.engineDiffers)
        GTEST_SKIP() << "engine differs: " << in.engineDiffers;
    QTemporaryDir dir;
    const int n = 4;
    QStringList files;
    for (int k = 0; k < n; ++k) {
        // For example, view 0 is 50 × 30 and view 3 is 89 × 18 when sizes differ.
        const int w = in.differingSizes ? 50 + 13 * k : 50, h = in.differingSizes ? 30 - 4 * k : 30;
        // Built in 16 bits per channel, so formats that keep more than 8 bits carry detail that an
        // 8-bit read would lose.
        QImage image(w, h, QImage::Format_RGBA64);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                QColor col = viewColor(Pattern::Gradient, k, n, x, y, w, h);
                // Multiplying by 257 maps an 8-bit level onto 16 bits, and 255 becomes 65535. Red
                // gains up to 256 quanta of noise in x and y below one 8-bit level. Alpha falls a
                // little across each row.
                col.setRgba64(qRgba64(quint16(col.red() * 257 + (x * 37 + y * 11) % 257), quint16(col.green() * 257),
                                      quint16(col.blue() * 257 + 100), quint16(65535 - 3000 * x / w)));
                image.setPixelColor(x, y, col);
            }
        // Palette views pass through RGB32 and are then thresholded onto a palette. Every other
        // format is converted straight from the 16-bit image.
        image = in.format == QImage::Format_Indexed8 ? image.convertToFormat(QImage::Format_RGB32)
                                                          .convertToFormat(in.format, Qt::ThresholdDither)
                                                    : image.convertToFormat(in.format);
        const QString path = dir.filePath(QStringLiteral("v%1.%2").arg(k).arg(in.suffix));
        // 95 is the quality, which matters for the JPEG case.
        ASSERT_TRUE(image.save(path, nullptr, 95));
        files << path;
    }
    // A fixed job of 4 views at 60 lenses per inch and 300 PPI, with outside margins and two
    // columns of windows. viewW and viewH are 0 because the files are already written.
    // expectJobMatches reads only views, for its tolerance and subdivision check.
    const JobCase c{in.name, 60, 0, 300, 300, 0.4, 0.1, 0.02, 0.01, true, 0, 1, 2, false, 0.5, 0, false, 0, n, 0, 0,
                    Pattern::Gradient};
    expectJobMatches(c, files, dir);
}

INSTANTIATE_TEST_SUITE_P(Reference, ReferenceInputTest, ::testing::ValuesIn(inputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Identical views give the view back, resampled to the print: the weights of every column add up
// to one, also where side images are blended and where a hard step meets a cell exactly between
// two cameras.
struct IdenticalCase {
    const char* name;
    double opticalPitch;
    int views, sideImages;
    double weight;
    int type;
    // The print is width pixels wide at 300 PPI and as many rows as the views. The view's rows
    // then map one to one, and only columns are resampled.
    unsigned width; // pixels at 300 PPI
    const char* engineDiffers = nullptr;
};

std::ostream& operator<<(std::ostream& os, const IdenticalCase& c) { return os << c.name; }

const IdenticalCase identicalCases[] = {
    {"SmoothSevenViews", 50, 7, 0, 0.5, 0, 150},
    {"SevenViewsOneSide", 40, 7, 1, 1.0, 1, 150},
    {"FiveViewsOneSide", 40, 5, 1, 1.0, 1, 150},
    {"ThreeViewsOneSide", 40, 3, 1, 0.5, 0, 150},
    {"HardStepTwelveViews", 30, 12, 0, 0.0, 0, 180},
    {"HardStepFourViews", 50, 4, 0, 0.0, 1, 150},
};

class ReferenceIdenticalViewsTest : public ::testing::TestWithParam<IdenticalCase> {
protected:
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }
};

TEST_P(ReferenceIdenticalViewsTest, PrintGivesTheViewBack) {
    const IdenticalCase& c = GetParam();
    if (c.engineDiffers)
        GTEST_SKIP() << "engine differs: " << c.engineDiffers;
    QTemporaryDir dir;
    const int vw = 61, vh = 20;
    // Every view holds the same pixels.
    const QStringList files = writeViews(dir, Pattern::Identical, c.views, vw, vh);
    InterlacerWorkerPayload::Data d;
    d.inputFiles = files;
    d.outputFile = dir.filePath("print.png");
    d.cellSize = 1 / c.opticalPitch;
    d.horizontalResolution = 300;
    d.verticalResolution = 300;
    // Inches that come back to exactly width by 20 pixels at 300 PPI, with no margins.
    d.totalWidth = c.width / 300.0;
    d.totalHeight = vh / 300.0;
    d.transitionWeight = c.weight;
    d.transitionType = c.type;
    d.sideImagesToBlend = std::uint16_t(c.sideImages);
    InterlacerWorker worker{InterlacerWorkerPayload(std::move(d))};
    worker.start();
    const QImage written(dir.filePath("print.png"));
    ASSERT_EQ(written.width(), int(c.width));
    ASSERT_EQ(written.height(), vh);
    const ref::Raster actual = ref::Raster::fromImage(written);
    // Nearest neighbour with both ends aligned, as in the reference interlace. For example, with
    // 150 columns, sx = 60 / 149, so print column 149 reads view column 60.
    const double sx = double(vw - 1) / (c.width - 1);
    Diff diff;
    for (unsigned y = 0; y < actual.h; ++y)
        for (unsigned x = 0; x < actual.w; ++x) {
            // k is 0 because the Identical pattern ignores it.
            const QColor v = viewColor(Pattern::Identical, 0, c.views, int(std::round(x * sx)), int(y), vw, vh);
            // One 8-bit level, widened by a hair so that values landing exactly one level apart
            // still pass.
            diff.add(x, y, {v.redF(), v.greenF(), v.blueF()}, actual.at(x, y), LEVEL * 1.0001, 255);
        }
    EXPECT_EQ(diff.count, 0) << diff.report(255);
}

INSTANTIATE_TEST_SUITE_P(Reference, ReferenceIdenticalViewsTest, ::testing::ValuesIn(identicalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Auto-blend cuts each pixel into as many parts as there are views per pixel of one lens, within
// 1..255.
TEST(ReferenceJobSettingsTest, AutoBlendSubdivisions) {
    // Each triple is views, pixels per lens and the expected subdivisions: views / perLens
    // truncated, used only above 1 and capped at 255. For example, 40 / 12 gives 3, 20 / 12 gives
    // 1, and 3 / 5 gives 0, which becomes 1.
    for (const auto& [views, perLens, expected] :
         {std::tuple{40, 12u, 3u}, {20, 12u, 1u}, {24, 12u, 2u}, {7, 2u, 3u}, {256, 1u, 255u}, {5000, 1u, 255u},
          {3, 5u, 1u}}) {
        EXPECT_EQ(InterlacerWorker::subdivisions(true, views, perLens), expected) << views << " / " << perLens;
        // Without auto-blend, every pixel stays whole.
        EXPECT_EQ(InterlacerWorker::subdivisions(false, views, perLens), 1u);
    }
}

// Side images that leave no view to show end the job failed.
TEST(ReferenceJobFailureTest, SideImagesLeavingNoViewFailTheJob) {
    Magick::InitializeMagick(nullptr);
    QTemporaryDir dir;
    // Each pair has 2 * side at least the view count, for example 2 * 2 = 4 side images of 4
    // views, so no view would be shown.
    for (const auto& [views, side] : {std::pair{4, 2}, std::pair{3, 2}, std::pair{2, 1}}) {
        InterlacerWorkerPayload::Data d;
        // The same directory serves every pair. Later views overwrite earlier files of the same
        // name.
        d.inputFiles = writeViews(dir, Pattern::Flat, views, 30, 20);
        d.outputFile = dir.filePath("print.png");
        d.cellSize = 1.0 / 60;
        d.horizontalResolution = 300;
        d.verticalResolution = 300;
        d.totalWidth = 0.2;
        d.totalHeight = 0.1;
        d.sideImagesToBlend = std::uint16_t(side);
        InterlacerWorker worker{InterlacerWorkerPayload(std::move(d))};
        // The failure is read from the secondary status controller. Its last status must be FAILED
        // and carry a message.
        auto secondary = std::make_shared<StatusController>();
        worker.setSecondaryStatusController(secondary);
        std::vector<Status> statuses;
        QObject::connect(secondary.get(), &StatusController::status, [&](const Status& s) { statuses.push_back(s); });
        QSignalSpy saved(&worker, &InterlacerWorker::imageSaved);
        worker.start();
        EXPECT_EQ(saved.count(), 0) << views << " views, " << side << " side images";
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().getState(), Status::FAILED);
        EXPECT_FALSE(statuses.back().getMessage().isEmpty());
        // No print file may be left behind by any of the pairs.
        EXPECT_FALSE(QFile::exists(dir.filePath("print.png")));
    }
}

// --------------------------------------------------------------------------------------------
// One window through the default builder, read back at full precision.

struct WindowCase {
    const char* name;
    // Canvas size in pixels. The window below may cover all or part of it.
    unsigned canvasW, canvasH;
    double hr, vr;
    unsigned x, y, w, h; // the window
    // A mechanicalPitch of 0 leaves the lens size empty.
    double opticalPitch, mechanicalPitch;
    int views, viewW, viewH;
    double weight;
    int type;
    // subdivisions cuts each pixel into that many strips across. 255 is the largest count that
    // fits the builder's 8-bit field.
    int sideImages, subdivisions;
    // false hands the engine horizontal lenses. The reference then turns each view a quarter turn
    // counter-clockwise.
    bool vertical;
    const char* engineDiffers = nullptr;
};

std::ostream& operator<<(std::ostream& os, const WindowCase& c) { return os << c.name; }

// clang-format off
const WindowCase windowCases[] = {
    // name               cw   ch   hr   vr    x   y   w    h   op   mp    n  vw  vh  wt   tt side sub vertical
    {"WholeCanvas",       120, 30, 300, 300,   0,  0, 120, 30, 60,  0,    4, 50, 20, 0.5, 0, 0,  1,  true},
    {"OffCentreWindow",   200, 40, 300, 600,  37,  5, 101, 29, 47,  47.4, 6, 33, 17, 0.8, 1, 0,  1,  true},
    {"SubdividedSides",   150, 20, 720, 720,  10,  3, 131, 15, 90,  0,    9, 40, 11, 0.5, 0, 1,  4,  true},
    {"OneColumnWindow",    90, 20, 300, 300,  45,  0,   1, 20, 60,  0,    3, 20, 10, 0.5, 0, 0,  1,  true},
    {"OneRowWindow",       90, 20, 300, 300,   0,  7,  90,  1, 60,  0,    3, 20, 10, 0.5, 0, 0,  1,  true},
    {"TurnedViews",       100, 30, 300, 300,   0,  0, 100, 30, 60,  0,    3, 25, 70, 0.5, 0, 0,  1,  false},
    {"StepCurveTwoViews",  80, 16, 300, 300,   0,  0,  80, 16, 33,  0,    2, 20, 20, 0.0, 1, 0,  1,  true},
    {"MostSubdivisions",   60, 10, 300, 300,   0,  0,  60, 10, 300, 0,    5, 30, 10, 0.5, 0, 0, 255, true},
    {"SidesCutTheTents",  150, 20, 300, 300,   0,  0, 150, 20, 40,  0,    5, 30, 20, 1.0, 1, 1,  1,  true},
    {"HardStepTie",       150, 20, 300, 300,   0,  0, 150, 20, 50,  0,    4, 30, 20, 0.0, 0, 0,  1,  true},
};
// clang-format on

class ReferenceWindowTest : public ::testing::TestWithParam<WindowCase> {
protected:
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }
};

TEST_P(ReferenceWindowTest, WindowMatchesTheFormulas) {
    const WindowCase& c = GetParam();
    if (c.engineDiffers)
        GTEST_SKIP() << "engine differs: " << c.engineDiffers;
    QTemporaryDir dir;
    const QStringList files = writeViews(dir, Pattern::Gradient, c.views, c.viewW, c.viewH);
    // The same optional lens size goes to the engine builder and the reference.
    const std::optional<double> lens = c.mechanicalPitch > 0 ? std::optional(1 / c.mechanicalPitch) : std::nullopt;

    // The engine, on a canvas painted grey so that the untouched outside shows.
    Canvas canvas(c.canvasW, c.canvasH, c.hr, c.vr);
    // Pixels outside the window must keep this grey on both sides.
    canvas.setColor(Color(0.25, 0.5, 0.75));
    DefaultInterlacerBuilder::ObjectBuilder b;
    b.canvas = &canvas;
    b.verticalLenses = c.vertical ? 1 : 0;
    b.window = Window<unsigned int>(c.x, c.y, c.w, c.h);
    b.files = &files;
    b.cellSize = 1 / c.opticalPitch;
    b.lensSize = lens;
    b.transitionWeight = c.weight;
    b.transitionType = TransitionCurve::Type(c.type);
    b.sideImagesToBlend = std::uint16_t(c.sideImages);
    b.subdivisions = std::uint8_t(c.subdivisions);
    auto interlacer = b.build();
    ASSERT_TRUE(interlacer);
    // interlace returns an optional result, which is empty on failure.
    ASSERT_TRUE(interlacer->interlace().has_value());

    // The reference.
    ref::Print print(c.canvasW, c.canvasH, c.hr, c.vr);
    for (auto& p : print.raster.px)
        p = {ref::quantize(0.25), ref::quantize(0.5), ref::quantize(0.75)};
    std::vector<ref::Raster> rasters;
    for (const QString& f : files) {
        // Views are read as 32-bit RGB before conversion to doubles.
        ref::Raster r = ref::Raster::fromImage(QImage(f).convertToFormat(QImage::Format_RGB32));
        rasters.push_back(c.vertical ? r : r.turnedCounterClockwise());
    }
    std::vector<ref::View> views;
    for (const auto& r : rasters)
        views.push_back({&r, r.w, r.h, {}});
    // The viewer sits in front of the window's centre, as in the engine's single window.
    ref::interlaceWindow(print, {c.x, c.y, c.w, c.h}, views, 1 / c.opticalPitch, lens, c.type, c.weight,
                         c.sideImages, c.subdivisions);

    // Each view's addition truncates to 16 bits, so allow one quantum per view.
    const double tolerance = (c.views + 1) / 65535.0;
    Diff diff;
    for (unsigned y = 0; y < c.canvasH; ++y)
        for (unsigned x = 0; x < c.canvasW; ++x) {
            const Color got = canvas.getColor(x, y);
            // Covers the whole canvas, so pixels written outside the window also fail.
            diff.add(x, y, print.raster.at(x, y), {got.r, got.g, got.b}, tolerance, 65535);
        }
    EXPECT_EQ(diff.count, 0) << diff.report(65535);
}

INSTANTIATE_TEST_SUITE_P(Reference, ReferenceWindowTest, ::testing::ValuesIn(windowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One thread and several threads give the same pixels.
TEST(ReferenceThreadsTest, ThreadCountDoesNotChangeThePixels) {
    // The same five views and settings are interlaced three times, varying only the thread limit.
    Magick::InitializeMagick(nullptr);
    QTemporaryDir dir;
    const QStringList files = writeViews(dir, Pattern::Gradient, 5, 40, 37);
    std::vector<std::vector<Color>> results;
    for (int threads : {1, 3, 8}) {
        Canvas canvas(96, 37, 300, 300);
        DefaultInterlacerBuilder::ObjectBuilder b;
        b.canvas = &canvas;
        b.window = Window<unsigned int>(0, 0, 96, 37);
        b.files = &files;
        b.cellSize = 1.0 / 60;
        b.transitionWeight = 0.5;
        // Three subdivisions per pixel, with the default curve type and weight 0.5.
        b.subdivisions = 3;
        auto interlacer = b.build();
        interlacer->setMaxThreadCount(threads);
        ASSERT_TRUE(interlacer->interlace().has_value());
        std::vector<Color> pixels;
        for (unsigned y = 0; y < 37; ++y)
            for (unsigned x = 0; x < 96; ++x)
                pixels.push_back(canvas.getColor(x, y));
        results.push_back(pixels);
    }
    // Exact equality, not a tolerance: the thread count must not change a single quantum.
    EXPECT_TRUE(results[0] == results[1]);
    EXPECT_TRUE(results[0] == results[2]);
}

// --------------------------------------------------------------------------------------------
// The registration strip.

struct StripCase {
    const char* name;
    unsigned width;
    // Strip width in pixels. The margin width is in inches and places the outer fans of bars.
    double hr, vr, opticalPitch, marginWidth;
};

std::ostream& operator<<(std::ostream& os, const StripCase& c) { return os << c.name; }

const StripCase stripCases[] = {
    {"Pitch60At300", 300, 300, 300, 60, 0.1},
    {"Pitch40At720", 500, 720, 720, 40, 0.05},
    {"Pitch75At600", 240, 600, 1200, 75, 0.02},
};

class ReferenceStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(ReferenceStripTest, StripMatchesTheFormulas) {
    Magick::InitializeMagick(nullptr);
    const StripCase& c = GetParam();
    Canvas strip(c.width, 1, c.hr, c.vr);
    RegistrationInterlacerBuilder::ObjectBuilder b;
    b.canvas = &strip;
    // 101 views, the same count the reference strip uses, so the phase of view k is k / 100 − 0.5.
    b.count = 101;
    b.cellSize = 1 / c.opticalPitch;
    b.marginWidth = c.marginWidth;
    ASSERT_TRUE(b.build()->interlace().has_value());
    const ref::Print expected = ref::registrationStrip(c.width, c.hr, c.vr, 1 / c.opticalPitch, c.marginWidth);
    Diff diff;
    for (unsigned x = 0; x < c.width; ++x) {
        const Color got = strip.getColor(x, 0);
        // One quantum for each of the 101 views' additions, plus one.
        diff.add(x, 0, expected.raster.at(x, 0), {got.r, got.g, got.b}, 102 / 65535.0, 65535);
    }
    EXPECT_EQ(diff.count, 0) << diff.report(65535);
}

INSTANTIATE_TEST_SUITE_P(Reference, ReferenceStripTest, ::testing::ValuesIn(stripCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --------------------------------------------------------------------------------------------
// The transition curve, sampled densely.

TEST(ReferenceCurveTest, CurveMatchesTheFormulas) {
    // Both curve types are checked, against weights inside 0..1 and outside it (1.5, −0.5) that
    // the reference clamps.
    for (int type : {0, 1})
        for (double weight : {0.0, 0.1, 0.3, 0.5, 0.77, 0.95, 1.0, 1.5, -0.5}) {
            const TransitionCurve engine(type, weight);
            const ref::Curve expected(type, weight);
            // Samples x from −0.02 to 1.02 in steps of 0.001. The points outside 0..1 check that
            // both sides hold the end values.
            for (int i = -20; i <= 1020; ++i) {
                const double x = i / 1000.0;
                // The curve is expected to agree to within 1e-12 everywhere, far below one 16-bit
                // quantum.
                EXPECT_NEAR(engine.getY(x), expected.y(x), 1e-12) << "type " << type << " weight " << weight
                                                                  << " x " << x;
            }
        }
}

} // namespace

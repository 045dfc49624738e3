// The job written in bands and through rings of view rows, at budgets small enough to force
// several bands, gives the pixels of the whole-canvas job: every window interlaced on one canvas
// as large as the print, the registration marks copied into its margins, the canvas stretched
// and written. Both lens orientations, rows and columns of windows, marks, stretching and
// shrinking, 8-bit and 16-bit and JPEG views; and a budget too small for even one row fails the
// job with a reason that names memory.
#include "TestImages.h"
#include "interlacer/Canvas.h"
#include "interlacer/DefaultInterlacerBuilder.h"
#include "interlacer/InterlacerWorker.h"
#include "interlacer/MemoryBudget.h"
#include "interlacer/PixelCacheView.h"
#include "interlacer/RegistrationInterlacerBuilder.h"
#include "tests/support/BadViewFiles.h"

#include <Magick++.h>

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace tavrimond;

namespace {

struct BandCase {
    const char* name;
    int orientation; // 0 vertical, 1 horizontal
    int rows, cols;
    bool stretch;
    double marginW, marginH; // inch
    int views, viewW, viewH;
    const char* format; // of the view files
    QImage::Format pixels;
    std::uint64_t budget; // bytes: small enough for several bands
};

std::ostream& operator<<(std::ostream& os, const BandCase& c) { return os << c.name; }

constexpr std::uint64_t KB = 1024;

// clang-format off
const BandCase bandCases[] = {
    // name                        or r  c  stretch mw    mh    n  vw   vh   format  pixels                     budget
    {"VerticalStretchedMarks",     0, 1, 1, true,  0.05, 0.08, 6, 150, 120, "png",  QImage::Format_RGB32,      900 * KB},
    {"VerticalGridMarks",          0, 2, 3, true,  0.04, 0.05, 5, 120, 90,  "png",  QImage::Format_RGB32,      900 * KB},
    {"VerticalShrunkRows",         0, 3, 1, true,  0.0,  0.04, 4, 90,  400, "png",  QImage::Format_RGB32,      800 * KB},
    {"VerticalJpegUnstretched",    0, 1, 2, false, 0.03, 0.03, 6, 160, 140, "jpeg", QImage::Format_RGB32,      900 * KB},
    {"HorizontalStretchedMarks",   1, 1, 1, true,  0.05, 0.06, 6, 140, 160, "png",  QImage::Format_RGB32,      900 * KB},
    {"HorizontalGrid",             1, 2, 2, false, 0.03, 0.05, 5, 110, 150, "png",  QImage::Format_RGB32,      800 * KB},
    {"HorizontalSixteenBitMarks",  1, 1, 3, true,  0.04, 0.04, 4, 100, 130, "png",  QImage::Format_RGBA64,     900 * KB},
};
// clang-format on

class PrintBandsTest : public ::testing::TestWithParam<BandCase> {
protected:
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }

    QStringList writeViews(const BandCase& c) {
        QStringList files;
        for (int k = 0; k < c.views; ++k) {
            QImage image(c.viewW, c.viewH, QImage::Format_RGB32);
            for (int y = 0; y < c.viewH; ++y)
                for (int x = 0; x < c.viewW; ++x)
                    image.setPixelColor(x, y, QColor((x * 3 + k * 40) % 256, (y * 2 + x) % 256, (k * 71 + y * 5) % 256));
            const QString path = dir.filePath(QStringLiteral("view%1.%2").arg(k).arg(c.format));
            EXPECT_TRUE(image.convertToFormat(c.pixels).save(path, c.format, 92));
            files << path;
        }
        return files;
    }

    InterlacerWorkerPayload::Data payload(const BandCase& c, const QStringList& files, const QString& output) {
        InterlacerWorkerPayload::Data d;
        d.inputFiles = files;
        d.outputFile = output;
        d.cellSize = 1.0 / 40;
        d.lensSize = 1.0 / 40.3;
        d.horizontalResolution = 300;
        d.verticalResolution = 300;
        d.totalWidth = 1.2;
        d.totalHeight = 1.0;
        d.lensOrientation = c.orientation;
        d.rows = std::uint8_t(c.rows);
        d.cols = std::uint8_t(c.cols);
        d.stretchEnabled = c.stretch;
        d.requestedMarginWidth = c.marginW;
        d.requestedMarginHeight = c.marginH;
        d.transitionWeight = 0.6;
        return d;
    }

    QTemporaryDir dir;
};

// The job as one canvas as large as the print: the way the interlacing job worked before it
// wrote in bands, from the same building blocks.
std::expected<void, QString> wholeCanvasJob(const InterlacerWorkerPayload& payload) {
    InterlacerWorker shape(payload);
    const bool vertical = payload.lensOrientation() == 0;
    const QStringList& files = payload.inputFiles();
    const QImage first(files.first());
    const unsigned int width = shape.getWidth();
    const unsigned int height = shape.getHeight();
    const auto canvasHeight = unsigned(vertical ? first.height() : first.width());
    const double hres = payload.horizontalResolution();
    const double vres = payload.verticalResolution();
    const auto margin = InterlacerWorker::margins(width, height, canvasHeight, shape.getMarginWidth(),
                                                  shape.getMarginHeight(), hres, vres);
    Canvas canvas(width, canvasHeight, hres, vres);
    const double pixelsPerLens = std::ceil(hres * payload.cellSize());
    for (const auto& window : InterlacerWorker::windows(margin, payload.rows(), payload.cols())) {
        const auto subdivisions =
            InterlacerWorker::subdivisions(payload.autoBlendEnabled(), files.size(), unsigned(pixelsPerLens));
        if (auto done = InterlacerWorker::windowBuilder(payload, &canvas, window, files, subdivisions)
                            .build()
                            ->interlace();
            !done)
            return done;
    }
    if (margin.x > 0 || margin.y > 0) {
        Canvas strip(width, 1, hres, vres);
        RegistrationInterlacerBuilder::ObjectBuilder marks;
        marks.canvas = &strip;
        marks.count = 101;
        marks.cellSize = payload.cellSize();
        marks.marginWidth = shape.getMarginWidth();
        if (auto done = marks.build()->interlace(); !done)
            return done;
        PixelCacheView source(strip);
        const std::vector<MagickLib::PixelPacket> row(source.read(0, 0, width, 1), source.read(0, 0, width, 1) + width);
        canvas.magick().modifyImage();
        PixelCacheView target(canvas);
        for (unsigned int y = 0; y < canvasHeight; ++y) {
            auto copy = [&](unsigned int x, unsigned int count) {
                std::memcpy(target.edit(x, y, count, 1), row.data() + x, sizeof(MagickLib::PixelPacket) * count);
                target.sync();
            };
            if (y < margin.y || y > canvasHeight - 1 - margin.y)
                copy(0, width);
            else if (margin.x > 0) {
                copy(0, margin.x);
                copy(width - margin.x, margin.x);
            }
        }
    }
    if (payload.stretchEnabled() && canvasHeight != height)
        canvas.scale(width, height, nullptr);
    else
        canvas.setResolution(hres, canvasHeight / (vertical ? payload.totalHeight() : payload.totalWidth()));
    return canvas.write(payload.outputFile(), nullptr);
}

TEST_P(PrintBandsTest, BandsGiveTheWholeCanvasPixels) {
    const BandCase& c = GetParam();
    const QStringList files = writeViews(c);
    const QString whole = dir.filePath("whole.png");
    ASSERT_TRUE(wholeCanvasJob(InterlacerWorkerPayload(payload(c, files, whole))).has_value());
    const QImage expected = TestImages::read(whole);
    ASSERT_FALSE(expected.isNull());

    unsigned int machineBands = 0;
    for (const std::uint64_t budget : {std::uint64_t(0), c.budget}) {
        SCOPED_TRACE(budget == 0 ? "the machine's budget" : "a small budget");
        const QString banded = dir.filePath(QStringLiteral("banded%1.png").arg(budget));
        InterlacerWorker worker{InterlacerWorkerPayload(payload(c, files, banded))};
        worker.setMemoryBudget(budget);
        QSignalSpy failed(&worker, &InterlacerWorker::error);
        worker.start();
        ASSERT_EQ(failed.count(), 0) << failed.at(0).at(0).toString().toStdString();
        if (budget == 0)
            machineBands = worker.statistics().bands;
        else
            EXPECT_GT(worker.statistics().bands, machineBands) << "the budget should force more bands";
        const QImage actual = TestImages::read(banded);
        ASSERT_EQ(actual.size(), expected.size());
        for (int y = 0; y < actual.height(); ++y)
            ASSERT_EQ(std::memcmp(actual.constScanLine(y), expected.constScanLine(y), std::size_t(actual.width()) * 4), 0)
                << "row " << y << " of " << actual.height() << " differs";
        EXPECT_EQ(actual.dotsPerMeterX(), expected.dotsPerMeterX());
        EXPECT_EQ(actual.dotsPerMeterY(), expected.dotsPerMeterY());
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, PrintBandsTest, ::testing::ValuesIn(bandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintBandsTest, ABudgetTooSmallForOneRowFailsNamingMemory) {
    const BandCase& c = bandCases[0];
    const QString output = dir.filePath("print.png");
    InterlacerWorker worker{InterlacerWorkerPayload(payload(c, writeViews(c), output))};
    worker.setMemoryBudget(64 * KB);
    QSignalSpy failed(&worker, &InterlacerWorker::error);
    QSignalSpy saved(&worker, &InterlacerWorker::imageSaved);
    worker.start();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains("memory")) << failed.at(0).at(0).toString().toStdString();
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(PrintBandsTest, AViewDecodedWholeAfterAllIsPlannedForWhenItIsFound) {
    // The row decoder gives up on the last view at its end, and GraphicsMagick then decodes it
    // whole: 8.6 MB of pixels. The plan kept that room from the start, so that a budget of 4 MB
    // refused even the sound views; now the print is planned again with that room once the
    // damage is found, and written again from its start.
    const int width = 1200, height = 900;
    QStringList views;
    for (int k = 0; k < 3; ++k) {
        const QString path = dir.filePath(QStringLiteral("view%1.png").arg(k));
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40 + 70 * k, 200 - 50 * k, 90));
        ASSERT_TRUE(image.save(path));
        views << path;
    }
    QStringList damaged = views;
    damaged.last() = dir.filePath("damaged.png");
    ASSERT_TRUE(TestImages::writePngWithABadTrailingChunk(damaged.last(), QImage(views.last())));
    const std::uint64_t whole =
        std::uint64_t(width) * height * 8 + std::uint64_t(QFileInfo(damaged.last()).size());

    const BandCase& c = bandCases[3]; // vertical lenticules, unstretched
    auto run = [&](const QStringList& files, std::uint64_t budget, const QString& name) {
        const QString output = dir.filePath(name);
        InterlacerWorker worker{InterlacerWorkerPayload(payload(c, files, output))};
        worker.setMemoryBudget(budget);
        QSignalSpy failed(&worker, &InterlacerWorker::error);
        worker.start();
        return failed.isEmpty() ? QString() : failed.at(0).at(0).toString();
    };
    ASSERT_EQ(run(views, 4 << 20, "sound.png"), QString());
    const QString refused = run(damaged, 4 << 20, "refused.png");
    // What could be made free is less than the budget, which the writer shares.
    const QRegularExpression refusal(QStringLiteral(
        "^Cannot read \"damaged.png\" in one piece: it is damaged partway, and decoding it whole needs "
        "(.+), and at most (\\d+) MB of the job's memory could be made free for it\\.$"));
    const auto match = refusal.match(refused);
    ASSERT_TRUE(match.hasMatch()) << refused.toStdString();
    EXPECT_EQ(match.captured(1), MemoryBudget::describe(whole));
    EXPECT_LT(match.captured(2).toInt(), 4);
    EXPECT_FALSE(QFile::exists(dir.filePath("refused.png")));

    // With room for it, the file decoded whole gives the same print.
    ASSERT_EQ(run(damaged, 32 << 20, "admitted.png"), QString());
    const QImage expected = TestImages::read(dir.filePath("sound.png"));
    const QImage actual = TestImages::read(dir.filePath("admitted.png"));
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected);
}

TEST_F(PrintBandsTest, AViewWhoseHeaderClaimsTooManyPixelsIsNamed) {
    // A PNG header of 50000 x 50000 and two rows of pixels: its row decoder gives up on the third
    // row, and the whole decode it falls back on would take 18.6 GB. The message named memory
    // but not the file.
    const BandCase& c = bandCases[0];
    QStringList files = writeViews(c);
    files[1] = tavrimond::testing::writeBytes(dir.filePath("claims.png"),
                                              tavrimond::testing::pngClaiming(50000, 50000, 8, 2));
    const QString output = dir.filePath("print.png");
    InterlacerWorker worker{InterlacerWorkerPayload(payload(c, files, output))};
    worker.setMemoryBudget(std::uint64_t(256) << 20);
    QSignalSpy failed(&worker, &InterlacerWorker::error);
    worker.start();
    ASSERT_EQ(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    EXPECT_TRUE(message.contains("\"claims.png\"")) << message.toStdString();
    EXPECT_TRUE(message.contains("18.6 GB")) << message.toStdString();
    EXPECT_FALSE(QFile::exists(output));
}

} // namespace

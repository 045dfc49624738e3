// The banded writer meets a streamed view that its row decoder gives up on at once: the file's
// whole decode takes the readers' room free at that moment, or the job fails naming the file; it
// never leaves the other views waiting for room that is not there.
#include "interlacer/BandedPrintWriter.h"
#include "TestImages.h"
#include "interlacer/MemoryBudget.h"

#include <Magick++.h>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace tavrimond;

namespace {

constexpr int WIDTH = 300;
constexpr int HEIGHT = 400;
constexpr int VIEWS = 4;

class BandedPrintWriterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }

    void SetUp() override {
        for (int k = 0; k < VIEWS; ++k) {
            QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < WIDTH; ++x)
                    image.setPixel(x, y,
                                   qRgb((x * 7 + y * 3 + k * 50) % 256, (x ^ y) % 256, (y * 5 + k) % 256));
            const QString path = dir.filePath(QStringLiteral("view%1.png").arg(k));
            ASSERT_TRUE(image.save(path));
            views.push_back(view(path));
            if (k == 0) {
                // View 0 as its row decoder gives up on it a few rows in.
                damaged = views;
                const QString bad = dir.filePath(QStringLiteral("damaged.png"));
                ASSERT_TRUE(TestImages::writePngWithABadFirstDataChunk(bad, image, 200));
                damaged[0] = view(bad);
            } else {
                damaged.push_back(views.back());
            }
        }
        composer.addWindow(Window<unsigned int>(0, 0, WIDTH, HEIGHT),
                           std::vector<double>(VIEWS * WIDTH, 1.0 / VIEWS));
    }

    static PrintBandPlan::View view(const QString& path) {
        PrintBandPlan::View view;
        view.path = path;
        view.name = '"' + path + '"';
        if (auto reader = ViewRowReader::open(path))
            view.layout = (*reader)->layout();
        EXPECT_TRUE(view.layout.streamed) << path.toStdString();
        return view;
    }

    // The row where view 0's row decoder gives up, as its reader asks for the whole decode.
    unsigned int failingRow() const {
        auto reader = ViewRowReader::open(damaged[0].path);
        unsigned int asked = ~0u;
        (*reader)->setFallbackGate([&](std::uint64_t) -> std::expected<void, QString> {
            asked = (*reader)->nextRow();
            return std::unexpected(QStringLiteral("stop"));
        });
        std::vector<std::uint8_t> row(std::size_t(WIDTH) * 3);
        for (int y = 0; y < HEIGHT; ++y)
            if (!(*reader)->read(row.data()))
                break;
        return asked;
    }

    PrintBandPlan::Settings settings(std::uint64_t budget) const {
        PrintBandPlan::Settings s;
        s.height = HEIGHT;
        s.budget = budget;
        s.threads = 1;
        return s;
    }

    // The smallest budget, to 4 KB, whose plan reads every view through rings.
    std::uint64_t smallestRingBudget() const {
        for (std::uint64_t budget = 64 << 10; budget < (std::uint64_t(64) << 20); budget += 4 << 10) {
            const auto plan = PrintBandPlan::make(composer, damaged, settings(budget));
            if (plan &&
                std::all_of(plan->bands.begin(), plan->bands.end(), [](const auto& b) { return b.ring; }))
                return budget;
        }
        return 0;
    }

    // The file's bytes, or why there are none; a failure of the test if the job has not ended
    // within a minute (it is then interrupted, so that its threads end).
    std::expected<QByteArray, QString> write(const std::vector<PrintBandPlan::View>& files,
                                             std::uint64_t budget) {
        auto plan = PrintBandPlan::make(composer, files, settings(budget));
        if (!plan)
            return std::unexpected(plan.error());
        BandedPrintWriter writer(composer, files, settings(budget), std::move(*plan));
        StatusController primary;
        StatusController secondary;
        QByteArray bytes;
        auto job = std::async(std::launch::async, [&] {
            return writer.write(
                [&bytes](const QByteArray& b) -> std::expected<void, QString> {
                    bytes += b;
                    return {};
                },
                {&primary, &secondary});
        });
        if (job.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            ADD_FAILURE() << "the job waits forever";
            primary.interrupt();
        }
        if (auto written = job.get(); !written)
            return std::unexpected(written.error());
        return bytes;
    }

    QTemporaryDir dir;
    std::vector<PrintBandPlan::View> views;
    std::vector<PrintBandPlan::View> damaged; // view 0 damaged
    PrintRowComposer composer{WIDTH, HEIGHT, std::vector<PrintRowComposer::ViewSize>(VIEWS, {WIDTH, HEIGHT})};
};

TEST_F(BandedPrintWriterTest, AWholeDecodeNeverLeavesTheOtherViewsWaiting) {
    // A ring plan near its smallest budget, one thread, four views, view 0 given up on first: the
    // room kept for a whole decode stayed kept after the decode took its bytes, views 1 to 3
    // never opened, the rings filled and the job waited forever.
    ASSERT_LT(failingRow(), PrintBandPlan::CHUNK_ROWS);
    const std::uint64_t smallest = smallestRingBudget();
    ASSERT_GT(smallest, 0u);
    const PrintBandPlan::View& view = damaged[0];
    const std::uint64_t extra = view.layout.fallbackBytes - view.layout.workingBytes;
    for (const std::uint64_t budget : {smallest, smallest + extra / 2, smallest + 2 * extra}) {
        SCOPED_TRACE(budget);
        const auto written = write(damaged, budget);
        if (budget < smallest + extra) {
            // Beside the readers still to open, the whole decode has no room.
            ASSERT_FALSE(written);
            EXPECT_EQ(
                written.error(),
                QStringLiteral(
                    "Cannot read \"damaged.png\" in one piece: it is damaged partway, and decoding "
                    "it whole needs %1 of the %2 that the job may use.")
                    .arg(MemoryBudget::describe(view.layout.fallbackBytes), MemoryBudget::describe(budget)));
        } else {
            // With room for it, the print of the sound file.
            ASSERT_TRUE(written) << written.error().toStdString();
            const auto sound = write(views, budget);
            ASSERT_TRUE(sound) << sound.error().toStdString();
            EXPECT_TRUE(*written == *sound);
        }
    }
}

} // namespace

// The banded writer meets a streamed view that its row decoder gives up on at once: the print is
// planned again with room for the file's whole decode and written again from its start, or the
// job fails naming the file, what its decode needs and the most that could be made free for it.
// The outcome depends on the budget alone, never on the threads or their timing, and the job
// never leaves the other views waiting for room that is not there.
#include "interlacer/BandedPrintWriter.h"
#include "TestImages.h"
#include "interlacer/MemoryBudget.h"

#include <Magick++.h>

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

using namespace tavrimond;

namespace {

constexpr int WIDTH = 300;
constexpr int HEIGHT = 400;
constexpr int VIEWS = 4;
constexpr std::uint64_t MB = std::uint64_t(1) << 20;

using Views = std::vector<PrintBandPlan::View>;

// The print the views make: read in their own order, or turned a quarter turn (horizontal
// lenticules), whose bands always hold their rows whole.
struct Print {
    explicit Print(bool turned)
        : turned(turned), width(turned ? HEIGHT : WIDTH), height(turned ? WIDTH : HEIGHT),
          composer(std::make_unique<PrintRowComposer>(
              width, height, std::vector<PrintRowComposer::ViewSize>(VIEWS, {width, height}))) {
        composer->addWindow(Window<unsigned int>(0, 0, width, height),
                            std::vector<double>(std::size_t(VIEWS) * width, 1.0 / VIEWS));
    }

    PrintBandPlan::Settings settings(std::uint64_t budget, int threads = 1) const {
        PrintBandPlan::Settings s;
        s.height = height;
        s.budget = budget;
        s.threads = threads;
        return s;
    }

    Views as(Views views) const {
        for (auto& view : views)
            view.turned = turned;
        return views;
    }

    bool turned;
    unsigned int width;
    unsigned int height;
    std::unique_ptr<PrintRowComposer> composer;
};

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
        known = damaged;
        known[0].wholeDecode = true;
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

    // The smallest budget, to 4 KB, whose plan reads every view through rings.
    std::uint64_t smallestRingBudget() const {
        for (std::uint64_t budget = 64 << 10; budget < (std::uint64_t(64) << 20); budget += 4 << 10) {
            const auto plan = PrintBandPlan::make(*print.composer, damaged, print.settings(budget));
            if (plan &&
                std::all_of(plan->bands.begin(), plan->bands.end(), [](const auto& b) { return b.ring; }))
                return budget;
        }
        return 0;
    }

    // The smallest budget with a plan for the files on one thread.
    static std::uint64_t smallestBudget(const Print& on, const Views& files) {
        std::uint64_t low = 1, high = std::uint64_t(1) << 30;
        while (low < high) {
            const std::uint64_t middle = low + (high - low) / 2;
            if (PrintBandPlan::make(*on.composer, files, on.settings(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }

    // The file's bytes, or why there are none; a failure of the test if the job has not ended
    // within a minute (it is then interrupted, so that its threads end).
    static std::expected<QByteArray, QString> write(const Print& on, const Views& files, std::uint64_t budget,
                                                    int threads = 1) {
        const auto settings = on.settings(budget, threads);
        auto plan = PrintBandPlan::make(*on.composer, files, settings);
        if (!plan)
            return std::unexpected(plan.error());
        BandedPrintWriter writer(*on.composer, files, settings, std::move(*plan));
        StatusController primary;
        StatusController secondary;
        // Started over, the progress may go back, never past the end.
        std::atomic<int> highest{0};
        QObject::connect(
            &secondary, &StatusController::status, &secondary,
            [&highest](const Status& status) { highest = std::max<int>(highest, status.getValue()); },
            Qt::DirectConnection);
        QByteArray bytes;
        auto job = std::async(std::launch::async, [&] {
            return writer.write(
                [&bytes](const QByteArray& b) -> std::expected<void, QString> {
                    bytes += b;
                    return {};
                },
                [&bytes]() -> std::expected<void, QString> {
                    bytes.clear();
                    return {};
                },
                {&primary, &secondary});
        });
        if (job.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            ADD_FAILURE() << "the job waits forever";
            primary.interrupt();
        }
        auto written = job.get();
        EXPECT_LE(highest, 100);
        if (!written)
            return std::unexpected(written.error());
        return bytes;
    }

    // Whether the plans of both sets of files on one thread cut the print into the same bands.
    static bool sameBands(const Print& on, const Views& some, const Views& others, std::uint64_t budget) {
        const auto one = PrintBandPlan::make(*on.composer, some, on.settings(budget));
        const auto other = PrintBandPlan::make(*on.composer, others, on.settings(budget));
        return one && other &&
               std::equal(one->bands.begin(), one->bands.end(), other->bands.begin(), other->bands.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first && a.end == b.end; });
    }

    QTemporaryDir dir;
    Views views;
    Views damaged; // view 0 damaged
    Views known;   // the same, view 0 known to need its whole decode
    Print print{false};
};

// The figure of "at most N MB ... could be made free" in a refusal of view 0, else -1.
std::int64_t freeFigure(const QString& message, const PrintBandPlan::View& view) {
    static const QRegularExpression pattern(
        QStringLiteral("^Cannot read \"damaged.png\" in one piece: it is damaged partway, and decoding it "
                       "whole needs (.+), and at most (\\d+) MB of the job's memory could be made free "
                       "for it\\.$"));
    const auto match = pattern.match(message);
    if (!match.hasMatch() || match.captured(1) != MemoryBudget::describe(view.layout.fallbackBytes))
        return -1;
    return match.captured(2).toLongLong();
}

TEST_F(BandedPrintWriterTest, AWholeDecodeNeverLeavesTheOtherViewsWaiting) {
    // A ring plan near its smallest budget, one thread, four views, view 0 given up on first: the
    // room kept for a whole decode stayed kept after the decode took its bytes, views 1 to 3
    // never opened, the rings filled and the job waited forever.
    ASSERT_LT(failingRow(), PrintBandPlan::CHUNK_ROWS);
    const std::uint64_t smallest = smallestRingBudget();
    ASSERT_GT(smallest, 0u);
    const std::uint64_t needed = smallestBudget(print, known);
    const PrintBandPlan::View& view = damaged[0];
    const std::uint64_t extra = view.layout.fallbackBytes - view.layout.workingBytes;
    for (const std::uint64_t budget : {smallest, smallest + extra / 2, smallest + 2 * extra}) {
        SCOPED_TRACE(budget);
        const auto written = write(print, damaged, budget);
        if (budget < needed) {
            ASSERT_FALSE(written);
            EXPECT_GE(freeFigure(written.error(), view), 0) << written.error().toStdString();
        } else {
            // With room for it, the print of the sound file.
            ASSERT_TRUE(written) << written.error().toStdString();
            const auto sound = write(print, views, budget);
            ASSERT_TRUE(sound) << sound.error().toStdString();
            EXPECT_TRUE(QImage::fromData(*written, "PNG") == QImage::fromData(*sound, "PNG"));
            // Strips end where bands do: with the same bands, the same bytes.
            if (sameBands(print, known, views, budget))
                EXPECT_TRUE(*written == *sound);
        }
    }
}

TEST_F(BandedPrintWriterTest, TwoDamagedViewsArePlannedForTogether) {
    // The second view found damaged plans the print again with both whole decodes: planned with
    // the second alone, the first would ask again and the print would start over for ever.
    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 90));
    ASSERT_TRUE(image.save(views[2].path));
    const QString bad = dir.filePath(QStringLiteral("second.png"));
    ASSERT_TRUE(TestImages::writePngWithABadFirstDataChunk(bad, image, 200));
    Views files = damaged;
    files[2] = view(bad);
    views[2] = view(views[2].path);
    Views counted = files;
    counted[0].wholeDecode = counted[2].wholeDecode = true;
    const std::uint64_t needed = smallestBudget(print, counted);
    const std::uint64_t ample = 64 * MB;
    const auto sound = write(print, views, ample);
    ASSERT_TRUE(sound) << sound.error().toStdString();
    for (const std::uint64_t budget : {needed - 1, needed, needed + files[0].layout.fallbackBytes, ample}) {
        SCOPED_TRACE(budget);
        const auto written = write(print, files, budget);
        if (budget < needed) {
            ASSERT_FALSE(written);
            EXPECT_TRUE(written.error().contains("in one piece")) << written.error().toStdString();
            continue;
        }
        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_TRUE(QImage::fromData(*written, "PNG") == QImage::fromData(*sound, "PNG"));
    }
}

struct DamagedCase {
    const char* name;
    int threads;
    bool turned; // bands held whole; else through rings where the budget allows
};

const DamagedCase damagedCases[] = {
    {"OneThreadThroughRings", 1, false},
    {"FourThreadsThroughRings", 4, false},
    {"OneThreadHeldWhole", 1, true},
    {"FourThreadsHeldWhole", 4, true},
};

class DamagedViewOutcomeTest : public BandedPrintWriterTest,
                               public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedViewOutcomeTest, TheBudgetAloneDecidesEveryRun) {
    // The whole decode took the readers' room free at the moment it asked, so that one budget
    // completed some runs and failed others on four threads, and failed where the decode and
    // the rest of the job fitted together.
    const DamagedCase& c = GetParam();
    const Print on(c.turned);
    const Views sound = on.as(views);
    const Views file = on.as(damaged);
    Views counted = on.as(known);
    const PrintBandPlan::View& view = file[0];
    // Where the whole decode and the smallest plan of the rest fit together, on one thread.
    const std::uint64_t needed = smallestBudget(on, counted);
    const std::uint64_t ample = 64 * MB;
    ASSERT_LT(needed, ample);
    {
        const auto plan = PrintBandPlan::make(*on.composer, counted, on.settings(ample, c.threads));
        ASSERT_TRUE(plan);
        EXPECT_EQ(std::all_of(plan->bands.begin(), plan->bands.end(), [](const auto& b) { return b.ring; }),
                  !c.turned);
    }
    const auto unlimited = write(on, sound, ample, c.threads);
    ASSERT_TRUE(unlimited) << unlimited.error().toStdString();
    const QImage expected = QImage::fromData(*unlimited, "PNG");
    ASSERT_FALSE(expected.isNull());

    // The least budget with a plan for the damaged files as their headers show them.
    const std::uint64_t least = smallestBudget(on, file);
    ASSERT_LT(least, needed);
    const std::uint64_t step = view.layout.fallbackBytes / 16;
    struct Runs {
        std::uint64_t budget;
        int count;
    };
    // At the boundary itself every written row is a band of its own, which reads the damaged
    // file whole again: seconds a run, so fewer runs.
    for (const auto [budget, count] : {Runs{least, 10}, Runs{(least + needed) / 2, 10}, Runs{needed - 1, 10},
                                       Runs{needed, 2}, Runs{needed + step, 10}, Runs{ample, 10}}) {
        SCOPED_TRACE(budget);
        for (int run = 0; run < count; ++run) {
            SCOPED_TRACE(run);
            const auto written = write(on, file, budget, c.threads);
            if (budget < needed) {
                ASSERT_FALSE(written);
                // The most that could be made free holds a decode of that size, and no more.
                const std::int64_t room = freeFigure(written.error(), view);
                ASSERT_GE(room, 0) << written.error().toStdString();
                EXPECT_LT(std::uint64_t(room) * MB, view.layout.fallbackBytes);
                Views within = counted;
                within[0].layout.fallbackBytes = std::uint64_t(room) * MB;
                EXPECT_TRUE(PrintBandPlan::make(*on.composer, within, on.settings(budget)));
                within[0].layout.fallbackBytes = std::uint64_t(room + 1) * MB;
                EXPECT_FALSE(PrintBandPlan::make(*on.composer, within, on.settings(budget)));
                continue;
            }
            ASSERT_TRUE(written) << written.error().toStdString();
            const QImage actual = QImage::fromData(*written, "PNG");
            ASSERT_EQ(actual.size(), expected.size());
            ASSERT_TRUE(actual == expected);
            // Started over, the file has nothing of the first try: byte for byte the print of
            // the sound files in the same bands.
            if (budget == ample) {
                ASSERT_TRUE(sameBands(on, counted, sound, ample));
                ASSERT_TRUE(*written == *unlimited);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, DamagedViewOutcomeTest, ::testing::ValuesIn(damagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

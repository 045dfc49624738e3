// The interlacing job end to end: geometry, windows, margins and marks, stretch and resolution,
// statuses on both channels, failures with their reasons, interruption, and the written file.
#include "interlacer/InterlacerWorker.h"
#include "TestImages.h"
#include "common/SaveFile.h"
#include "interlacer/WriterFaultHook.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <Magick++.h>

#include <mutex>
#include <optional>

using namespace tavrimond;

namespace {

// Like the recorder in the interlacer tests, but with lookups by message and access to the most
// recent status.
struct Recorder {
    std::vector<Status> statuses;
    explicit Recorder(StatusController& c) {
        QObject::connect(&c, &StatusController::status, [this](const Status& s) { statuses.push_back(s); });
    }
    bool has(const QString& message) const {
        return std::any_of(statuses.begin(), statuses.end(), [&](const Status& s) { return s.getMessage() == message; });
    }
    const Status& last() const { return statuses.back(); }
};

// A worker with both channels recorded.
struct Job {
    // Members are built in declaration order. Both controllers exist before their recorders
    // connect to them, and all three spies watch the worker before `run()`.
    explicit Job(InterlacerWorkerPayload::Data data)
        : worker(InterlacerWorkerPayload(std::move(data))),
          primary(std::make_shared<StatusController>()),
          secondary(std::make_shared<StatusController>()),
          primaryLog(*primary),
          secondaryLog(*secondary),
          saved(&worker, &InterlacerWorker::imageSaved),
          finished(&worker, &InterlacerWorker::finished),
          failed(&worker, &InterlacerWorker::error) {
        // The controllers are handed to the worker only after the recorders are connected, so the
        // very first status is recorded.
        worker.setPrimaryStatusController(primary);
        worker.setSecondaryStatusController(secondary);
    }
    // The tests read the spies and logs right after `run()`, so they rely on `start()` returning
    // only once the job has ended.
    void run() { worker.start(); }
    // A success is exactly one saved image, one finished signal, and a last status on the
    // secondary channel of `Process completed` in the COMPLETED state.
    bool completed() const {
        return saved.count() == 1 && finished.count() == 1 && secondaryLog.last().getMessage() == "Process completed" &&
               secondaryLog.last().getState() == Status::COMPLETED;
    }
    // A failure still emits `finished`, once, along with exactly one `error`. Its last status is
    // FAILED and contains `part`, and `Process completed` was never said.
    bool failedWith(const QString& part) const {
        return saved.count() == 0 && finished.count() == 1 && failed.count() == 1 &&
               secondaryLog.last().getState() == Status::FAILED && secondaryLog.last().getMessage().contains(part) &&
               !secondaryLog.has("Process completed");
    }

    InterlacerWorker worker;
    std::shared_ptr<StatusController> primary, secondary;
    Recorder primaryLog, secondaryLog;
    QSignalSpy saved, finished, failed;
};

// The writer's fault seam armed for the time of one job.
struct ArmedFault {
    // Arming is expected to succeed. The destructor disarms, so the hook is off once the scope
    // ends, even if the test returns early.
    explicit ArmedFault(const WriterFaultHook::Arming& arming) { EXPECT_TRUE(WriterFaultHook::arm(arming)); }
    ~ArmedFault() { WriterFaultHook::disarm(); }
    // Copying is deleted so that only one object disarms the hook.
    ArmedFault(const ArmedFault&) = delete;
    ArmedFault& operator=(const ArmedFault&) = delete;
};

// The lines the program logs while it lives, each with whether a file existed when it was said.
class LogWatch {
public:
    struct Line {
        QString text;
        bool fileExisted;
    };

    // All state is static and shared. Constructing a LogWatch resets the lines, sets the watched
    // file, and installs `record` as Qt's message handler, keeping the previous handler to restore
    // later. A second live LogWatch would clear the first one's lines.
    explicit LogWatch(const QString& file) {
        watched = file;
        lines.clear();
        previous = qInstallMessageHandler(&record);
    }
    ~LogWatch() { qInstallMessageHandler(previous); }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    // Messages may arrive from other threads, so the lines are copied under the lock.
    std::vector<Line> said() const {
        std::lock_guard lock(mutex);
        return lines;
    }
    // The index of the first line that starts so, or -1.
    int find(const QString& start) const {
        // Searches a snapshot, so lines logged during the search do not disturb the indices.
        const std::vector<Line> all = said();
        for (std::size_t k = 0; k < all.size(); ++k)
            if (all[k].text.startsWith(start))
                return int(k);
        return -1;
    }

private:
    // Every message type is recorded the same way and the context is ignored. The file check runs
    // before the lock is taken.
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) {
        const bool exists = QFileInfo::exists(watched);
        std::lock_guard lock(mutex);
        lines.push_back({text, exists});
    }

    // The state is static because a Qt message handler is a plain function pointer and cannot
    // reach an instance.
    static inline std::mutex mutex;
    static inline std::vector<Line> lines;
    static inline QString watched;
    QtMessageHandler previous = nullptr;
};

class InterlacerWorkerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }

    QStringList makeViews(int count, int width, int height) {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            const QString path = dir.filePath(QStringLiteral("view%1.png").arg(i));
            // Hues are spread evenly over the circle, for example 0, 120 and 240 for three views,
            // at full saturation and value. The result of `writeUniform` is not checked.
            TestImages::writeUniform(path, width, height, QColor::fromHsv(360 * i / count, 255, 255));
            files << path;
        }
        return files;
    }

    // A print of 2 × 1 at 100 × 100 gives 200 × 100 pixels. The cell size is 1/20, with one window
    // and no margins.
    InterlacerWorkerPayload::Data basic(const QStringList& files) {
        InterlacerWorkerPayload::Data d;
        d.inputFiles = files;
        d.outputFile = output();
        d.cellSize = 1.0 / 20;
        d.horizontalResolution = 100;
        d.verticalResolution = 100;
        d.totalWidth = 2;
        d.totalHeight = 1;
        return d;
    }

    QString output() const { return dir.filePath("out.png"); }

    // Each test gets its own directory, so the output and the views never carry over between
    // tests.
    QTemporaryDir dir;
};

// The size is computed without reading any view, since there are none. Turning the lenses swaps
// the pixel size (200 × 100 becomes 100 × 200) and swaps the margins with it.
TEST_F(InterlacerWorkerTest, PrintSizeFollowsTheLensOrientation) {
    InterlacerWorkerPayload::Data d = basic({});
    d.requestedMarginWidth = 0.5;
    d.requestedMarginHeight = 0.25;
    // The data is copied here so that `d` can be changed and used again for the second worker.
    InterlacerWorker vertical{InterlacerWorkerPayload(InterlacerWorkerPayload::Data(d))};
    EXPECT_EQ(vertical.getWidth(), 200u);
    EXPECT_EQ(vertical.getHeight(), 100u);
    EXPECT_EQ(vertical.getMarginWidth(), 0.5);
    d.lensOrientation = 1;
    InterlacerWorker horizontal{InterlacerWorkerPayload(std::move(d))};
    EXPECT_EQ(horizontal.getWidth(), 100u);
    EXPECT_EQ(horizontal.getHeight(), 200u);
    EXPECT_EQ(horizontal.getMarginWidth(), 0.25);
    EXPECT_EQ(horizontal.getMarginHeight(), 0.5);
}

TEST_F(InterlacerWorkerTest, MarginsAndWindowsShareTheirEdges) {
    // A margin of 0.5 at 100 gives x = 50, and 0.25 gives y = 25. The inner area is 200 − 2 × 50 =
    // 100 wide and 100 − 2 × 25 = 50 high. For the stretched case just below, 25 × 150 / 100 =
    // 37.5 is rounded to 38.
    const auto m = InterlacerWorker::margins(200, 100, 100, 0.5, 0.25, 100, 100);
    EXPECT_EQ(m.x, 50u);
    EXPECT_EQ(m.y, 25u);
    EXPECT_EQ(m.innerWidth, 100u);
    EXPECT_EQ(m.innerHeight, 50u);
    // The top and bottom margins keep their physical height once 150 rows are stretched to 100.
    EXPECT_EQ(InterlacerWorker::margins(200, 100, 150, 0.5, 0.25, 100, 100).y, 38u);
    // Margins that leave no room, or negative ones, are dropped together.
    for (const auto& dropped : {InterlacerWorker::margins(200, 100, 100, 1.0, 0.25, 100, 100),
                                InterlacerWorker::margins(200, 100, 100, 0.5, 0.5, 100, 100),
                                InterlacerWorker::margins(200, 100, 100, -0.5, 0.25, 100, 100)}) {
        // A width of 1.0 leaves 200 − 2 × 100 = 0 columns and a height of 0.5 leaves 0 rows, so
        // each is dropped; a negative margin is dropped too. Both margins then go, and the whole
        // canvas is the inner area.
        EXPECT_EQ(dropped.x, 0u);
        EXPECT_EQ(dropped.y, 0u);
        EXPECT_EQ(dropped.innerWidth, 200u);
        EXPECT_EQ(dropped.innerHeight, 100u);
    }
    const auto single = InterlacerWorker::windows(m, 1, 1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], Window<unsigned int>(50, 25, 100, 50));

    // 101 x 7 pixels in 3 x 2 windows: every pixel in exactly one window.
    const InterlacerWorker::Margins odd{2, 1, 101, 7};
    // The arguments are two rows and three columns, ordered row by row. Column edges fall at
    // round(33.67) = 34 and round(67.33) = 67, giving widths 34, 33 and 34. The row edge falls at
    // round(3.5) = 4, giving heights 4 and 3.
    const auto grid = InterlacerWorker::windows(odd, 2, 3);
    ASSERT_EQ(grid.size(), 6u);
    // The canvas is 2 + 101 + 2 wide and 1 + 7 + 1 high; each cell counts how many windows cover
    // it.
    std::vector<int> covered(105 * 9, 0);
    for (const auto& w : grid)
        for (unsigned int y = w.getY(); y < w.getY() + w.getHeight(); ++y)
            for (unsigned int x = w.getX(); x < w.getX() + w.getWidth(); ++x)
                covered[y * 105 + x]++;
    for (unsigned int y = 0; y < 9; ++y)
        for (unsigned int x = 0; x < 105; ++x) {
            const bool inner = x >= 2 && x < 103 && y >= 1 && y < 8;
            EXPECT_EQ(covered[y * 105 + x], inner ? 1 : 0) << x << "," << y;
        }
    EXPECT_EQ(grid[1], Window<unsigned int>(2 + 34, 1, 33, 4)); // edges at round(101 / 3) and round(202 / 3)
    EXPECT_EQ(grid[5], Window<unsigned int>(2 + 67, 1 + 4, 34, 3));
    // Zero rows means no windows at all.
    EXPECT_TRUE(InterlacerWorker::windows(odd, 0, 3).empty());
}

TEST_F(InterlacerWorkerTest, AutoBlendSubdivisions) {
    // The expected values match the whole-number quotient of the second argument by the third (40
    // / 12 gives 3, 20 / 12 gives 1) when the first argument is true. When it is false the result
    // is 1.
    EXPECT_EQ(InterlacerWorker::subdivisions(true, 40, 12), 3);
    EXPECT_EQ(InterlacerWorker::subdivisions(true, 20, 12), 1);
    EXPECT_EQ(InterlacerWorker::subdivisions(false, 40, 12), 1);
    // Kept within 1..255: an 8-bit wrap to 0 would black out the print.
    EXPECT_EQ(InterlacerWorker::subdivisions(true, 256, 1), 255);
    EXPECT_EQ(InterlacerWorker::subdivisions(true, 1000, 1), 255);
}

TEST_F(InterlacerWorkerTest, WritesTheCanvasAsHighAsTheFirstViewUnlessStretched) {
    // Each pass writes the views afresh under the same names, so both passes read identical input.
    for (bool stretch : {false, true}) {
        InterlacerWorkerPayload::Data d = basic(makeViews(4, 40, 150));
        d.stretchEnabled = stretch;
        Job job(std::move(d));
        job.run();
        ASSERT_TRUE(job.completed()) << stretch;
        // The saved signal's first argument is the path of the written print.
        EXPECT_EQ(job.saved.at(0).at(0).toString(), output());
        Image out;
        ASSERT_TRUE(out.load(output()));
        EXPECT_EQ(out.getWidth(), 200u);
        EXPECT_EQ(out.getHeight(), stretch ? 100u : 150u);
        EXPECT_NEAR(out.getXResolution(), 100, 0.05);
        // Unstretched, the 150 rows still span the 1-inch print height.
        EXPECT_NEAR(out.getYResolution(), stretch ? 100 : 150, 0.05); // stored per metre
        EXPECT_TRUE(job.secondaryLog.has(stretch ? "Scaling image" : "Saving image"));
    }
}

TEST_F(InterlacerWorkerTest, HorizontalLenticulesTurnTheViews) {
    InterlacerWorkerPayload::Data d = basic(makeViews(3, 150, 60));
    d.lensOrientation = 1;
    Job job(std::move(d));
    job.run();
    ASSERT_TRUE(job.completed());
    Image out;
    ASSERT_TRUE(out.load(output()));
    EXPECT_EQ(out.getWidth(), 100u); // the print's height across the lenses
    EXPECT_EQ(out.getHeight(), 150u); // the first view's width
}

// Two rows by three columns gives six windows. The primary channel emits one opening status, one
// per window and a final one: eight in all.
TEST_F(InterlacerWorkerTest, StatusesOnBothChannels) {
    InterlacerWorkerPayload::Data d = basic(makeViews(2, 30, 100));
    d.rows = 2;
    d.cols = 3;
    d.lensSize = 1.0 / 20.5;
    d.requestedMarginWidth = 0.1;
    Job job(std::move(d));
    job.run();
    ASSERT_TRUE(job.completed());
    const auto& p = job.primaryLog.statuses;
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[0].getMessage(), "Interlacing multiple sequences");
    EXPECT_EQ(p[0].getValue(), 100);
    // Unlike the tile statuses, these values are rounded: 100 / 6 = 16.67 gives 17, and 400 / 6 =
    // 66.67 gives 67.
    const int values[] = {17, 33, 50, 67, 83, 100};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(p[k + 1].getMessage(), QStringLiteral("Interlacing sequence %1 of 6").arg(k + 1));
        EXPECT_EQ(p[k + 1].getValue(), values[k]);
    }
    EXPECT_EQ(p[7].getMessage(), "Final stage");
    const auto& s = job.secondaryLog.statuses;
    EXPECT_EQ(s.front().getMessage(), "Initialization");
    EXPECT_EQ(s.front().getValue(), 100);
    auto index = [&](const QString& m) {
        return std::find_if(s.begin(), s.end(), [&](const Status& x) { return x.getMessage() == m; }) - s.begin();
    };
    EXPECT_LT(index("Processing image 1 of 2"), index("Adding registration marks"));
    EXPECT_LT(index("Adding registration marks"), index("Writing image to disk"));
    EXPECT_LT(index("Writing image to disk"), index("Process completed"));
    // The second view is processed once in each of the six windows.
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const Status& x) { return x.getMessage() == "Processing image 2 of 2"; }),
              6);
}

// With margins of 0.5 and 0.25, the interlaced area runs from x = 50 to 149 and from y = 25 to 74;
// everything outside it is margin.
TEST_F(InterlacerWorkerTest, RegistrationMarksFillTheMarginsOnly) {
    InterlacerWorkerPayload::Data d = basic(makeViews(3, 40, 100));
    d.cellSize = 1.0 / 60; // fans narrow enough to leave white between the marks
    d.requestedMarginWidth = 0.5;
    d.requestedMarginHeight = 0.25;
    Job job(std::move(d));
    job.run();
    ASSERT_TRUE(job.completed());
    const QImage out = TestImages::read(output());
    ASSERT_EQ(out.size(), QSize(200, 100));
    // Margin pixels show the strip of their column: the top and bottom rows are equal, the side
    // margins repeat those columns, and the strip is mostly white.
    int white = 0;
    for (int x = 0; x < 200; ++x) {
        EXPECT_EQ(out.pixel(x, 0), out.pixel(x, 99)) << x;
        EXPECT_EQ(out.pixel(x, 0), out.pixel(x, 24)) << x;
        if (x < 50 || x >= 150) {
            EXPECT_EQ(out.pixel(x, 60), out.pixel(x, 0)) << x;
        }
        // White through the accumulation of 101 views, each truncated: 254 or 255.
        white += qRed(out.pixel(x, 0)) >= 254 && qGreen(out.pixel(x, 0)) >= 254 && qBlue(out.pixel(x, 0)) >= 254;
    }
    // At least 20 of the 200 columns in row 0 must be near white, so the marks do not cover the
    // whole strip.
    EXPECT_GT(white, 20);
    // Inside, the interlaced views: saturated colours, none of the strip's white.
    for (int y = 25; y < 75; ++y)
        for (int x = 50; x < 150; ++x)
            ASSERT_LT(qGreen(out.pixel(x, y)) + qBlue(out.pixel(x, y)) + qRed(out.pixel(x, y)), 3 * 250) << x << "," << y;
}

// 1.5 at 100 is 150 per side, more than the 200-pixel width, so both margins are dropped and the
// marks step is still reported. Row 0 then belongs to the views and has no pure white.
TEST_F(InterlacerWorkerTest, MarginsTooWideAreDroppedButStillReported) {
    InterlacerWorkerPayload::Data d = basic(makeViews(2, 40, 100));
    d.requestedMarginWidth = 1.5;
    Job job(std::move(d));
    job.run();
    ASSERT_TRUE(job.completed());
    EXPECT_TRUE(job.secondaryLog.has("Adding registration marks"));
    const QImage out = TestImages::read(output());
    for (int x = 0; x < 200; ++x)
        ASSERT_NE(out.pixel(x, 0), qRgb(255, 255, 255)) << x;
}

// An older file already sits at the output path. The job is interrupted as window 2 of 4 begins,
// and the older file must survive unchanged.
TEST_F(InterlacerWorkerTest, InterruptionDuringTheSecondWindowWritesNothing) {
    {
        QFile old(output());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older");
    }
    InterlacerWorkerPayload::Data d = basic(makeViews(3, 30, 100));
    d.rows = 2;
    d.cols = 2;
    Job job(std::move(d));
    int built = 0;
    QObject::connect(job.primary.get(), &StatusController::status, [&](const Status& s) {
        if (s.getMessage().startsWith("Interlacing sequence"))
            ++built;
        if (s.getMessage() == "Interlacing sequence 2 of 4")
            job.primary->interrupt();
    });
    job.run();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(job.saved.count(), 0);
    EXPECT_EQ(job.finished.count(), 1);
    EXPECT_EQ(job.secondaryLog.last().getMessage(), "Interrupted");
    EXPECT_EQ(job.secondaryLog.last().getState(), Status::INTERRUPTED);
    EXPECT_FALSE(job.secondaryLog.has("Writing image to disk"));
    QFile old(output());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("older"));
    // The pattern also matches names with text after `.png`, so a leftover temporary copy of the
    // print would raise the count above 3 views plus 1 old file.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.png*"}, QDir::Files).size(), 4) << "the views and the old file only";
}

// Runs once with each channel interrupted as the first `Saving image` status arrives.
TEST_F(InterlacerWorkerTest, InterruptionOfEitherChannelDuringTheWriteStopsItAndLeavesNoFile) {
    // The primary channel was not watched during the write, which ran to its end.
    const QStringList views = makeViews(2, 30, 300);
    for (const bool primary : {true, false}) {
        SCOPED_TRACE(primary ? "primary" : "secondary");
        Job job(basic(views));
        std::size_t interruptedAt = 0;
        // This handler is connected after the recorder, so `Saving image` is already logged when
        // the size is taken. `interruptedAt` is therefore the index of the first status after it.
        QObject::connect(job.secondary.get(), &StatusController::status, [&](const Status& s) {
            if (s.getMessage() == "Saving image" && interruptedAt == 0) {
                interruptedAt = job.secondaryLog.statuses.size();
                (primary ? job.primary : job.secondary)->interrupt();
            }
        });
        job.run();
        ASSERT_GT(interruptedAt, 0u);
        EXPECT_EQ(job.saved.count(), 0);
        EXPECT_EQ(job.failed.count(), 0);
        EXPECT_EQ(job.finished.count(), 1);
        EXPECT_EQ(job.secondaryLog.last().getMessage(), "Interrupted");
        EXPECT_EQ(job.secondaryLog.last().getState(), Status::INTERRUPTED);
        // Seen at once: no more of the image was written.
        for (std::size_t k = interruptedAt; k < job.secondaryLog.statuses.size(); ++k)
            EXPECT_NE(job.secondaryLog.statuses[k].getMessage(), "Saving image") << k;
        // Hidden files count too, so only the views may remain: no print and no temporary file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), views.size());
    }
}

TEST_F(InterlacerWorkerTest, AnInterruptionAmidTheStripsEndsTheWriteBeforeTheNextStrip) {
    // The fault seam interrupts a channel as the third strip is handed on, and fails the job if
    // any strip is handed on after it.
    const QStringList views = makeViews(3, 40, 150);
    for (const auto fault :
         {WriterFaultHook::Fault::InterruptPrimary, WriterFaultHook::Fault::InterruptSecondary}) {
        SCOPED_TRACE(fault == WriterFaultHook::Fault::InterruptPrimary ? "primary" : "secondary");
        Job job(basic(views));
        {
            // The hook fires on the third strip handed on and is disarmed when this scope ends,
            // before the checks below.
            const ArmedFault armed({WriterFaultHook::Point::HandOn, fault, 3});
            job.run();
        }
        EXPECT_EQ(job.saved.count(), 0);
        // The streamed message is built only if the check fails, and `at(0)` is then valid because
        // an error was emitted.
        EXPECT_EQ(job.failed.count(), 0) << job.failed.at(0).at(0).toString().toStdString();
        EXPECT_EQ(job.finished.count(), 1);
        EXPECT_EQ(job.secondaryLog.last().getState(), Status::INTERRUPTED);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), views.size());
    }
}

// `notes.png` has an image name but text contents. Each case changes one field of a fresh payload
// and expects the failure message to contain the given text.
TEST_F(InterlacerWorkerTest, FailuresEndTheJobWithTheirReason) {
    const QStringList views = makeViews(3, 30, 100);
    const QString text = dir.filePath("notes.png");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an image");
    }
    struct Case {
        const char* name;
        std::function<void(InterlacerWorkerPayload::Data&)> change;
        QString expected;
    } cases[] = {
        {"missing folder", [&](auto& d) { d.outputFile = dir.filePath("none/out.png"); }, dir.filePath("none/out.png")},
        {"unreadable view", [&](auto& d) { d.inputFiles = {views[0], text, views[2]}; }, text},
        {"missing view", [&](auto& d) { d.inputFiles = {views[0], dir.filePath("gone.png")}; }, "gone.png"},
        {"side images", [&](auto& d) { d.sideImagesToBlend = 2; }, "side images"},
        {"no views", [&](auto& d) { d.inputFiles.clear(); }, "no image"},
        {"zero resolution", [&](auto& d) { d.horizontalResolution = 0; }, "horizontal resolution"},
        {"zero cell", [&](auto& d) { d.cellSize = 0; }, "optical pitch"},
        {"print beyond 32-bit pixels", [&](auto& d) { d.totalWidth = 1e9; }, "out of range"},
    };
    for (const Case& c : cases) {
        InterlacerWorkerPayload::Data d = basic(views);
        c.change(d);
        Job job(std::move(d));
        job.run();
        EXPECT_TRUE(job.failedWith(c.expected)) << c.name << ": " << job.secondaryLog.last().getMessage().toStdString();
        // No case may leave a print at the output path.
        EXPECT_FALSE(QFile::exists(output())) << c.name;
    }
}

// Each case arms a fault at a point in the writer and expects the job to fail with a fixed reason.
// The error signal must carry the same text as the last secondary status.
TEST_F(InterlacerWorkerTest, AnExceptionOnAnyOfTheWritersThreadsFailsTheJob) {
    // Such a throw left joinable threads behind and ended the program.
    using Point = WriterFaultHook::Point;
    using Fault = WriterFaultHook::Fault;
    const struct {
        const char* name;
        WriterFaultHook::Arming arming;
        const char* reason;
    } cases[] = {
        {"out of memory handing a strip on",
         {Point::HandOn, Fault::OutOfMemory, 3},
         "Not enough memory to interlace this print."},
        {"error handing a strip on",
         {Point::HandOn, Fault::Error, 3},
         "Unexpected error: a fault made on purpose"},
        {"out of memory scheduling a worker",
         {Point::Scheduling, Fault::OutOfMemory, 5},
         "Not enough memory to interlace this print."},
        {"error scheduling a worker",
         {Point::Scheduling, Fault::Error, 5},
         "Unexpected error: a fault made on purpose"},
    };
    const QStringList views = makeViews(3, 40, 150);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(basic(views));
        {
            const ArmedFault fault(c.arming);
            job.run();
        }
        EXPECT_TRUE(job.failedWith(c.reason)) << job.secondaryLog.last().getMessage().toStdString();
        // The reason appears both in the error signal's first argument and in the last secondary
        // status.
        EXPECT_EQ(job.failed.at(0).at(0).toString(), job.secondaryLog.last().getMessage());
        // Neither the print nor the temporary file it was written to.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), views.size());
    }
}

// The second view keeps only the first half of its bytes, and the failure must name its path.
TEST_F(InterlacerWorkerTest, ATruncatedViewFailsTheJob) {
    QStringList views = makeViews(2, 60, 80);
    QFile file(views[1]);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    file.resize(bytes.size() / 2);
    file.close();
    Job job(basic(views));
    job.run();
    EXPECT_TRUE(job.failedWith(views[1])) << job.secondaryLog.last().getMessage().toStdString();
}

TEST_F(InterlacerWorkerTest, HostileViewsFailTheJobNamingTheFile) {
    const QString jpeg = dir.filePath("photo.jpg");
    // A 60 × 80 JPEG is written whole, then copied cut to its first half.
    ASSERT_TRUE(TestImages::write(jpeg, 60, 80, [](int x, int y) { return QColor(x * 4, y * 3, (x * y) % 256); }, "JPG"));
    QFile whole(jpeg);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString cut = dir.filePath("cut.jpg");
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.left(bytes.size() / 2));
    }
    const QString device = dir.filePath("b.png");
    // `b.png` is a symbolic link to `/dev/zero`.
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    const struct {
        const char* name;
        QString view;
        const char* reason;
    } cases[] = {
        // Was interlaced with a grey band and no warning.
        {"truncated JPEG", cut, "truncated or corrupt"},
        // Was read until memory ran out ("std::bad_alloc", not naming the file).
        {"link to a device", device, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The faulty view sits between two good ones, and the failure must give both its path and
        // the reason.
        Job job(basic({jpeg, c.view, jpeg}));
        job.run();
        EXPECT_TRUE(job.failedWith(c.view)) << job.secondaryLog.last().getMessage().toStdString();
        EXPECT_TRUE(job.failedWith(c.reason)) << job.secondaryLog.last().getMessage().toStdString();
        EXPECT_FALSE(QFile::exists(output()));
    }
}

// The sync function is replaced by one that fails with EIO, and it is restored right after the
// run.
TEST_F(InterlacerWorkerTest, AFailedSyncFailsTheJobAndKeepsTheOlderPrint) {
    // The job reported success and replaced the older print although the disk kept nothing.
    {
        QFile old(output());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older print");
    }
    const auto previous = tavrimond::SaveFile::setSyncFunction([](int) {
        errno = EIO;
        return -1;
    });
    Job job(basic(makeViews(2, 30, 100)));
    job.run();
    tavrimond::SaveFile::setSyncFunction(previous);
    EXPECT_TRUE(job.failedWith(output())) << job.secondaryLog.last().getMessage().toStdString();
    EXPECT_TRUE(job.failedWith("synced")) << job.secondaryLog.last().getMessage().toStdString();
    QFile old(output());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "older print");
    // Hidden files are listed too: nothing but the older `out.png` may match, so no temporary copy
    // is left.
    EXPECT_EQ(QDir(dir.path()).entryList({"*out.png*"}, QDir::Files | QDir::Hidden), QStringList{"out.png"});
}

TEST_F(InterlacerWorkerTest, ThePrintIsSaidWrittenOnlyOnceItIsInPlace) {
    // The log said the print was written as soon as its bands were planned, seconds before any
    // byte reached the disk, and also for a job interrupted or failed after that.
    const QStringList views = makeViews(3, 40, 150);
    using Fault = WriterFaultHook::Fault;
    const struct Case {
        const char* name;
        std::optional<Fault> fault;
        bool failingSync;
        bool written;
    } cases[] = {
        {"completed", std::nullopt, false, true},
        {"interrupted amid the strips", Fault::InterruptSecondary, false, false},
        {"failed amid the strips", Fault::Error, false, false},
        {"failed sync", std::nullopt, true, false},
    };
    // Four cases: a clean run, an interrupt, an error at the second strip, and a failing sync.
    // Only the clean run may log that the print was written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output is removed before each case, so the existence flags in the log come from this
        // run alone.
        QFile::remove(output());
        Job job(basic(views));
        const LogWatch log(output());
        const SaveFile::SyncFunction failing = [](int) {
            errno = EIO;
            return -1;
        };
        // A failing sync is installed for the failing-sync case and `nullptr` for the others, and
        // the earlier function is restored after the run.
        const auto previousSync = SaveFile::setSyncFunction(c.failingSync ? failing : nullptr);
        {
            // The hook is armed only for cases with a fault, and disarmed at the end of this
            // scope.
            std::optional<ArmedFault> armed;
            if (c.fault)
                armed.emplace(WriterFaultHook::Arming{WriterFaultHook::Point::HandOn, *c.fault, 2});
            job.run();
        }
        SaveFile::setSyncFunction(previousSync);
        ASSERT_EQ(job.saved.count(), c.written ? 1 : 0);

        const int planned = log.find("Print planned in ");
        const int written = log.find("Print written");
        EXPECT_GE(planned, 0);
        if (!c.written) {
            // If a `Print written` line does show up, its index is valid, so the failure message
            // can quote it.
            EXPECT_EQ(written, -1) << log.said()[written].text.toStdString();
            continue;
        }
        // The written line must follow the planned line. It must quote the exact path, and come
        // only once the file exists, while the planned line came before it did.
        ASSERT_GT(written, planned);
        const QString line = "Print written to \"" + output() + "\"";
        EXPECT_EQ(log.said()[written].text.toStdString(), line.toStdString());
        EXPECT_TRUE(log.said()[written].fileExisted);
        EXPECT_FALSE(log.said()[planned].fileExisted);
    }
}

// A JPEG and a TIFF view, 40 × 120 each, must give a 200 × 120 print.
TEST_F(InterlacerWorkerTest, ReadsJpegAndTiffViews) {
    const QString jpeg = dir.filePath("a.jpg");
    const QString tiff = dir.filePath("b.tif");
    ASSERT_TRUE(TestImages::writeUniform(jpeg, 40, 120, QColor(200, 30, 30)));
    ASSERT_TRUE(TestImages::writeUniform(tiff, 40, 120, QColor(30, 200, 30)));
    Job job(basic({jpeg, tiff}));
    job.run();
    ASSERT_TRUE(job.completed()) << job.secondaryLog.last().getMessage().toStdString();
    const QImage out = TestImages::read(output());
    EXPECT_EQ(out.size(), QSize(200, 120));
}

// With zero rows there are no windows. The job still completes and writes a canvas left black.
TEST_F(InterlacerWorkerTest, NoWindowsStillWritesTheBlackCanvas) {
    InterlacerWorkerPayload::Data d = basic(makeViews(2, 30, 100));
    d.rows = 0;
    Job job(std::move(d));
    job.run();
    ASSERT_TRUE(job.completed());
    const QImage out = TestImages::read(output());
    EXPECT_EQ(out.pixel(100, 50), qRgb(0, 0, 0));
}

// Every view is the same 50 × 25 image, and the print is 200 × 25 with a height of 0.25 at 100.
// Whatever the curve, weight, side images or cell, the print must match the view resampled across
// its width.
TEST_F(InterlacerWorkerTest, IdenticalViewsGiveBackTheView) {
    const QString path = dir.filePath("scene.png");
    ASSERT_TRUE(TestImages::write(path, 50, 25, [](int x, int y) { return QColor(x * 5, y * 10, (x + y) * 3); }));
    const QImage in = TestImages::read(path);
    // Each column's weights add up to one, also where the formulas alone fall short: side images
    // that cut the widened tents, a single view left between them, a hard step meeting points
    // exactly between two cameras.
    struct Case {
        const char* name;
        int views;
        double weight;
        int type;
        std::uint16_t side;
        double cells; // lenses per inch
    } cases[] = {
        {"straight", 5, 1.0, 1, 0, 20},   {"smooth", 4, 0.4, 0, 0, 20},     {"hard step", 12, 0.0, 0, 0, 30},
        {"five, one side", 5, 1.0, 1, 1, 20}, {"single used view", 3, 0.5, 0, 1, 20}, {"twelve, two sides", 12, 0.5, 0, 2, 25},
    };
    for (const Case& c : cases) {
        // `QStringList(n, path)` repeats the same file `n` times.
        InterlacerWorkerPayload::Data d = basic(QStringList(c.views, path));
        d.transitionWeight = c.weight;
        d.transitionType = c.type;
        d.sideImagesToBlend = c.side;
        d.cellSize = 1.0 / c.cells;
        d.totalHeight = 0.25;
        Job job(std::move(d));
        job.run();
        ASSERT_TRUE(job.completed()) << c.name;
        const QImage out = TestImages::read(output());
        ASSERT_EQ(out.size(), QSize(200, 25));
        // Each view's share is truncated to 16 bits and the 8-bit file truncates again: the
        // print may fall one level short of the view, never more, never above.
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 200; ++x) {
                // The print ends map to the view ends: x = 199 gives 49, and x = 100 gives
                // round(24.62) = 25.
                const int sx = static_cast<int>(std::round(x * 49.0 / 199));
                const QRgb a = out.pixel(x, y), b = in.pixel(sx, y);
                for (int shift : {0, 8, 16}) {
                    // The shifts 0, 8 and 16 pick blue, green and red out of each `QRgb`. The
                    // difference is the view minus the print, so it may be 0 or 1 and never
                    // negative.
                    const int diff = int((b >> shift) & 0xff) - int((a >> shift) & 0xff);
                    ASSERT_TRUE(diff == 0 || diff == 1) << c.name << " at " << x << "," << y << ": " << diff;
                }
            }
    }
}

} // namespace

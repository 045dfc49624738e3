// FFmpeg's log lines reach the debug log whole: pieces joined, prefixes kept, long lines intact,
// lines above FFmpeg's log level dropped, lines of several threads never mixed, and the encoders
// install the route themselves.
#include "video/FfmpegLogRouter.h"
#include "video/Mp4VideoEncoder.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

using namespace tavrimond;

namespace {

// Debug messages received while it lives.
class DebugLogCapture {
public:
    // Sets active before installing the handler so a message that arrives at once already finds
    // this capture, and keeps the handler that was in place so the destructor can put it back.
    DebugLogCapture() {
        active = this;
        previous = qInstallMessageHandler(&DebugLogCapture::handle);
    }
    // Restores the earlier handler first and only then clears active, so handle never appends into
    // a capture that is being torn down.
    ~DebugLogCapture() {
        qInstallMessageHandler(previous);
        active = nullptr;
    }
    // Returns a copy taken under the mutex, so a test can read while other threads may still be
    // logging.
    QStringList lines() const {
        QMutexLocker lock(&mutex);
        return received;
    }

private:
    // Keeps only QtDebugMsg lines. Warnings, criticals and anything that arrives while no capture
    // lives are ignored. Appending is locked because the thread test logs from four threads at
    // once.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg || !active)
            return;
        QMutexLocker lock(&active->mutex);
        active->received.append(message);
    }

    // A single static pointer, so one capture at a time is meant to be live; creating a second one
    // redirects every message to it.
    static inline DebugLogCapture* active = nullptr;
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList received;
};

const char* probeName(void*) { return "probe"; }
// The item_name callback yields "probe", so av_log on a context using this class gets the "[probe
// @ 0x…]" prefix that the prefix case matches.
AVClass makeProbeClass() {
    AVClass avClass{};
    avClass.class_name = "probe";
    avClass.item_name = probeName;
    avClass.version = LIBAVUTIL_VERSION_INT;
    return avClass;
}
const AVClass probeClass = makeProbeClass();
// av_log reads the AVClass pointer from the first member of the context it is given, so avClass
// has to stay the first field.
struct ProbeContext {
    const AVClass* avClass = &probeClass;
};

TEST(FfmpegLogRouterTest, LinesReachTheDebugLogWhole) {
    tavrimond::FfmpegLogRouter::install();
    // If a second install added a second route, every line would arrive twice and each size check
    // below would fail.
    tavrimond::FfmpegLogRouter::install();  // a second call changes nothing
    // With the level at AV_LOG_INFO, AV_LOG_DEBUG messages are more verbose than the level and are
    // filtered out, which the last case relies on.
    av_log_set_level(AV_LOG_INFO);
    // Static so the capture-free lambdas can name it. Its address fills the 0x[0-9a-f]+ part of
    // the expected prefix.
    static ProbeContext probe;
    const QString longText(3000, QLatin1Char('x'));
    const struct {
        const char* name;
        std::function<void()> log;
        QStringList expected;  // a line starting with '~' is matched as a regular expression
    } cases[] = {
        {"one line", [] { av_log(nullptr, AV_LOG_INFO, "frame %d of %d\n", 3, 96); }, {"frame 3 of 96"}},
        {"a line in pieces",
         [] {
             // The three pieces must come out as one line, so the router has to hold text without
             // a newline until the "\n" arrives.
             av_log(nullptr, AV_LOG_INFO, "using cpu ");
             av_log(nullptr, AV_LOG_INFO, "capabilities: %s", "AVX2");
             av_log(nullptr, AV_LOG_INFO, "\n");
         },
         {"using cpu capabilities: AVX2"}},
        {"two lines in one call", [] { av_log(nullptr, AV_LOG_WARNING, "first\nsecond\n"); }, {"first", "second"}},
        {"the context's prefix", [] { av_log(&probe, AV_LOG_INFO, "profile High\n"); },
         {"~^\\[probe @ 0x[0-9a-f]+\\] profile High$"}},
        {"a long line", [&] { av_log(nullptr, AV_LOG_INFO, "%s\n", longText.toLatin1().constData()); }, {longText}},
        {"a line above the log level", [] { av_log(nullptr, AV_LOG_DEBUG, "debug detail\n"); }, {}},
    };
    // A fresh capture per case keeps one case's lines out of the next. Every complete line must
    // already have been delivered by the time c.log returns.
    for (const auto& c : cases) {
        DebugLogCapture capture;
        c.log();
        const QStringList lines = capture.lines();
        ASSERT_EQ(lines.size(), c.expected.size()) << c.name << ": " << lines.join(" | ").toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            // For entries starting with '~', mid(1) drops the marker and the rest is used as a
            // regular expression; other entries are compared exactly.
            if (c.expected[i].startsWith('~'))
                EXPECT_TRUE(QRegularExpression(c.expected[i].mid(1)).match(lines[i]).hasMatch())
                    << c.name << ": " << lines[i].toStdString();
            else
                EXPECT_EQ(lines[i], c.expected[i]) << c.name;
        }
    }
}

TEST(FfmpegLogRouterTest, LinesOfSeveralThreadsStayApart) {
    tavrimond::FfmpegLogRouter::install();
    av_log_set_level(AV_LOG_INFO);
    DebugLogCapture capture;
    constexpr int threads = 4, linesPerThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < linesPerThread; ++i) {
                av_log(nullptr, AV_LOG_INFO, "thread %d ", t);
                av_log(nullptr, AV_LOG_INFO, "line %d\n", i);
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    const QStringList lines = capture.lines();
    // 4 threads × 200 lines = 800 whole lines, with no piece lost or split.
    ASSERT_EQ(lines.size(), threads * linesPerThread);
    const QRegularExpression whole("^thread (\\d) line (\\d+)$");
    // next[t] is the line number expected next from thread t. Threads may interleave, but each
    // thread's lines must arrive in order 0…199.
    std::vector<int> next(threads, 0);
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = whole.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // A single digit in the pattern is enough because t only runs from 0 to 3.
        const int t = match.captured(1).toInt();
        EXPECT_EQ(match.captured(2).toInt(), next[std::size_t(t)]++) << "thread " << t;
    }
}

TEST(FfmpegLogRouterTest, TheMp4EncoderInstallsTheRoute) {
    QTemporaryDir dir;
    // Only begin is called, so the route must already be installed by then. Setting the level
    // after begin keeps the check independent of any level the encoder may set.
    Mp4VideoEncoder encoder(dir.filePath("turn.mp4"), 64, 48, 24, false, dir.filePath("encoder"));
    ASSERT_TRUE(encoder.begin());
    av_log_set_level(AV_LOG_INFO);
    DebugLogCapture capture;
    av_log(nullptr, AV_LOG_INFO, "after begin\n");
    EXPECT_TRUE(capture.lines().contains("after begin"));
}

}  // namespace

// Benchmark of the interlacing job: generates a sequence of views, interlaces a print and prints
// the whole job's wall time, the cores it kept busy on average (processor time over wall time) and
// its peak memory against the budget the machine gives it, with the phases of the job and where
// the writer's threads spent their time. Then, measured in the same run, what the machine can do:
// decoding every view on all cores, one pass over the canvas's memory, and deflating the output
// on all cores (the writer's own deflating time spread over every core).
//
//   interlacer_bench [--large] [--jpeg] [--sheet] [--views N] [--width IN] [--height IN] [--ppi N]
//                    [--lpi N] [--budget GB] [--keep DIR] [--default-heap]
//
// The default (8 x 10 inches at 600 PPI, 12 views) runs in a second; --large makes a 24 x 36 inch
// print at 720 PPI with 12 views. PNG views are as high as the print, so that the canvas is the
// whole print, and a quarter of its width. --jpeg makes the usual input instead: photographs of
// 6000 x 9000 at quality 90 and 40 lenses per inch, interlaced at their own height and stretched
// to the print, as the command does with -s. --sheet is the full 48 x 96 inch sheet of those
// photographs at 720 PPI. --budget holds the job to that many gigabytes instead of the machine's
// budget. With --keep, views already in the folder are reused. --default-heap keeps the C
// library's default heap policy.
#include "common/MemoryPolicy.h"
#include "common/StatusController.h"
#include "interlacer/InterlacerWorker.h"
#include "interlacer/MemoryBudget.h"
#include "interlacer/ViewRowReader.h"

#include <Magick++.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace tavrimond;

namespace {

// Peak resident memory of the process (kB), and a reset of that mark (Linux).
long peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The load average of the last minute, for the figures' context: others may share the cores.
QString load() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll().split(' ').first());
}

// A moment of the run: wall clock and the processor time of all the process's threads.
struct Moment {
    std::chrono::steady_clock::time_point wall;
    double cpu = 0; // seconds

    static Moment now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return {std::chrono::steady_clock::now(), sec(usage.ru_utime) + sec(usage.ru_stime)};
    }
};

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// One line of the phase table: wall time, cores busy on average, and a rate when given pixels.
void printPhase(const char* name, const Moment& a, const Moment& b, double megapixels = 0) {
    const double wall = seconds(a.wall, b.wall);
    const double cores = wall > 0 ? (b.cpu - a.cpu) / wall : 0;
    if (megapixels > 0 && wall > 0)
        std::printf("  %-26s %8.2f s  %5.2f cores  (%.1f Mpixel/s)\n", name, wall, cores, megapixels / wall);
    else
        std::printf("  %-26s %8.2f s  %5.2f cores\n", name, wall, cores);
}

double gigabytes(double bytes) {
    return bytes / double(1 << 30);
}

// View k of n: a sky gradient, a grid and a disc that moves across the sequence, so that the
// print shows depth through a lens sheet; with photo set, fine noise as a camera's sensor gives,
// which a JPEG encoder has to work on.
QImage makeView(int width, int height, int k, int n, bool photo) {
    QImage image(width, height, QImage::Format_RGB888);
    const double shift = (k - (n - 1) / 2.0) * width * 0.01;
    const double cx = width / 2.0 + shift;
    const double cy = height / 2.0;
    const double radius = std::min(width, height) * 0.25;
    std::uint32_t seed = 2463534242u + std::uint32_t(k);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        const int sky = 80 + 150 * y / height;
        for (int x = 0; x < width; ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            int r = 40, g = sky / 2, b = sky;
            if (((x + int(shift * 0.3)) / 64 + y / 64) % 2 == 0) {
                r += 30;
                g += 30;
            }
            if (dx * dx + dy * dy < radius * radius) {
                r = 230;
                g = 120 + 100 * y / height;
                b = 40;
            }
            if (photo) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                const int noise = int(seed % 9) - 4;
                r = std::clamp(r + noise, 0, 255);
                g = std::clamp(g + noise, 0, 255);
                b = std::clamp(b + noise, 0, 255);
            }
            line[3 * x] = uchar(r);
            line[3 * x + 1] = uchar(g);
            line[3 * x + 2] = uchar(b);
        }
    }
    return image;
}

bool writeView(const QString& path, int width, int height, int k, int n, bool jpeg) {
    if (QFileInfo::exists(path) && QImageReader(path).size() == QSize(width, height))
        return true; // kept from an earlier run
    const QImage image = makeView(width, height, k, n, jpeg);
    QImageWriter writer(path, jpeg ? "jpeg" : "png");
    writer.setQuality(jpeg ? 90 : 100); // PNG: fastest deflate, the sequence is only scaffolding
    return writer.write(image);
}

// Every view decoded row by row as the job decodes them, one file per thread on all cores.
std::pair<Moment, Moment> decodeAll(const QStringList& files) {
    const Moment begin = Moment::now();
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < std::max(1, QThread::idealThreadCount()); ++t)
        threads.emplace_back([&] {
            for (int k = next++; k < int(files.size()); k = next++) {
                auto reader = ViewRowReader::open(files[k]);
                if (!reader)
                    continue;
                const auto& layout = (*reader)->layout();
                std::vector<std::uint8_t> row(std::size_t(layout.width) * layout.bytesPerPixel);
                for (unsigned int y = 0; y < layout.height; ++y)
                    if (!(*reader)->read(row.data()))
                        break;
            }
        });
    for (auto& t : threads)
        t.join();
    return {begin, Moment::now()};
}

// One pass over `bytes` of memory: written once and read once, as a row-by-row job touches its
// canvas; measured on a buffer of at most 1 GB and scaled, so that it costs the benchmark
// little memory.
double memoryPass(std::size_t bytes) {
    const std::size_t size = std::min<std::size_t>(bytes, std::size_t(1) << 30);
    std::vector<std::uint64_t> buffer(size / 8, 1); // touched: only the pass is timed
    const auto a = std::chrono::steady_clock::now();
    std::uint64_t sum = 0;
    const unsigned int threads = unsigned(std::max(1, QThread::idealThreadCount()));
    std::vector<std::thread> pool;
    std::vector<std::uint64_t> sums(threads, 0);
    for (unsigned int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            const std::size_t n = buffer.size();
            const std::size_t from = n * t / threads, to = n * (t + 1) / threads;
            std::uint64_t s = 0;
            for (std::size_t i = from; i < to; ++i) {
                buffer[i] = buffer[i] * 3 + 1;
                s += buffer[i];
            }
            sums[t] = s;
        });
    for (auto& p : pool)
        p.join();
    for (std::uint64_t s : sums)
        sum += s;
    const auto b = std::chrono::steady_clock::now();
    if (sum == 42)
        std::printf(" ");
    return seconds(a, b) * double(bytes) / double(size);
}

} // namespace

int main(int argc, char** argv) {
    const bool defaultHeap = argc > 1 && std::strcmp(argv[argc - 1], "--default-heap") == 0;
    if (defaultHeap)
        --argc;
    else
        MemoryPolicy::reuseLargeBlocks();
    QCoreApplication app(argc, argv);
    Magick::InitializeMagick(*argv);

    double widthInches = 8, heightInches = 10, ppi = 600, lpi = 60;
    bool lpiGiven = false;
    int views = 12;
    bool jpeg = false;
    double budgetGigabytes = 0;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--large") {
            widthInches = 24;
            heightInches = 36;
            ppi = 720;
            views = 12;
        } else if (a == "--sheet") {
            widthInches = 48;
            heightInches = 96;
            ppi = 720;
            views = 12;
            jpeg = true;
        } else if (a == "--jpeg") {
            jpeg = true;
        } else if (a == "--views" && hasValue) {
            views = args[++i].toInt();
        } else if (a == "--width" && hasValue) {
            widthInches = args[++i].toDouble();
        } else if (a == "--height" && hasValue) {
            heightInches = args[++i].toDouble();
        } else if (a == "--ppi" && hasValue) {
            ppi = args[++i].toDouble();
        } else if (a == "--lpi" && hasValue) {
            lpi = args[++i].toDouble();
            lpiGiven = true;
        } else if (a == "--budget" && hasValue) {
            budgetGigabytes = args[++i].toDouble();
        } else if (a == "--keep" && hasValue) {
            keep = args[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--large] [--jpeg] [--sheet] [--views N] [--width IN] [--height IN] [--ppi N] "
                         "[--lpi N] [--budget GB] [--keep DIR] [--default-heap]\n",
                         argv[0]);
            return 1;
        }
    }
    if (jpeg && !lpiGiven)
        lpi = 40;

    QTemporaryDir temporary;
    const QString folder = keep.isEmpty() ? temporary.path() : keep;
    QDir().mkpath(folder);

    const auto W = static_cast<unsigned int>(std::lround(widthInches * ppi));
    const auto H = static_cast<unsigned int>(std::lround(heightInches * ppi));
    const int viewWidth = jpeg ? 6000 : std::max(1, int(W / 4));
    const int viewHeight = jpeg ? 9000 : int(H);
    const unsigned int canvasHeight = unsigned(viewHeight);
    const int threads = QThread::idealThreadCount();

    std::printf("print %.6g x %.6g in at %.6g PPI, %.6g LPI: %u x %u pixels, %d %s views of %d x %d%s, %d threads\n",
                widthInches, heightInches, ppi, lpi, W, H, views, jpeg ? "JPEG" : "PNG", viewWidth, viewHeight,
                canvasHeight != H ? ", stretched" : "", threads);
    std::fflush(stdout);

    const Moment made = Moment::now();
    QStringList files;
    for (int k = 0; k < views; ++k)
        files << QDir(folder).filePath(
            QStringLiteral("view%1.%2").arg(k, 3, 10, QLatin1Char('0')).arg(jpeg ? "jpg" : "png"));
    {
        // Generated on all cores: the sequence is scaffolding, not part of the figures.
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        std::vector<std::thread> makers;
        for (int t = 0; t < std::max(1, threads); ++t)
            makers.emplace_back([&] {
                for (int k = next++; k < views; k = next++)
                    if (!writeView(files[k], viewWidth, viewHeight, k, views, jpeg))
                        failed = true;
            });
        for (auto& m : makers)
            m.join();
        if (failed) {
            std::fprintf(stderr, "cannot write the views in %s\n", qPrintable(folder));
            return 1;
        }
    }
    std::printf("sequence ready in %.2f s\n", seconds(made.wall, Moment::now().wall));

    const MemoryBudget::Machine machine = MemoryBudget::machine();
    const std::uint64_t machineBudget = MemoryBudget::fromMachine(machine);
    const std::uint64_t budget =
        budgetGigabytes > 0 ? std::uint64_t(budgetGigabytes * double(1 << 30)) : machineBudget;
    std::printf("machine: %.1f GB, %.1f GB available, address space %s (%.2f GB in use): budget %.2f GB%s\n",
                gigabytes(double(machine.total)), gigabytes(double(machine.available)),
                machine.addressLimit > 0 ? qPrintable(QStringLiteral("limited to %1 GB")
                                                          .arg(gigabytes(double(machine.addressLimit)), 0, 'f', 2))
                                         : "unlimited",
                gigabytes(double(machine.addressInUse)), gigabytes(double(budget)),
                budgetGigabytes > 0 ? " (given)" : "");

    resetPeak();
    const long baseline = peakKilobytes();

    InterlacerWorkerPayload::Data data;
    data.inputFiles = files;
    data.outputFile = QDir(folder).filePath(QStringLiteral("interlaced.png"));
    data.cellSize = 1 / lpi;
    data.horizontalResolution = ppi;
    data.verticalResolution = ppi;
    data.totalWidth = widthInches;
    data.totalHeight = heightInches;
    data.requestedMarginWidth = 0.25;
    data.requestedMarginHeight = 0.25;
    data.transitionWeight = 0.5;
    data.stretchEnabled = true; // only acts where the views are not as high as the print
    InterlacerWorker worker{InterlacerWorkerPayload(std::move(data))};
    if (budgetGigabytes > 0)
        worker.setMemoryBudget(budget);

    auto primary = std::make_shared<StatusController>();
    auto secondary = std::make_shared<StatusController>();
    worker.setPrimaryStatusController(primary);
    worker.setSecondaryStatusController(secondary);
    // The first moment each status message was seen; statuses are sent from the job's thread,
    // which is this one.
    std::map<QString, Moment> marks;
    auto stamp = [&marks](const Status& s) {
        if (!marks.contains(s.getMessage()))
            marks[s.getMessage()] = Moment::now();
    };
    QObject::connect(primary.get(), &StatusController::status, stamp);
    QObject::connect(secondary.get(), &StatusController::status, stamp);
    QString failure;
    QObject::connect(&worker, &InterlacerWorker::error, [&failure](const QString& m) { failure = m; });

    const QString loadBefore = load();
    const Moment begin = Moment::now();
    worker.start();
    const Moment end = Moment::now();
    const long peak = peakKilobytes();
    const QString loadAfter = load();

    if (!failure.isEmpty() || !marks.contains(QStringLiteral("Process completed"))) {
        std::fprintf(stderr, "job failed: %s\n", qPrintable(failure));
        return 1;
    }
    const BandedPrintWriter::Statistics stats = worker.statistics();

    auto mark = [&marks](const QString& message, const Moment& fallback) {
        const auto found = marks.find(message);
        return found != marks.end() ? found->second : fallback;
    };
    const Moment weighted = mark(QStringLiteral("Final stage"), end);
    const Moment writeStart = mark(QStringLiteral("Writing image to disk"), end);
    const double printMegapixels = double(W) * H / 1e6;
    const double wall = seconds(begin.wall, end.wall);
    const double peakBytes = double(peak) * 1024.0;

    std::printf("whole job:   %8.2f s  %5.2f cores busy  peak %.2f GB of a %.2f GB budget (%.2f)  load %s -> %s\n",
                wall, (end.cpu - begin.cpu) / wall, gigabytes(peakBytes), gigabytes(double(budget)),
                peakBytes / double(budget), qPrintable(loadBefore), qPrintable(loadAfter));
    std::printf("  (the process held %.2f GB before the job)\n", gigabytes(baseline * 1024.0));
    std::printf("phase                          wall   busy cores\n");
    printPhase("weights", begin, weighted);
    printPhase("registration marks", weighted, writeStart);
    printPhase("decoding + writing", writeStart, end, printMegapixels);
    printPhase("whole job", begin, end, printMegapixels);
    std::printf("writer: %u band(s) on %u threads; processor time: decoding %.2f s, making rows %.2f s, "
                "filtering and deflating %.2f s\n",
                stats.bands, stats.threads, stats.decoding, stats.composing, stats.encoding);

    // What the machine can do, in the same run: the job is measured against their sum.
    std::printf("what the machine can do:\n");
    const auto [decodeBegin, decodeEnd] = decodeAll(files);
    printPhase("decoding all views", decodeBegin, decodeEnd);
    const std::size_t canvasBytes = std::size_t(W) * canvasHeight * 6;
    const double pass = memoryPass(canvasBytes);
    std::printf("  %-26s %8.2f s  (%.2f GB of 16-bit pixels)\n", "one pass over the canvas", pass,
                gigabytes(double(canvasBytes)));
    const double deflating = stats.encoding / std::max(1, threads);
    std::printf("  %-26s %8.2f s  (the writer's %.2f s over %d cores)\n", "deflating on all cores", deflating,
                stats.encoding, threads);
    const double limit = seconds(decodeBegin.wall, decodeEnd.wall) + pass + deflating;
    std::printf("  %-26s %8.2f s  (job / this: %.2f)\n", "sum", limit, wall / limit);
    const QString output = QDir(folder).filePath(QStringLiteral("interlaced.png"));
    std::printf("output: %s (%.1f MB)\n", qPrintable(output), QFileInfo(output).size() / 1e6);
    return 0;
}

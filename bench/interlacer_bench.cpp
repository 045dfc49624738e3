// Benchmark of the interlacing job: generates a sequence of views, interlaces a large print and
// prints each phase (decoding, accumulation, interlacing, marks, stretch, writing, whole job) with
// its wall time and the cores it kept busy on average (processor time over wall time), the peak
// memory against its budget, and the time of one plain copy of the canvas's pixel memory measured
// in the same run.
//
//   interlacer_bench [--large] [--jpeg] [--views N] [--width IN] [--height IN] [--ppi N] [--lpi N]
//                    [--keep DIR] [--default-heap]   (last: keep the C library's default heap policy)
//
// The default (8 x 10 inches at 600 PPI, 12 views) runs in seconds; --large makes a 24 x 36 inch
// print at 720 PPI with 12 views. PNG views are as high as the print, so that the canvas is the
// whole print, and a quarter of its width. --jpeg makes the usual input instead: photographs of
// 6000 x 9000 at quality 90 and 40 lenses per inch, interlaced at their own height and stretched
// to the print, as the command does with -s. With --keep, views already in the folder are reused.
#include "common/MemoryPolicy.h"
#include "common/StatusController.h"
#include "interlacer/Canvas.h"
#include "interlacer/DefaultInterlacerBuilder.h"
#include "interlacer/FileImageProvider.h"
#include "interlacer/InterlacerWorker.h"
#include "interlacer/SphericalLightField.h"
#include "interlacer/ViewQueue.h"

#include <Magick++.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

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
        std::printf("%-22s %8.2f s  %5.2f cores  (%.1f Mpixel/s)\n", name, wall, cores, megapixels / wall);
    else
        std::printf("%-22s %8.2f s  %5.2f cores\n", name, wall, cores);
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

// The same decoded view under every index, so that accumulation can be timed with one view in
// memory: each index still has its own weights, so the work is the job's.
class RepeatedViewProvider : public ImageProvider {
public:
    RepeatedViewProvider(const Image& view, std::uint16_t count) : view(view), count(count) {}
    std::uint16_t getNumberOfImages() const override { return count; }
    std::unique_ptr<Image> getImage(std::uint16_t) const override {
        auto copy = std::make_unique<Image>();
        copy->magick() = view.magick(); // shares the pixels, which nobody writes
        return copy;
    }

private:
    const Image& view;
    std::uint16_t count;
};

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
        } else if (a == "--keep" && hasValue) {
            keep = args[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--large] [--jpeg] [--views N] [--width IN] [--height IN] [--ppi N] "
                                 "[--lpi N] [--keep DIR] [--default-heap]\n", argv[0]);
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

    std::printf("print %.6g x %.6g in at %.6g PPI, %.6g LPI: %u x %u pixels, %d %s views of %d x %d%s, %d threads\n",
                widthInches, heightInches, ppi, lpi, W, H, views, jpeg ? "JPEG" : "PNG", viewWidth, viewHeight,
                canvasHeight != H ? ", stretched" : "", QThread::idealThreadCount());
    std::fflush(stdout);

    QElapsedTimer timer;
    timer.start();
    QStringList files;
    for (int k = 0; k < views; ++k)
        files << QDir(folder).filePath(
            QStringLiteral("view%1.%2").arg(k, 3, 10, QLatin1Char('0')).arg(jpeg ? "jpg" : "png"));
    {
        // Generated on all cores: the sequence is scaffolding, not part of the figures.
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        std::vector<std::thread> makers;
        for (int t = 0; t < std::max(1, QThread::idealThreadCount()); ++t)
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
    std::printf("sequence ready in %.2f s\n", timer.elapsed() / 1000.0);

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

    auto primary = std::make_shared<StatusController>();
    auto secondary = std::make_shared<StatusController>();
    worker.setPrimaryStatusController(primary);
    worker.setSecondaryStatusController(secondary);
    // The first moment each status message was seen; the job runs on this thread, so the
    // statuses arrive here as they are sent.
    std::map<QString, Moment> marks;
    auto stamp = [&marks](const Status& s) {
        if (!marks.contains(s.getMessage()))
            marks[s.getMessage()] = Moment::now();
    };
    QObject::connect(primary.get(), &StatusController::status, stamp);
    QObject::connect(secondary.get(), &StatusController::status, stamp);
    QString failure;
    QObject::connect(&worker, &InterlacerWorker::error, [&failure](const QString& m) { failure = m; });

    const Moment begin = Moment::now();
    worker.start();
    const Moment end = Moment::now();
    const long peak = peakKilobytes();

    if (!failure.isEmpty() || !marks.contains(QStringLiteral("Process completed"))) {
        std::fprintf(stderr, "job failed: %s\n", qPrintable(failure));
        return 1;
    }

    // Decoding alone: every view read as the job reads it, first one after the other, then as
    // many at once as the job's memory budget lets it hold.
    const FileImageProvider provider(files, FileImageProvider::NONE);
    const Moment decodeBegin = Moment::now();
    for (int k = 0; k < views; ++k)
        provider.getImage(std::uint16_t(k));
    const Moment decodeEnd = Moment::now();
    const ImageProvider::LoadCost cost = provider.getLoadCost(0);
    const unsigned int atOnce = ViewQueue::viewsAtOnce(
        std::uint64_t(W) * canvasHeight * sizeof(MagickLib::PixelPacket), cost.pixels, cost.whileLoading,
        ViewQueue::availableMemory(), unsigned(QThread::idealThreadCount()));
    const Moment parallelDecodeBegin = Moment::now();
    {
        ViewQueue queue(provider, std::uint16_t(views), atOnce);
        for (int k = 0; k < views; ++k) {
            queue.take();
            queue.giveBack();
        }
    }
    const Moment parallelDecodeEnd = Moment::now();

    // Accumulation alone: the job's interlacing of the whole window with the views already in
    // memory (one decoded view standing for all of them), as many cores as the machine has.
    Moment accumulateBegin, accumulateEnd;
    {
        Image view;
        view.magick() = provider.getImage(0)->magick();
        Canvas canvas(W, canvasHeight, ppi, ppi);
        // The geometry the job's builder gives a window covering the whole canvas.
        const Window<unsigned int> window(0, 0, W, canvasHeight);
        const Rectangle r = canvas.getWindowDimensions(window);
        const double angle = DefaultInterlacerBuilder::DEFAULT_ANGLE_OF_VIEW;
        auto lightField = std::make_unique<SphericalLightField>(SphericalLightField::Data{1 / lpi, angle, r.m_width});
        lightField->setViewingPoint(r.getCenter().first, 0, r.m_width);
        auto cameras = std::make_unique<CamerasArray>(
            CamerasArray::Data{std::uint16_t(views), angle, r.m_width, std::uint16_t(0)});
        cameras->setOffset(r.getCenter().first);
        Interlacer::Data d;
        d.canvas = &canvas;
        d.window = window;
        d.weights = std::make_unique<ImageWeightMatrix>(W);
        d.provider = std::make_unique<RepeatedViewProvider>(view, std::uint16_t(views));
        d.lightField = std::move(lightField);
        d.cameras = std::move(cameras);
        Interlacer interlacer(std::move(d));
        interlacer.setTransitionCurve(std::make_unique<TransitionCurve>(static_cast<TransitionCurve::Type>(0), 0.5));
        accumulateBegin = Moment::now();
        if (!interlacer.interlace()) {
            std::fprintf(stderr, "accumulation failed\n");
            return 1;
        }
        accumulateEnd = Moment::now();
    }

    // After the job, so that its buffers do not count in the job's peak: one plain copy of the
    // canvas's pixel memory (8 bytes a pixel at 16 bits per channel).
    const std::size_t canvasBytes = std::size_t(W) * canvasHeight * sizeof(MagickLib::PixelPacket);
    const std::size_t printBytes = std::size_t(W) * H * sizeof(MagickLib::PixelPacket);
    double copySeconds = 0;
    {
        std::vector<char> from(canvasBytes, 1);
        std::vector<char> to(canvasBytes, 2); // touched: only the copy is timed
        const auto a = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), canvasBytes);
        const auto b = std::chrono::steady_clock::now();
        copySeconds = seconds(a, b);
        if (to[canvasBytes / 2] != 1)
            return 1;
    }

    auto mark = [&marks](const QString& message, const Moment& fallback) {
        const auto found = marks.find(message);
        return found != marks.end() ? found->second : fallback;
    };
    const Moment interlaceStart = mark(QStringLiteral("Processing image 1 of %1").arg(views), begin);
    const Moment interlaceEnd = mark(QStringLiteral("Final stage"), end);
    const Moment writeStart = mark(QStringLiteral("Writing image to disk"), end);
    const Moment writeEnd = mark(QStringLiteral("Process completed"), end);
    const Moment marksStart = mark(QStringLiteral("Adding registration marks"), interlaceEnd);
    const Moment stretchStart = mark(QStringLiteral("Scaling image"), writeStart);
    const double printMegapixels = double(W) * H / 1e6;
    const double canvasMegapixels = double(W) * canvasHeight / 1e6;
    const double viewBytes = double(viewWidth) * viewHeight * sizeof(MagickLib::PixelPacket);

    std::printf("phase                      wall   busy cores\n");
    printPhase("job: weights", begin, interlaceStart);
    printPhase("job: interlacing", interlaceStart, interlaceEnd, canvasMegapixels);
    printPhase("job: marks", marksStart, stretchStart);
    printPhase("job: stretch", stretchStart, writeStart, printMegapixels);
    printPhase("job: writing", writeStart, writeEnd, printMegapixels);
    printPhase("whole job", begin, end, printMegapixels);
    printPhase("decoding alone", decodeBegin, decodeEnd);
    const QByteArray atOnceName = QStringLiteral("decoding, %1 at once").arg(atOnce).toUtf8();
    printPhase(atOnceName.constData(), parallelDecodeBegin, parallelDecodeEnd);
    printPhase("accumulation alone", accumulateBegin, accumulateEnd, canvasMegapixels);
    std::printf("plain canvas copy:     %8.3f s  (%.2f GB, %.1f GB/s)\n", copySeconds, canvasBytes / 1e9,
                canvasBytes / 1e9 / copySeconds);
    const double peakBytes = peak * 1024.0;
    const double budget = 2.5 * double(printBytes) + viewBytes;
    std::printf("peak memory:           %8.2f GB (before the job %.2f GB; print %.2f GB, one view %.2f GB)\n",
                peakBytes / 1e9, baseline * 1024.0 / 1e9, printBytes / 1e9, viewBytes / 1e9);
    std::printf("peak / budget:         %8.2f    (budget: 2.5 x print + one view = %.2f GB)\n", peakBytes / budget,
                budget / 1e9);
    const QString output = QDir(folder).filePath(QStringLiteral("interlaced.png"));
    std::printf("output: %s (%.1f MB)\n", qPrintable(output), QFileInfo(output).size() / 1e6);
    return 0;
}

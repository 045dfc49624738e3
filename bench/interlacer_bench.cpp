// Benchmark of the interlacing job: generates a sequence of views, interlaces a large print and
// prints the interlacing and writing times, the peak memory, the output rate, and the time of one
// plain copy of the canvas's pixel memory measured in the same run, with the ratio to it.
//
//   interlacer_bench [--large] [--views N] [--width IN] [--height IN] [--ppi N] [--lpi N] [--keep DIR]
//                    [--default-heap]   (last: keep the C library's default heap policy)
//
// The default (8 x 10 inches at 600 PPI, 12 views) runs in under a minute; --large makes a
// 24 x 36 inch print at 720 PPI with 12 views. Views are as high as the print, so that the
// canvas is the whole print, and a quarter of its width.
#include "common/StatusController.h"
#include "interlacer/InterlacerWorker.h"
#include "interlacer/MemoryPolicy.h"

#include <Magick++.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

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

// View k of n: a sky gradient, a grid and a disc that moves across the sequence, so that the
// print shows depth through a lens sheet.
bool writeView(const QString& path, int width, int height, int k, int n) {
    QImage image(width, height, QImage::Format_RGB888);
    const double shift = (k - (n - 1) / 2.0) * width * 0.01;
    const double cx = width / 2.0 + shift;
    const double cy = height / 2.0;
    const double radius = std::min(width, height) * 0.25;
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        const int sky = 80 + 150 * y / height;
        for (int x = 0; x < width; ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            uchar r = uchar(40), g = uchar(sky / 2), b = uchar(sky);
            if (((x + int(shift * 0.3)) / 64 + y / 64) % 2 == 0) {
                r = uchar(r + 30);
                g = uchar(g + 30);
            }
            if (dx * dx + dy * dy < radius * radius) {
                r = 230;
                g = uchar(120 + 100 * y / height);
                b = 40;
            }
            line[3 * x] = r;
            line[3 * x + 1] = g;
            line[3 * x + 2] = b;
        }
    }
    QImageWriter writer(path, "png");
    writer.setQuality(100); // fastest deflate: the sequence is only scaffolding
    return writer.write(image);
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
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
    int views = 12;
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
        } else if (a == "--keep" && hasValue) {
            keep = args[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--large] [--views N] [--width IN] [--height IN] [--ppi N] [--lpi N] "
                                 "[--keep DIR]\n", argv[0]);
            return 1;
        }
    }

    QTemporaryDir temporary;
    const QString folder = keep.isEmpty() ? temporary.path() : keep;
    QDir().mkpath(folder);

    const auto W = static_cast<unsigned int>(std::lround(widthInches * ppi));
    const auto H = static_cast<unsigned int>(std::lround(heightInches * ppi));
    const int viewWidth = std::max(1, int(W / 4));
    const int viewHeight = int(H);

    std::printf("print %.6g x %.6g in at %.6g PPI: %u x %u pixels, %d views of %d x %d, %d threads\n", widthInches,
                heightInches, ppi, W, H, views, viewWidth, viewHeight, QThread::idealThreadCount());
    std::fflush(stdout);

    QElapsedTimer timer;
    timer.start();
    QStringList files;
    for (int k = 0; k < views; ++k) {
        const QString path = QDir(folder).filePath(QStringLiteral("view%1.png").arg(k, 3, 10, QLatin1Char('0')));
        if (!writeView(path, viewWidth, viewHeight, k, views)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        files << path;
    }
    std::printf("sequence generated in %.2f s\n", timer.elapsed() / 1000.0);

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
    InterlacerWorker worker{InterlacerWorkerPayload(std::move(data))};

    auto primary = std::make_shared<StatusController>();
    auto secondary = std::make_shared<StatusController>();
    worker.setPrimaryStatusController(primary);
    worker.setSecondaryStatusController(secondary);
    std::map<QString, std::chrono::steady_clock::time_point> marks;
    auto stamp = [&marks](const Status& s) {
        if (!marks.contains(s.getMessage()))
            marks[s.getMessage()] = std::chrono::steady_clock::now();
    };
    QObject::connect(primary.get(), &StatusController::status, stamp);
    QObject::connect(secondary.get(), &StatusController::status, stamp);
    QString failure;
    QObject::connect(&worker, &InterlacerWorker::error, [&failure](const QString& m) { failure = m; });

    const auto begin = std::chrono::steady_clock::now();
    worker.start();
    const auto end = std::chrono::steady_clock::now();
    const long peak = peakKilobytes();

    // After the job, so that its buffers do not count in the job's peak: one plain copy of the
    // canvas's pixel memory (8 bytes a pixel at 16 bits per channel).
    const std::size_t canvasBytes = std::size_t(W) * H * sizeof(MagickLib::PixelPacket);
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

    if (!failure.isEmpty() || !marks.contains(QStringLiteral("Process completed"))) {
        std::fprintf(stderr, "job failed: %s\n", qPrintable(failure));
        return 1;
    }
    const auto interlaceStart = marks[QStringLiteral("Processing image 1 of %1").arg(views)];
    const auto interlaceEnd = marks[QStringLiteral("Final stage")];
    const auto writeStart = marks[QStringLiteral("Writing image to disk")];
    const auto writeEnd = marks[QStringLiteral("Process completed")];
    const double interlacing = seconds(interlaceStart, interlaceEnd);
    const double writing = seconds(writeStart, writeEnd);
    const double megapixels = double(W) * H / 1e6;
    const double viewBytes = double(viewWidth) * viewHeight * sizeof(MagickLib::PixelPacket);

    std::printf("interlacing:           %8.2f s  (%.1f output Mpixel/s)\n", interlacing, megapixels / interlacing);
    std::printf("marks and stretch:     %8.2f s\n", seconds(interlaceEnd, writeStart));
    std::printf("writing:               %8.2f s  (%.1f Mpixel/s)\n", writing, megapixels / writing);
    std::printf("whole job:             %8.2f s  (%.1f output Mpixel/s)\n", seconds(begin, end),
                megapixels / seconds(begin, end));
    std::printf("plain canvas copy:     %8.3f s  (%.2f GB, %.1f GB/s)\n", copySeconds, canvasBytes / 1e9,
                canvasBytes / 1e9 / copySeconds);
    std::printf("interlacing / copy:    %8.2f x  (goal: within 10 x)\n", interlacing / copySeconds);
    const double peakBytes = peak * 1024.0;
    std::printf("peak memory:           %8.2f GB (before the job %.2f GB; canvas %.2f GB, one view %.2f GB)\n",
                peakBytes / 1e9, baseline * 1024.0 / 1e9, canvasBytes / 1e9, viewBytes / 1e9);
    std::printf("peak / goal:           %8.2f    (goal: 2.5 x canvas + one view = %.2f GB)\n",
                peakBytes / (2.5 * canvasBytes + viewBytes), (2.5 * canvasBytes + viewBytes) / 1e9);
    const QString output = QDir(folder).filePath(QStringLiteral("interlaced.png"));
    std::printf("output: %s (%.1f MB)\n", qPrintable(output), QFileInfo(output).size() / 1e6);
    return 0;
}

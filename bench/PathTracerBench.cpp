// Renders the default print (4 x 6 inch at 720 ppi behind 60 lenses per inch, 20 inches away,
// 30 degree lenses) at 1280 x 720 and prints samples and rays per second, the time to 40 samples
// on all cores and on one, the time of a quarter-size preview frame and the noise of 40 samples
// (RMS in 8-bit sRGB levels against a 1024-sample render of the same view).
// Usage: pathtracer_bench [--out DIR] [--image interlaced.png | --views FOLDER] [--angle DEGREES] [--quick]
//                         [--all-cores-only]  (the 40-sample frame on all cores and nothing slower)
//                         [--small]  (one 320x180 frame at 8 samples on one thread, for instruction counts)
#include "tests/renderer/pathtracer/TestScenes.h"

#include "bench/BenchPrint.h"

#include "common/math/SphericalLens.h"
#include "renderer/pathtracer/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <thread>

using namespace tavrimond;

using namespace TestScenes;
using Clock = std::chrono::steady_clock;

namespace {

using namespace tavrimond::bench;
constexpr double PPI = PRINT_PPI, LPI = PRINT_LPI, WIDTH = PRINT_WIDTH, HEIGHT = PRINT_HEIGHT, DISTANCE = PRINT_DISTANCE,
                 BORDER = PRINT_BORDER;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The views of a folder (sorted by name) scaled to the print and interlaced one pixel column per
// view, the last view at the left edge of each cell, a cell centred on the print's centre.
QImage interlacedFromViews(const QString& folder) {
    const int w = int(WIDTH * PPI), h = int(HEIGHT * PPI), perLens = int(PPI / LPI);
    std::vector<QImage> views;
    for (const QFileInfo& file : QDir(folder).entryInfoList({"*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff"}, QDir::Files, QDir::Name))
        views.push_back(QImage(file.filePath()).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32));
    if (views.empty())
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    const int n = int(views.size());
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int view = (n - 1) - ((x + perLens / 2) % perLens) * n / perLens;
            line[x] = reinterpret_cast<const QRgb*>(views[std::size_t(view)].constScanLine(y))[x];
        }
    }
    return image;
}

struct Result {
    double seconds = 0;
    double cpu = 0;  // processor time of the whole process during the render
    std::uint64_t rays = 0;
    std::vector<float> rgb;
    int width = 0, height = 0;
};

Result renderPrint(const Print& print, float angle, int width, int height, int samples, int threads, bool background = true) {
    SessionParams params;
    params.samples = samples;
    params.threads = threads;
    params.background = background;
    Session session(params, SceneParams{});
    auto shared = std::make_shared<RecordingDriver::Shared>();
    session.set_display_driver(std::make_unique<RecordingDriver>(shared));
    buildPrint(session.scene, print);
    setSocket(session.scene->camera, "matrix", orbitCamera(float(print.distance), angle));
    setViewplane(session.scene, width, height);
    // A first tiny render builds the BVH and loads the image outside the timing.
    session.reset(params, BufferParams{1, 1, 1, 1});
    session.start();
    session.wait();
    const std::uint64_t raysBefore = session.progress.get_rays();
    const auto begin = Clock::now();
    const double cpuBegin = cpuSeconds();
    session.reset(params, BufferParams{width, height, width, height});
    session.wait();
    Result r;
    r.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    r.cpu = cpuSeconds() - cpuBegin;
    r.rays = session.progress.get_rays() - raysBefore;
    std::lock_guard lock(shared->mutex);
    r.width = shared->size.x;
    r.height = shared->size.y;
    for (const half4& p : shared->frame)
        r.rgb.insert(r.rgb.end(), {half_to_float(p.x), half_to_float(p.y), half_to_float(p.z)});
    return r;
}

int toSrgb8(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return int(std::lround(s * 255.0f));
}

double rmsLevels(const Result& a, const Result& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) {
        const double d = toSrgb8(a.rgb[i]) - toSrgb8(b.rgb[i]);
        sum += d * d;
    }
    return std::sqrt(sum / double(a.rgb.size()));
}

void savePng(const Result& r, const QString& path) {
    QImage image(r.width, r.height, QImage::Format_RGB888);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const float* p = &r.rgb[3 * (std::size_t(r.height - 1 - y) * r.width + x)];
            image.setPixel(x, y, qRgb(toSrgb8(p[0]), toSrgb8(p[1]), toSrgb8(p[2])));
        }
    image.save(path);
}

void report(const char* label, const Result& r, int samples) {
    const double pixelSamples = double(r.width) * r.height * samples;
    std::printf("%-28s %7.3f s  %6.2f M samples/s  %6.2f M rays/s  (%.2f rays per sample; %.2f M samples per "
                "processor second)\n",
                label, r.seconds, pixelSamples / r.seconds / 1e6, double(r.rays) / r.seconds / 1e6,
                double(r.rays) / pixelSamples, pixelSamples / r.cpu / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString outDir, imagePath, viewsDir;
    float angleDegrees = 0;
    bool quick = false, allCoresOnly = false, small = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--out" && i + 1 < argc)
            outDir = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--image" && i + 1 < argc)
            imagePath = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--angle" && i + 1 < argc)
            angleDegrees = QString::fromLocal8Bit(argv[++i]).toFloat();
        else if (arg == "--views" && i + 1 < argc)
            viewsDir = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--quick")
            quick = true;
        else if (arg == "--all-cores-only")
            allCoresOnly = quick = true;
        else if (arg == "--small")
            small = true;
    }
    QTemporaryDir tmp;
    if (!viewsDir.isEmpty()) {
        imagePath = tmp.filePath("views.png");
        interlacedFromViews(viewsDir).save(imagePath);
    }
    if (imagePath.isEmpty() && !outDir.isEmpty() && QFileInfo::exists(QDir(outDir).filePath("interlaced.png")))
        imagePath = QDir(outDir).filePath("interlaced.png");  // made by an earlier run
    if (imagePath.isEmpty()) {
        imagePath = (outDir.isEmpty() ? QDir(tmp.path()) : QDir(outDir)).filePath("interlaced.png");
        QDir().mkpath(QFileInfo(imagePath).absolutePath());
        interlacedPrintImage().save(imagePath);
    }

    const double aov = 30.0 * std::numbers::pi / 180.0;
    const SphericalLens lens = SphericalLens::lensWithOptimalFocusOnBackPlane(1.57, aov, 1.0 / LPI, DISTANCE);
    Print print;
    print.lens = {lens.lensSize(), lens.radiusOfCurvature(), lens.thickness(), lens.refractiveIndex(), aov};
    print.distance = DISTANCE;
    print.width = WIDTH;
    print.height = HEIGHT;
    print.image = imagePath;
    print.border = BORDER;
    print.frameColor = {1.0f, 1.0f, 1.0f};
    const float angle = angleDegrees * std::numbers::pi_v<float> / 180.0f;

    const int cores = int(std::thread::hardware_concurrency());
    std::printf("Lens %.5f in wide, radius %.5f in, thickness %.5f in, index %.2f; %d cores\n", lens.lensSize(),
                lens.radiusOfCurvature(), lens.thickness(), lens.refractiveIndex(), cores);

    if (small) {
        // One small frame on one thread: a workload for instruction counting (valgrind).
        const Result frame = renderPrint(print, angle, 320, 180, 8, 1);
        report("320x180 8 spp, one thread", frame, 8);
        return 0;
    }
    const Result preview = renderPrint(print, angle, 320, 180, 1, 0, false);
    std::printf("%-28s %7.1f ms\n", "quarter preview 320x180 1spp", preview.seconds * 1e3);

    const Result all = renderPrint(print, angle, 1280, 720, 40, 0);
    report("1280x720 40 spp, all cores", all, 40);
    if (!allCoresOnly) {
        const Result one = renderPrint(print, angle, 1280, 720, 40, 1);
        report("1280x720 40 spp, one core", one, 40);
        std::printf("%-28s %7.1f %% (speed-up %.2f on %d cores)\n", "scaling",
                    100.0 * one.seconds / all.seconds / cores, one.seconds / all.seconds, cores);
    }

    if (!quick) {
        const Result reference = renderPrint(print, angle, 1280, 720, 1024, 0);
        report("1280x720 1024 spp reference", reference, 1024);
        std::printf("%-28s %7.2f levels (0-255, sRGB)\n", "RMS noise at 40 spp", rmsLevels(all, reference));
        // Where the noise of fewer samples lies, to compare at equal noise.
        for (const int samples : {1, 2, 4, 8, 16}) {
            const Result fewer = renderPrint(print, angle, 1280, 720, samples, 0);
            std::printf("RMS noise at %2d spp          %7.2f levels, %.3f s on all cores\n", samples,
                        rmsLevels(fewer, reference), fewer.seconds);
        }
        if (!outDir.isEmpty()) {
            QDir().mkpath(outDir);
            savePng(reference, QDir(outDir).filePath("print_1024spp.png"));
        }
    }
    if (!outDir.isEmpty()) {
        QDir().mkpath(outDir);
        savePng(all, QDir(outDir).filePath("print_40spp.png"));
        savePng(preview, QDir(outDir).filePath("print_preview.png"));
    }
    return 0;
}

// Figures of the simulation export. On real frames of the default print at 1280 x 720: render
// and denoise times at 4, 8 and 20 samples and the RMS error (8-bit levels) of the raw and the
// denoised frame against a 1024-sample render of the same view; then a 96-frame rotation export
// through the offscreen renderer, the render denoiser and the MP4 encoder. Last, the denoiser on a
// synthetic noisy 600 x 900 frame and the WebM and MP4 encoders on 48 frames of that size.
// Usage: video_bench [--out DIR] [--repeat N] [--frames N] [--angle DEGREES] [--no-single] [--no-export]
//                    [--no-render] [--reference PNG] [--compare-reference PNG] [--serial-export]
//                    [--samples 4,8,20]
// --angle turns the camera about the print for the single frames; --no-export skips the export.
// --out writes the frames (raw, denoised, reference) there as PNG for a look. --reference takes the
// 1024-sample frame from an earlier --out instead of rendering it (quick turns while tuning);
// --compare-reference prints the RMS between this run's reference and an earlier one.
// --serial-export denoises and buffers each frame after its render instead of beside the next one.
#include "bench/BenchPrint.h"
#include "common/SerialStageRunner.h"
#include "common/math/SphericalLens.h"
#include "renderer/DefaultSceneFactory.h"
#include "renderer/FileImageRenderer.h"
#include "renderer/ImageDenoiser.h"
#include "video/Mp4VideoEncoder.h"
#include "video/WebmVideoEncoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <vector>

namespace tavrimond {
namespace {

// Shaded shapes with per-pixel noise and a few fireflies, like an under-sampled render.
QImage syntheticRender(int w, int h, double sigma, int frame) {
    QImage image(w, h, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient background(0, 0, w, h);
    background.setColorAt(0, QColor(40, 50, 70));
    background.setColorAt(1, QColor(200, 190, 170));
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(180, 40, 40));
    painter.drawEllipse(QPoint(w / 3 + frame * 2, h / 3), w / 6, w / 6);
    painter.setBrush(QColor(30, 120, 200));
    painter.drawRect(w / 2, h / 2, w / 3, h / 5);
    painter.setPen(QPen(Qt::black, 2));
    for (int x = 20; x < w; x += 40)
        painter.drawLine(x, h - 120, x + 20, h - 20);
    painter.end();

    if (sigma <= 0.0)
        return image;
    QRandomGenerator random(quint32(frame + 1));
    for (int y = 0; y < h; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < 3 * w; ++x) {
            const double u1 = std::max(random.generateDouble(), 1e-12), u2 = random.generateDouble();
            const double n = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
            line[x] = uchar(std::clamp(int(line[x] + sigma * n), 0, 255));
        }
    }
    for (int i = 0; i < w * h / 2000; ++i)
        image.setPixelColor(int(random.bounded(w)), int(random.bounded(h)), Qt::white);
    return image;
}

template <typename Encoder>
void timeEncoder(const char* name, const QString& folder, const QString& suffix) {
    Encoder encoder(folder + "/bench." + suffix, 600, 900, 24, true, folder + "/encoder");
    QElapsedTimer timer;
    timer.start();
    if (!encoder.begin())
        return;
    for (int i = 0; i < 48; ++i)
        encoder.addFrame(syntheticRender(600, 900, 0.0, i));
    const qint64 buffered = timer.elapsed();
    const auto ended = encoder.end();
    std::printf("%s: 48 frames 600x900 back-and-forth: buffering %lld ms, encoding 96 frames %lld ms%s\n", name,
                static_cast<long long>(buffered), static_cast<long long>(timer.elapsed() - buffered),
                ended ? "" : " (failed)");
}

// Minimum, median and maximum of repeated timings, in seconds.
struct Timings {
    std::vector<double> seconds;
    void add(double s) { seconds.push_back(s); }
    double min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double max() const { return *std::max_element(seconds.begin(), seconds.end()); }
    double median() const {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

double elapsedSeconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) * 1e-9; }

// Processor time of the whole process (all threads), in seconds.
double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

QString loadAverage() {
    QFile file("/proc/loadavg");
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}

// RMS difference of two RGB888 frames of the same size, in 8-bit levels over all channels.
double rmsLevels(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < 3 * a.width(); ++x) {
            const double d = double(p[x]) - double(q[x]);
            sum += d * d;
        }
    }
    return std::sqrt(sum / (3.0 * a.width() * a.height()));
}

// The offscreen renderer on the default print, its interlaced image written to a temporary folder.
class PrintRenderer {
public:
    PrintRenderer() {
        const QString path = folder.filePath("interlaced.png");
        bench::interlacedPrintImage().save(path);
        const SphericalLens lens = SphericalLens::lensWithOptimalFocusOnBackPlane(
            bench::PRINT_INDEX, bench::PRINT_ANGLE_OF_VIEW, 1.0 / bench::PRINT_LPI, bench::PRINT_DISTANCE);
        renderer.setupScene(std::make_unique<DefaultSceneFactory>(
            lens, bench::PRINT_DISTANCE, bench::PRINT_WIDTH, bench::PRINT_HEIGHT, path, 1.0, bench::PRINT_BORDER,
            QColor(Qt::white), QColor(Qt::black), DefaultSceneFactory::VERTICAL));
        // The first frame builds the BVH and loads the image: outside every timing.
        renderer.setSamples(1);
        renderer.render(64, 36);
    }

    QImage render(int samples, int width, int height) {
        renderer.setSamples(static_cast<unsigned short>(samples));
        const std::optional<QImage> frame = renderer.render(width, height);
        QCoreApplication::processEvents();  // the statuses queued for this thread
        return frame.value_or(QImage());
    }

    void turn(double radians) { renderer.cameraController()->rotate(float(radians), Y_AXIS); }

private:
    QTemporaryDir folder;
    FileImageRenderer renderer;
};

constexpr int WIDTH = 1280, HEIGHT = 720;

// `savedReference`: a reference written by an earlier run (--out), used instead of rendering one;
// `earlierReference`: one to compare the fresh reference with (a change of the renderer must not
// move the converged picture).
void measureRealFrames(int repeat, double degrees, const QString& outDir, const QString& savedReference,
                       const QString& earlierReference, const std::vector<int>& sampleCounts) {
    PrintRenderer print;
    print.turn(degrees * std::numbers::pi / 180.0);
    ImageDenoiser denoiser;
    QElapsedTimer timer;
    timer.start();
    QImage reference;
    if (!savedReference.isEmpty()) {
        reference = QImage(savedReference).convertToFormat(QImage::Format_RGB888);
        if (reference.size() != QSize(WIDTH, HEIGHT)) {
            std::printf("reference: %s is not a 1280x720 image\n", qPrintable(savedReference));
            return;
        }
        std::printf("reference: %s (camera turned %.1f degrees)\n", qPrintable(savedReference), degrees);
    } else {
        reference = print.render(1024, WIDTH, HEIGHT);
        std::printf("reference: 1280x720 at 1024 samples, camera turned %.1f degrees, in %.2f s\n", degrees,
                    elapsedSeconds(timer));
    }
    if (!earlierReference.isEmpty()) {
        const QImage earlier = QImage(earlierReference).convertToFormat(QImage::Format_RGB888);
        if (earlier.size() == reference.size())
            std::printf("reference against %s: RMS %.3f levels\n", qPrintable(earlierReference),
                        rmsLevels(reference, earlier));
        else
            std::printf("reference against %s: not a 1280x720 image\n", qPrintable(earlierReference));
    }
    if (!outDir.isEmpty())
        reference.save(outDir + "/print_1024spp.png");

    std::printf("%-8s %-26s %-26s %-12s %-12s %s\n", "samples", "render s (min/med/max)", "denoise s (min/med/max)",
                "RMS raw", "RMS denoised", "denoise/render (medians)");
    for (const int samples : sampleCounts) {
        Timings render, denoise;
        QImage raw, clean;
        for (int i = 0; i < repeat; ++i) {
            timer.restart();
            raw = print.render(samples, WIDTH, HEIGHT);
            render.add(elapsedSeconds(timer));
            timer.restart();
            clean = denoiser.denoise(raw);
            denoise.add(elapsedSeconds(timer));
            QCoreApplication::processEvents();
        }
        std::printf("%-8d %.3f/%.3f/%.3f%8s %.3f/%.3f/%.3f%8s %-12.2f %-12.2f %.2f\n", samples, render.min(),
                    render.median(), render.max(), "", denoise.min(), denoise.median(), denoise.max(), "",
                    rmsLevels(raw, reference), rmsLevels(clean, reference), denoise.median() / render.median());
        if (!outDir.isEmpty()) {
            raw.save(outDir + QString("/print_%1spp.png").arg(samples));
            clean.save(outDir + QString("/print_%1spp_denoised.png").arg(samples));
        }
    }
}

// Processor time of the calling thread, in seconds.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The rotation export: frames over 48 degrees about the print's vertical axis (two a degree, the
// default), each rendered at the default 20 samples, denoised and handed to the MP4 encoder.
// Pipelined (the default), frame n is denoised and buffered on a stage thread while frame n + 1
// renders, as an export job can do it; serial, one step after the other.
void measureRotationExport(int frames, const QString& outDir, bool pipelined) {
    QTemporaryDir folder;
    const QString video = (outDir.isEmpty() ? folder.path() : outDir) + "/rotation.mp4";
    const double cpuStart = processorSeconds();
    QElapsedTimer total;
    total.start();
    PrintRenderer print;
    const double setup = elapsedSeconds(total);
    ImageDenoiser denoiser;
    Mp4VideoEncoder encoder(video, WIDTH, HEIGHT, 24, false, folder.path() + "/encoder");
    if (!encoder.begin()) {
        std::printf("rotation export: the MP4 encoder did not start\n");
        return;
    }
    // Wall and processor seconds of each step; those of the stage thread are written by it only.
    double render = 0, denoise = 0, buffer = 0, held = 0;
    double renderCpu = 0, denoiseCpu = 0, bufferCpu = 0;
    const auto denoiseAndBuffer = [&](const QImage& raw) -> std::expected<void, QString> {
        QElapsedTimer timer;
        double cpu = threadSeconds();
        timer.start();
        const QImage clean = denoiser.denoise(raw);
        denoise += elapsedSeconds(timer);
        denoiseCpu += threadSeconds() - cpu;
        cpu = threadSeconds();
        timer.restart();
        const auto added = encoder.addFrame(clean);
        buffer += elapsedSeconds(timer);
        bufferCpu += threadSeconds() - cpu;
        return added;
    };
    std::expected<void, QString> frameResult;
    {
        SerialStageRunner stage;
        QElapsedTimer timer;
        for (int i = 0; i < frames; ++i) {
            const double degrees = -24.0 + 48.0 * i / std::max(frames - 1, 1);
            print.turn(degrees * std::numbers::pi / 180.0);
            const double cpu = processorSeconds();
            timer.start();
            QImage raw = print.render(20, WIDTH, HEIGHT);
            render += elapsedSeconds(timer);
            renderCpu += processorSeconds() - cpu;
            if (!pipelined) {
                frameResult = denoiseAndBuffer(raw);
                if (!frameResult)
                    break;
                continue;
            }
            timer.restart();
            if (!stage.submit([&denoiseAndBuffer, raw = std::move(raw)] { return denoiseAndBuffer(raw); }))
                break;
            held += elapsedSeconds(timer);
        }
        timer.restart();
        if (pipelined)
            frameResult = stage.finish();
        held += elapsedSeconds(timer);
    }
    const double cpu = processorSeconds();
    QElapsedTimer timer;
    timer.start();
    const bool ended = frameResult && bool(encoder.end());
    const double encode = elapsedSeconds(timer);
    const double encodeCpu = processorSeconds() - cpu;
    std::printf("rotation export%s: %d frames 1280x720 at 20 samples in %.1f s%s (scene %.1f s, render %.1f s, "
                "denoise %.1f s, frame buffering %.1f s, encoding %.1f s with %s)\n",
                pipelined ? " (denoising and buffering beside the render)" : " (one step after the other)", frames,
                elapsedSeconds(total), ended ? "" : " (failed)", setup, render, denoise, buffer, encode,
                qPrintable(encoder.getCodecName()));
    if (pipelined)
        std::printf("  the render waited %.1f s for the denoising and buffering of earlier frames\n", held);
    std::printf("  processor time: render %.1f s%s, denoise %.1f s, frame buffering %.1f s, encoding %.1f s; "
                "whole export %.1f s (%.2f s a frame)\n",
                renderCpu, pipelined ? " (with the stage beside it)" : "", denoiseCpu, bufferCpu, encodeCpu,
                processorSeconds() - cpuStart, (processorSeconds() - cpuStart) / std::max(frames, 1));
}

}  // namespace
}  // namespace tavrimond

using namespace tavrimond;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qSetMessagePattern("%{if-critical}%{message}%{endif}");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // figures show as they come, also into a file
    QString outDir, savedReference, earlierReference;
    int repeat = 3, frames = 96;
    std::vector<int> sampleCounts{4, 8, 20};
    bool renders = true, single = true, exportVideo = true, pipelined = true;
    double degrees = 0.0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--out" && i + 1 < argc)
            outDir = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--repeat" && i + 1 < argc)
            repeat = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (arg == "--frames" && i + 1 < argc)
            frames = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (arg == "--angle" && i + 1 < argc)
            degrees = QString::fromLocal8Bit(argv[++i]).toDouble();
        else if (arg == "--reference" && i + 1 < argc)
            savedReference = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--compare-reference" && i + 1 < argc)
            earlierReference = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--samples" && i + 1 < argc) {
            sampleCounts.clear();
            for (const QString& count : QString::fromLocal8Bit(argv[++i]).split(',', Qt::SkipEmptyParts))
                sampleCounts.push_back(std::clamp(count.toInt(), 1, 4096));
        } else if (arg == "--serial-export")
            pipelined = false;
        else if (arg == "--no-single")
            single = false;
        else if (arg == "--no-export")
            exportVideo = false;
        else if (arg == "--no-render")
            renders = false;
    }
    if (!outDir.isEmpty())
        QDir().mkpath(outDir);
    std::printf("%d cores, load average %s\n", QThread::idealThreadCount(), qPrintable(loadAverage()));
    if (renders) {
        if (single)
            measureRealFrames(repeat, degrees, outDir, savedReference, earlierReference, sampleCounts);
        if (exportVideo)
            measureRotationExport(frames, outDir, pipelined);
    }

    const QImage noisy = syntheticRender(600, 900, 20.0, 0);
    const QImage clean = syntheticRender(600, 900, 0.0, 0);
    ImageDenoiser denoiser;
    QElapsedTimer timer;
    timer.start();
    const QImage denoised = denoiser.denoise(noisy);
    const qint64 elapsed = timer.elapsed();
    auto rms = [&](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 3 * image.width(); ++x) {
                const double d = image.constScanLine(y)[x] - clean.constScanLine(y)[x];
                sum += d * d;
            }
        return std::sqrt(sum / (3.0 * image.width() * image.height()));
    };
    std::printf("denoiser: 600x900 in %lld ms, estimated noise %.1f, error vs clean %.1f -> %.1f levels\n",
                static_cast<long long>(elapsed), ImageDenoiser::estimateNoise(noisy), rms(noisy), rms(denoised));
    if (!outDir.isEmpty()) {
        noisy.save(outDir + "/denoiser_input.png");
        denoised.save(outDir + "/denoiser_output.png");
    }

    std::printf("load average %s\n", qPrintable(loadAverage()));
    QTemporaryDir folder;
    timeEncoder<WebmVideoEncoder>("webm", folder.path(), "webm");
    timeEncoder<Mp4VideoEncoder>("mp4", folder.path(), "mp4");
    return 0;
}

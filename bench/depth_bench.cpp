// Prints the depth pipeline's timings: model load, pre-/postprocessing and inference per
// photograph (tiny test model, and the real model when it is found), then the refocus of a
// 24-megapixel photograph at quality 1 and 5 with the shares of the blur pyramid and the blend,
// and the box blur's cost against radius and pixel count.
#include "common/ResourceFinder.h"
#include "common/StatusController.h"
#include "depth/BokehUtils.h"
#include "depth/DepthEstimator.h"
#include "depth/DepthEstimatorService.h"
#include "depth/StackBlur.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <map>

using namespace tavrimond;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds since start on the steady clock, as a double so short stages keep their fractions.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A photograph-like test image: gradients and shapes, so that nothing is trivially flat.
QImage photograph(int width, int height) {
    // RGB32 stores one packed QRgb per pixel, which is why each scan line can be written through a
    // QRgb pointer.
    QImage image(width, height, QImage::Format_RGB32);
    // Red rises with x and green with y, while blue is the low byte of x XOR y, a fine pattern
    // that changes from pixel to pixel; at x = 3, y = 5 blue is 6.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 0xff);
    }
    // The centred ellipse, half the image wide and high, is drawn with the painter's default pen
    // and a solid red brush over the gradient.
    QPainter painter(&image);
    painter.setBrush(QColor(200, 60, 40));
    painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    return image;
}

// Each row is one grey level, rising from 0 at the top; with 4000 rows the last one is 3999 * 255
// / 4000 = 254 after integer division.
QImage depthRamp(int width, int height) {
    QImage depth(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        std::fill_n(depth.scanLine(y), width, uchar(y * 255 / height));
    return depth;
}

void benchModel(const char* label, const QString& path) {
    std::printf("\n== %s: %s\n", label, qPrintable(path));
    DepthEstimator estimator;
    auto start = Clock::now();
    const auto loaded = estimator.initialize(path);
    // The load time is printed before the result is checked, so a failed load still reports how
    // long it took.
    std::printf("model load                %9.1f ms\n", msSince(start));
    if (!loaded) {
        std::printf("load failed: %s\n", qPrintable(loaded.error()));
        return;
    }

    // The estimator's statuses mark its stages; their times split one call into its parts.
    auto status = std::make_shared<StatusController>();
    std::map<QString, Clock::time_point> marks;
    // A direct connection runs the lambda on the emitting thread at the moment of emission, so
    // each mark is the time its stage began; a message sent twice keeps only its last time.
    QObject::connect(status.get(), &StatusController::status, status.get(),
                     [&](const Status& s) { marks[s.getMessage()] = Clock::now(); }, Qt::DirectConnection);

    for (QSize size : {QSize(1024, 768), QSize(4000, 3000), QSize(6000, 4000)}) {
        const QImage image = photograph(size.width(), size.height());
        // The first call's result and time are discarded, so one-off setup costs stay out of the
        // averages.
        estimator.estimateDepth(image, status); // warm-up
        const int runs = 3;
        double pre = 0, inference = 0, post = 0;
        for (int i = 0; i < runs; ++i) {
            // Cleared so that every difference below uses only this run's marks.
            marks.clear();
            const auto result = estimator.estimateDepth(image, status);
            if (!result) {
                std::printf("estimation failed: %s\n", qPrintable(result.error()));
                return;
            }
            // Each stage lasts from its own status to the next one, so these depend on the
            // estimator sending exactly these four messages.
            pre += std::chrono::duration<double, std::milli>(marks["Running inference"] - marks["Preprocessing image"]).count();
            inference += std::chrono::duration<double, std::milli>(marks["Postprocessing depth map"] - marks["Running inference"]).count();
            post += std::chrono::duration<double, std::milli>(marks["Depth estimation complete"] - marks["Postprocessing depth map"]).count();
        }
        pre /= runs;
        inference /= runs;
        post /= runs;
        std::printf("%4d x %4d  preprocessing %7.1f ms  inference %8.1f ms  postprocessing %7.1f ms  "
                    "(pre+post = %.0f%% of inference)\n",
                    size.width(), size.height(), pre, inference, post, 100.0 * (pre + post) / inference);
    }
}

void benchBoxBlur() {
    std::printf("\n== Box blur, one thread, one iteration\n");
    for (QSize size : {QSize(3000, 2000), QSize(6000, 4000)}) {
        const QImage image = photograph(size.width(), size.height());
        for (int radius : {1, 10, 100, 400}) {
            const auto start = Clock::now();
            const QImage blurred = StackBlur::blur(image, radius, 1);
            const double ms = msSince(start);
            // For example, 60 ms on 6000 x 4000 = 24 000 000 pixels gives 60 * 1e6 / 24e6 = 2.5 ns
            // per pixel.
            std::printf("%4d x %4d radius %3d: %7.1f ms  (%.2f ns per pixel)\n", size.width(), size.height(), radius,
                        ms, ms * 1e6 / double(size.width() * size.height()));
        }
    }
}

void benchRefocus() {
    std::printf("\n== Refocus of a 24-megapixel photograph (6000 x 4000), blur amount 1, radius scale 0.02\n");
    std::printf("(the pyramid levels are produced strip by strip and blended as they come; the pyramid's\n"
                " share is timed with the focus at the back, where every pixel takes level 0 and the blend\n"
                " is a plain copy; the blend's share is the rest)\n");
    const QImage image = photograph(6000, 4000);
    const QImage depth = depthRamp(6000, 4000);
    auto status = std::make_shared<StatusController>();
    for (int quality : {1, 5}) {
        // Only printed: quality 1 gives 6000 * 0.02 = 120 px, quality 5 gives 120 / sqrt(5), about
        // 53.7 px.
        const float maxRadius = 6000.0f * 0.02f / std::sqrt(float(quality));
        auto start = Clock::now();
        const QImage result = BokehUtils::blur(status, image, depth, {0.0f, 1.0f, 0.02f, quality});
        const double total = msSince(start);
        start = Clock::now();
        // Differs from the timed call only in the first field, 1.0 instead of 0.0, the case the
        // printed note describes as focus at the back; its result is discarded.
        BokehUtils::blur(status, image, depth, {1.0f, 1.0f, 0.02f, quality});
        // Capped at the total so the blend share is never negative; a total of 800 ms and a second
        // run of 820 ms give pyramids 800 and blend 0.
        const double pyramids = std::min(total, msSince(start));
        const double blend = total - pyramids;
        std::printf("quality %d: %8.1f ms total (largest radius %.1f px); pyramids %.0f%% (~%.0f ms), "
                    "blending %.0f%% (~%.0f ms)%s\n",
                    quality, total, maxRadius, 100.0 * pyramids / total, pyramids, 100.0 * blend / total, blend,
                    result.isNull() ? "  [FAILED]" : "");
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("ideal thread count %d\n", QThread::idealThreadCount());
    // The tiny model's path comes from a compile-time macro and is always benchmarked.
    benchModel("Tiny test model", QStringLiteral(TAVRIMOND_TEST_MODEL));
    const QString real = common::ResourceFinder::find(DepthEstimatorService::MODEL_FILE_NAME);
    // An empty path means the real model was not found, and only its section is skipped; the blur
    // benchmarks still run.
    if (real.isEmpty())
        std::printf("\n(no %s found: real model skipped)\n", qPrintable(DepthEstimatorService::MODEL_FILE_NAME));
    else
        benchModel("Depth model", real);
    benchBoxBlur();
    benchRefocus();
    return 0;
}

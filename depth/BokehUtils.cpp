// Depth-driven synthetic refocus over a pyramid of box blurs.
#include "depth/BokehUtils.h"

#include "common/StatusBuilder.h"
#include "common/ThreadUtils.h"
#include "depth/StackBlur.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int LEVEL_COUNT = 10;
constexpr int LAST_LEVEL = LEVEL_COUNT - 1;

void report(const std::shared_ptr<StatusController>& status, const QString& message, const QString& description,
            int value) {
    if (!status)
        return;
    status->setStatus(StatusBuilder::builder()
                          ->setMessage(message)
                          ->setDescription(description)
                          ->setValue(static_cast<unsigned char>(std::clamp(value, 0, 100)))
                          ->setIndeterminate(false)
                          ->setInterruptible(true)
                          ->build());
}

bool interrupted(const std::shared_ptr<StatusController>& status) {
    return status && status->isInterrupted();
}

int poolThreadCount() {
    return std::max(1, static_cast<int>(std::lround(0.75 * double(QThread::idealThreadCount()))));
}

// Level i is the input blurred with radius i·R/9; level 0 is the input itself.
std::vector<QImage> createBlurPyramid(const QImage& image, float maxRadius, int progress,
                                      std::shared_ptr<StatusController> status) {
    QList<float> radii;
    for (int i = 0; i < LEVEL_COUNT; ++i)
        radii.append(float(i) * maxRadius / float(LAST_LEVEL));

    QThreadPool pool;
    pool.setMaxThreadCount(poolThreadCount());
    report(status, QObject::tr("Blurring"), QObject::tr("Creating blur pyramid"), progress);

    const QImage shared = image;
    QFuture<QImage> levels = QtConcurrent::mapped(&pool, radii, [shared](float radius) {
        if (radius == 0.0f)
            return shared; // shares the pixels: nothing writes to a level
        // Past the image's size a larger box changes nothing but the risk of overflow.
        const float limit = float(std::max(shared.width(), shared.height()));
        return StackBlur::blur(shared, static_cast<int>(std::min(radius, limit)), 1);
    });
    levels.waitForFinished();
    const QList<QImage> results = levels.results();
    return {results.begin(), results.end()};
}

inline std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xffu;
}

} // namespace

namespace BokehUtils {

QImage blur(const std::shared_ptr<StatusController>& status, const QImage& image, const QImage& depth,
            const Settings& settings) {
    report(status, QObject::tr("Depth-of-Field Blur"), QObject::tr("Initializing"), 0);
    if (interrupted(status) || image.isNull() || depth.isNull())
        return {};

    const QImage::Format originalFormat = image.format();
    const float maxRadius = float(std::max(image.width(), image.height())) *
                            (settings.blurAmount * settings.radiusScale) / std::sqrt(float(settings.passes));
    if (maxRadius <= 0.0f)
        return image.copy();

    QImage working = image.convertToFormat(QImage::Format_ARGB32);
    QImage depthMap = depth.convertToFormat(QImage::Format_Grayscale8);
    if (depthMap.size() != image.size())
        depthMap = depthMap.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const float focus = 1.0f - settings.focusDepth;
    const int width = working.width();
    const int height = working.height();

    for (int pass = 0; pass < settings.passes; ++pass) {
        const int start = 100 * pass / settings.passes;
        const int end = 100 * (pass + 1) / settings.passes;
        const int pyramidEnd = start + (end - start) / 10;

        std::vector<QImage> pyramid = createBlurPyramid(working, maxRadius, start, status);
        if (interrupted(status))
            return {};

        const QImage passDepth = depthMap.convertToFormat(QImage::Format_Grayscale8);
        bool stopped = int(pyramid.size()) != LEVEL_COUNT;
        for (const QImage& level : pyramid)
            stopped = stopped || level.isNull();
        // Every output pixel is written, from the levels at its own position only, after they
        // are read: the last level's memory can take the output, which saves a full-size image.
        QImage output = stopped ? QImage() : std::move(pyramid[LAST_LEVEL]);
        stopped = stopped || output.isNull();

        int threshold = pyramidEnd + 5;
        for (int y = 0; y < height && !stopped; ++y) {
            const int value = pyramidEnd + (y * (end - pyramidEnd)) / height;
            if (value >= threshold) {
                report(status, QObject::tr("Blurring"), QObject::tr("Applying blur"), value);
                threshold += 5;
            }
            if (interrupted(status)) {
                stopped = true;
                break;
            }
            const uchar* depthLine = passDepth.constScanLine(y);
            const std::uint32_t* lines[LEVEL_COUNT];
            for (int i = 0; i < LAST_LEVEL; ++i)
                lines[i] = reinterpret_cast<const std::uint32_t*>(pyramid[i].constScanLine(y));
            // Taken before the write access, which copies the pixels should they still be shared.
            lines[LAST_LEVEL] = reinterpret_cast<const std::uint32_t*>(output.constScanLine(y));
            auto* out = reinterpret_cast<std::uint32_t*>(output.scanLine(y));

            for (int x = 0; x < width; ++x) {
                float d = focus - float(depthLine[x]) / 255.0f;
                if (!(d > 0.0f))
                    d = 0.0f;
                float level = (d * maxRadius) * float(LAST_LEVEL) / maxRadius;
                if (!std::isfinite(level)) // only for an absurd, infinite radius
                    level = d * float(LAST_LEVEL);
                const int index = static_cast<int>(level);
                std::uint32_t lower;
                std::uint32_t upper;
                float fraction;
                if (index >= LAST_LEVEL) {
                    lower = upper = lines[LAST_LEVEL][x];
                    fraction = level - float(LAST_LEVEL);
                } else if (index >= 0) {
                    lower = lines[index][x];
                    upper = lines[index + 1][x];
                    fraction = level - float(index);
                } else {
                    lower = lines[0][x];
                    upper = lines[1][x];
                    fraction = level;
                }
                if (fraction == 0.0f || lower == upper) {
                    out[x] = lower;
                    continue;
                }
                std::uint32_t pixel = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const float lo = float(channel(lower, shift));
                    const float hi = float(channel(upper, shift));
                    const int mixed = std::clamp(static_cast<int>((hi - lo) * fraction + lo), 0, 255);
                    pixel |= std::uint32_t(mixed) << shift;
                }
                out[x] = pixel;
            }
        }
        if (stopped)
            output = QImage();

        pyramid.clear();
        working = output;
        if (working.isNull() || interrupted(status))
            return {};
    }

    report(status, QObject::tr("Depth-of-Field Blur"), QObject::tr("Completed"), 100);
    if (working.format() != originalFormat)
        return working.convertToFormat(originalFormat);
    return working;
}

QFuture<std::expected<QImage, QString>> blurAsync(const std::shared_ptr<StatusController>& status, QImage image,
                                                  QImage depth, const Settings& settings) {
    return ThreadUtils::run(status, [image = std::move(image), depth = std::move(depth),
                                     settings](std::shared_ptr<StatusController> controller)
                                        -> std::expected<QImage, QString> {
        QImage result = blur(controller, image, depth, settings);
        if (!result.isNull())
            return result;
        if (controller && controller->isInterrupted())
            return std::unexpected(QString("Cancelled"));
        return std::unexpected(QString("Blur failed"));
    });
}

} // namespace BokehUtils

// Depth-driven synthetic refocus over a pyramid of box blurs.
#include "depth/BokehUtils.h"
#include "depth/PixelSums.h"

#include "common/StatusBuilder.h"
#include "common/ThreadUtils.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tavrimond {

namespace {

constexpr int LEVEL_COUNT = 10;
constexpr int LAST_LEVEL = LEVEL_COUNT - 1;
// Rows of every level computed at a time before they are blended.
constexpr int STRIP_ROWS = 32;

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

using PixelSums::addPixel;
using PixelSums::subtractPixel;

inline void addPixelTimes(std::uint32_t* sums, std::uint32_t pixel, std::uint32_t times) {
    sums[0] += (pixel & 0xffu) * times;
    sums[1] += ((pixel >> 8) & 0xffu) * times;
    sums[2] += ((pixel >> 16) & 0xffu) * times;
    sums[3] += (pixel >> 24) * times;
}

// Calls add(index, times) for the window -radius … radius around index 0 of a line of `count`
// values, indices clamped to the line: the first value stands for every index up to 0, the last
// for every index past the end. Costs at most `count` calls however large the radius.
template <typename Add>
void forInitialWindow(int count, int radius, Add add) {
    if (count == 1) {
        add(0, 2u * std::uint32_t(radius) + 1u);
        return;
    }
    add(0, std::uint32_t(radius) + 1u);
    for (int j = 1; j <= std::min(radius, count - 2); ++j)
        add(j, 1u);
    if (radius >= count - 1)
        add(count - 1, std::uint32_t(radius - count + 2));
}

// One level of the blur pyramid, produced row by row from the top: the same box blur as
// StackBlur::blur (rows first, then columns, edges clamped, each pass truncated), but holding only
// the horizontally blurred rows that the vertical window still covers. A full-size image per level
// would cost far more in fresh memory than the blur itself.
class LevelStream {
public:
    LevelStream(const QImage& source, int radius)
        : source(source), radius(radius), width(source.width()), height(source.height()),
          window(2u * std::uint32_t(radius) + 1u) {
        if (radius <= 0)
            return;
        ringRows = std::min(2 * radius + 2, height);
        ring.resize(std::size_t(ringRows) * std::size_t(width));
        first.resize(width);
        last.resize(width);
        sums.assign(std::size_t(width) * 4, 0);
        ensure(std::min(radius, height - 1));
        forInitialWindow(height, radius, [&](int y, std::uint32_t times) {
            const std::uint32_t* row = blurredRow(y);
            for (int x = 0; x < width; ++x)
                addPixelTimes(&sums[4 * std::size_t(x)], row[x], times);
        });
    }

    int getRadius() const { return radius; }

    // Writes the next `count` rows of the level into `out` (count × width pixels).
    void produce(int count, std::uint32_t* out) {
        for (int n = 0; n < count; ++n, ++nextOutput, out += width) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t* s = &sums[4 * std::size_t(x)];
                out[x] = (s[0] / window) | ((s[1] / window) << 8) | ((s[2] / window) << 16) | ((s[3] / window) << 24);
            }
            const int leaving = std::clamp(nextOutput - radius, 0, height - 1);
            const int entering = std::clamp(nextOutput + radius + 1, 0, height - 1);
            const std::uint32_t* gone = blurredRow(leaving); // read before `entering` may reuse its slot
            ensure(entering);
            const std::uint32_t* coming = blurredRow(entering);
            for (int x = 0; x < width; ++x) {
                std::uint32_t* s = &sums[4 * std::size_t(x)];
                subtractPixel(s, gone[x]);
                addPixel(s, coming[x]);
            }
        }
    }

private:
    // The ring holds 2·radius + 2 rows, one more than the window spans, so the row entering the
    // window never overwrites the one leaving it in the same step.
    std::uint32_t* blurredRow(int y) {
        if (y == 0)
            return first.data();
        if (y == height - 1)
            return last.data();
        return &ring[std::size_t(y % ringRows) * std::size_t(width)];
    }

    void ensure(int y) {
        for (; nextBlurred <= y; ++nextBlurred)
            blurRow(nextBlurred, blurredRow(nextBlurred));
    }

    void blurRow(int y, std::uint32_t* out) const {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        std::uint32_t s[4] = {0, 0, 0, 0};
        forInitialWindow(width, radius, [&](int x, std::uint32_t times) { addPixelTimes(s, in[x], times); });
        for (int x = 0; x < width; ++x) {
            out[x] = (s[0] / window) | ((s[1] / window) << 8) | ((s[2] / window) << 16) | ((s[3] / window) << 24);
            subtractPixel(s, in[std::max(0, std::min(width - 1, x - radius))]);
            addPixel(s, in[std::min(width - 1, x + radius + 1)]);
        }
    }

    const QImage& source;
    const int radius;
    const int width;
    const int height;
    const std::uint32_t window;
    int ringRows = 0;
    std::vector<std::uint32_t> ring;
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> last;
    std::vector<std::uint32_t> sums;
    int nextBlurred = 0;
    int nextOutput = 0;
};

// Level i is the input blurred with radius i·R/9 truncated; level 0, and any level whose radius
// truncates to 0, is the input itself and is read from it directly.
std::vector<std::unique_ptr<LevelStream>> createBlurPyramid(const QImage& image, float maxRadius, int progress,
                                                            std::shared_ptr<StatusController> status) {
    report(status, QObject::tr("Blurring"), QObject::tr("Creating blur pyramid"), progress);
    // The running sums of a box of 2·radius + 1 pixels of 8-bit channels must fit 32 bits; the
    // blur amounts of the program stay far below this radius.
    const float limit = float(1 << 22);
    std::vector<std::unique_ptr<LevelStream>> levels;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        const float radius = float(i) * maxRadius / float(LAST_LEVEL);
        levels.push_back(std::make_unique<LevelStream>(image, static_cast<int>(std::min(radius, limit))));
    }
    return levels;
}

inline std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xffu;
}

// One output row: each pixel mixes the two levels that bracket the radius its depth asks for.
// `out` may be one of the level rows: each pixel is read before it is written.
void blendRow(std::uint32_t* out, const std::uint32_t* const* lines, const uchar* depthLine, int width, float focus,
              float maxRadius) {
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

        // The blend writes each row in place once every level has read what it needs of it; the
        // pixels must be this image's own before any thread reads or writes them.
        working.detach();
        std::vector<std::unique_ptr<LevelStream>> pyramid = createBlurPyramid(working, maxRadius, start, status);
        QThreadPool pool;
        pool.setMaxThreadCount(poolThreadCount());
        QList<int> blurred; // levels that need computing; the others are the input's own rows
        for (int i = 0; i < LEVEL_COUNT; ++i)
            if (pyramid[i]->getRadius() > 0)
                blurred << i;
        std::vector<std::vector<std::uint32_t>> strips(LEVEL_COUNT);
        for (int i : blurred)
            strips[i].resize(std::size_t(STRIP_ROWS) * std::size_t(width));
        const QImage passDepth = depthMap.convertToFormat(QImage::Format_Grayscale8);

        int threshold = pyramidEnd + 5;
        bool stopped = false;
        for (int y0 = 0; y0 < height && !stopped; y0 += STRIP_ROWS) {
            const int rows = std::min(STRIP_ROWS, height - y0);
            QtConcurrent::blockingMap(&pool, blurred, [&](int i) { pyramid[i]->produce(rows, strips[i].data()); });
            if (interrupted(status))
                return {};

            // Progress and cancellation row by row, in order; then the rows are blended in parallel.
            int blendRows = rows;
            for (int y = y0; y < y0 + rows; ++y) {
                const int value = pyramidEnd + (y * (end - pyramidEnd)) / height;
                if (value >= threshold) {
                    report(status, QObject::tr("Blurring"), QObject::tr("Applying blur"), value);
                    threshold += 5;
                }
                if (interrupted(status)) {
                    stopped = true;
                    blendRows = y - y0;
                    break;
                }
            }
            QList<int> strip;
            for (int y = y0; y < y0 + blendRows; ++y)
                strip << y;
            QtConcurrent::blockingMap(&pool, strip, [&](int y) {
                auto* out = reinterpret_cast<std::uint32_t*>(working.scanLine(y));
                const uchar* depthLine = passDepth.constScanLine(y);
                const std::uint32_t* lines[LEVEL_COUNT];
                for (int i = 0; i < LEVEL_COUNT; ++i)
                    lines[i] = strips[i].empty() ? out : strips[i].data() + std::size_t(y - y0) * std::size_t(width);
                blendRow(out, lines, depthLine, width, focus, maxRadius);
            });
        }
        if (stopped || interrupted(status))
            return {};
    }

    report(status, QObject::tr("Depth-of-Field Blur"), QObject::tr("Completed"), 100);
    if (working.format() != originalFormat)
        working.convertTo(originalFormat); // in place where the pixel size allows it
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

} // namespace tavrimond

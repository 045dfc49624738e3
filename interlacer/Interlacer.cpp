// Column weights, views decoded ahead in parallel, accumulation of several views per pass over
// the canvas, progress and cancellation.
#include "interlacer/Interlacer.h"

#include "common/StatusBuilder.h"
#include "interlacer/InterlaceRunnable.h"
#include "interlacer/ParallelWork.h"
#include "interlacer/ViewQueue.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace tavrimond {

// Builds one window of the canvas from the provider's views. interlace clips the window to the
// canvas, sizes a decode-ahead queue from the memory budget, and computes every column weight in
// parallel through computeWeights. Each loop iteration then groups the next view with the ones
// already decoded, gathers their weighted columns, and runs InterlaceRunnables over the rows in
// one pass, with the first pass clearing the region. Every failing or interrupted exit drains the
// queue and blackens the region. The defaults are a 1×1 subdivision, a piecewise curve of 1.0 and
// at least one thread.
Interlacer::Interlacer(Data&& data)
    : statusController(std::make_shared<StatusController>()),
      m_data(std::move(data)),
      m_subdivision(std::make_unique<PixelSubdivisionMatrix>(1, 1)),
      m_curve(std::make_unique<TransitionCurve>(TransitionCurve::PIECEWISE, 1.0)),
      m_maxThreadCount(std::max(1, QThread::idealThreadCount())) {}

Interlacer::~Interlacer() = default;

// A null matrix is ignored, so m_subdivision is never null; the curve and controller setters below
// keep the same rule.
void Interlacer::setPixelSubdivisionMatrix(std::unique_ptr<PixelSubdivisionMatrix> matrix) {
    if (matrix)
        m_subdivision = std::move(matrix);
}

void Interlacer::setTransitionCurve(std::unique_ptr<TransitionCurve> curve) {
    if (curve)
        m_curve = std::move(curve);
}

// Counts below one become one, so the later divisions by the thread count in interlace never
// divide by zero.
void Interlacer::setMaxThreadCount(int count) {
    m_maxThreadCount = std::max(1, count);
}

void Interlacer::setStatusController(std::shared_ptr<StatusController> controller) {
    if (controller)
        statusController = std::move(controller);
}

// Picks the smallest power of two not below each thread's share of rows, capped at 1024, and
// rounds the tile count up. For example, 1000 rows on 4 threads give a share of 250, a tile height
// of 256 and 4 tiles. An empty window gives no tiles, and a share of one row or less gives one-row
// tiles, one per row.
Interlacer::TileLayout Interlacer::tileLayout(unsigned int windowHeight, int threadCount) {
    const unsigned int h = windowHeight;
    if (h == 0)
        return {1, 0};
    const unsigned int q = h / static_cast<unsigned int>(std::max(1, threadCount));
    if (q <= 1)
        return {1, h};
    std::uint64_t d = 1;
    while (d < q && d < 1024)
        d <<= 1;
    const auto tileHeight = static_cast<unsigned int>(std::min<std::uint64_t>(d, 1024));
    return {tileHeight, static_cast<unsigned int>((std::uint64_t(h) + tileHeight - 1) / tileHeight)};
}

// Computes the same area-weighted sum as populateWeights, but starts from zero and uses the
// caller's matrix and curve, so each thread can subdivide with a matrix of its own. Only positive
// contributions count: each part adds its curve value times its share of the pixel area.
double Interlacer::columnWeight(const PixelSubdivisionMatrix& scratch, std::uint16_t view, const Rectangle& pixel,
                                const TransitionCurve& curve) const {
    double weight = 0.0;
    const double pixelArea = pixel.getArea();
    scratch.subdividePixel(pixel);
    for (unsigned int k = 0; k < scratch.getSize(); ++k) {
        const LightField::Partitions parts = m_data.lightField->split(scratch.getSubPixelDimensions(k));
        for (const PixelPartition& part : parts) {
            const Ray ray = m_data.lightField->ray(part.getCenter().first, part.getCenter().second);
            const double c = m_data.cameras->imageWeight(view, ray);
            const double y = curve.getY(c);
            const double contribution = part.getArea() / pixelArea * y;
            if (contribution > 0)
                weight += contribution;
        }
    }
    return weight;
}

// Adds to the stored weight rather than replacing it, using the member matrix and curve, so
// calling it twice for one column and view counts that view twice.
void Interlacer::populateWeights(unsigned int column, std::uint16_t view, const Rectangle& pixel) {
    // The column's sum starts from its current value, as the contributions are added one by one.
    const double before = m_data.weights->getWeight(column);
    double weight = before;
    const double pixelArea = pixel.getArea();
    m_subdivision->subdividePixel(pixel);
    for (unsigned int k = 0; k < m_subdivision->getSize(); ++k) {
        const LightField::Partitions parts = m_data.lightField->split(m_subdivision->getSubPixelDimensions(k));
        for (const PixelPartition& part : parts) {
            const Ray ray = m_data.lightField->ray(part.getCenter().first, part.getCenter().second);
            const double c = m_data.cameras->imageWeight(view, ray);
            const double y = m_curve->getY(c);
            const double contribution = part.getArea() / pixelArea * y;
            if (contribution > 0)
                weight += contribution;
        }
    }
    m_data.weights->setWeight(column, weight);
}

std::vector<double> Interlacer::computeWeights(std::uint16_t views) {
    const Canvas& canvas = *m_data.canvas;
    const Window<unsigned int>& window = m_data.window;
    const unsigned int width = window.getWidth();
    // View-major layout: view v's weight of column j sits at v × width + j, and zero views or zero
    // columns give an empty vector.
    std::vector<double> all(std::size_t(views) * width, 0.0);
    if (views == 0 || width == 0)
        return all;
    const TransitionCurve identity(TransitionCurve::PIECEWISE, 1.0);
    const unsigned int side = m_data.cameras->getSideImagesToBlend();
    // Views left between the side images; e.g. 10 views with 2 side images give 6 used views,
    // views 2 to 7.
    const unsigned int usedViews = views > 2 * side ? views - 2 * side : 0;
    const std::uint8_t rows = m_subdivision->getRows();
    const std::uint8_t cols = m_subdivision->getCols();
    std::atomic<unsigned int> next{0};
    std::atomic<bool> stopped{false};
    // Threads take columns 64 at a time from next, so no column is weighted twice.
    const unsigned int block = 64;

    // Columns are independent: each thread weights whole columns with a scratch matrix of its own.
    auto weighColumns = [&] {
        try {
            PixelSubdivisionMatrix scratch(rows, cols);
            std::vector<double> column(views);
            while (!stopped.load(std::memory_order_relaxed)) {
                // An interruption sets stopped, which ends every thread's loop and makes
                // computeWeights return an empty vector.
                if (statusController->isInterrupted()) {
                    stopped = true;
                    break;
                }
                const unsigned int first = next.fetch_add(block);
                if (first >= width)
                    break;
                const unsigned int last = std::min(width, first + block);
                for (unsigned int j = first; j < last; ++j) {
                    const Rectangle pixel = canvas.getPixelDimensions(window.getX() + j, 0);
                    double sum = 0.0;
                    for (std::uint16_t v = 0; v < views; ++v)
                        sum += column[v] = columnWeight(scratch, v, pixel, *m_curve);
                    // !(sum > 0) also catches NaN. A column that the shaped curve leaves without
                    // weight takes the identity curve's weights instead.
                    if (!(sum > 0)) {
                        sum = 0.0;
                        for (std::uint16_t v = 0; v < views; ++v)
                            sum += column[v] = columnWeight(scratch, v, pixel, identity);
                    }
                    if (!(sum > 0) && usedViews > 0) {
                        // Out of reach of every tent (one view left between the side images):
                        // the used views share the column.
                        sum = 0.0;
                        for (std::uint16_t v = 0; v < views; ++v)
                            sum += column[v] = v >= side && v < side + usedViews ? 1.0 : 0.0;
                    }
                    // Normalising makes each column add up to one; e.g. raw weights 0.2 and 0.6
                    // become 0.25 and 0.75. A column still without weight keeps its values
                    // unscaled.
                    for (std::uint16_t v = 0; v < views; ++v)
                        all[std::size_t(v) * width + j] = sum > 0 ? column[v] / sum : column[v];
                }
            }
        } catch (...) {
            stopped = true;
        }
    };
    // Uses about one thread per 8192 subpixel evaluations, at least one and at most
    // m_maxThreadCount; e.g. 1000 columns × 8 views × 4 subpixels = 32000 give 3 threads.
    const std::uint64_t work = std::uint64_t(width) * views * m_subdivision->getSize();
    const int threads = static_cast<int>(
        std::min<std::uint64_t>(m_maxThreadCount, std::max<std::uint64_t>(1, work / 8192)));
    // A failed run or a stop yields an empty vector, which interlace reads as an interruption or a
    // failure.
    if (!ParallelWork::run(unsigned(threads), weighColumns, &stopped) || stopped)
        return {};
    return all;
}

void Interlacer::sendStatus(const QString& message, const QString& description, unsigned int value,
                            Status::State state) {
    // The value is narrowed to unsigned char; every caller here passes a percentage from 0 to 100.
    statusController->setStatus(StatusBuilder::builder()
                                    ->setMessage(message)
                                    ->setDescription(description)
                                    ->setValue(static_cast<unsigned char>(value))
                                    ->setInterruptible(true)
                                    ->setState(state)
                                    ->build());
}

std::vector<double> Interlacer::columnWeights() {
    return computeWeights(m_data.provider->getNumberOfImages());
}

std::expected<void, QString> Interlacer::interlace() {
    Canvas& canvas = *m_data.canvas;
    const Window<unsigned int>& window = m_data.window;

    // The part of the window inside the canvas; nothing outside the window is touched.
    const unsigned int canvasWidth = canvas.getWidth();
    const unsigned int canvasHeight = canvas.getHeight();
    const unsigned int x = window.getX();
    const unsigned int y = window.getY();
    // A window that starts at or past the canvas edge writes nothing; e.g. a canvas 100 wide and a
    // window at x 80 that is 50 wide give a width of 20.
    const unsigned int width = x < canvasWidth ? std::min(window.getWidth(), canvasWidth - x) : 0;
    const unsigned int height = y < canvasHeight ? std::min(window.getHeight(), canvasHeight - y) : 0;
    const Window<unsigned int> region(x, y, width, height);
    const bool writes = width > 0 && height > 0;

    bool painted = false; // whether the region has been cleared by a pass
    auto blacken = [&] { canvas.setColor(region, Color()); };

    if (writes) {
        try {
            // Magick++'s modifyImage gives the canvas sole ownership of its image before any pixel
            // is edited.
            canvas.magick().modifyImage();
        } catch (const std::exception& e) {
            blacken();
            return std::unexpected(QString::fromUtf8(e.what()));
        }
    }

    // The tile layout is used only for the progress messages sent after the last pass.
    const TileLayout tiles = tileLayout(window.getHeight(), m_maxThreadCount);
    const std::uint16_t n = m_data.provider->getNumberOfImages();

    // Views decoded ahead, as many at once as the memory budget allows. Generated views cost
    // nothing to make: once the first shows that the provider's views hold no pixels, the rest
    // are made on this thread when needed.
    unsigned int capacity = 2;
    // The queue depth comes from view 0's cost, the canvas size, free memory and the thread count,
    // with 2 as the default. It also caps how many views one pass groups.
    if (writes && n > 0) {
        const ImageProvider::LoadCost cost = m_data.provider->getLoadCost(0);
        const std::uint64_t canvasBytes =
            std::uint64_t(canvasWidth) * canvasHeight * sizeof(MagickLib::PixelPacket);
        capacity = tavrimond::ViewQueue::viewsAtOnce(canvasBytes, cost.pixels, cost.whileLoading,
                                                  tavrimond::ViewQueue::availableMemory(),
                                                  static_cast<unsigned int>(m_maxThreadCount));
    }
    // When the region has nothing to write, no views are queued; the loop below then only loads
    // each view's weights into the matrix and reports progress.
    tavrimond::ViewQueue views(*m_data.provider, writes ? n : 0, capacity);

    auto interrupted = [&]() -> std::expected<void, QString> {
        views.drain();
        blacken();
        sendStatus(QObject::tr("Interrupted"), QString(), 0, Status::INTERRUPTED);
        return {};
    };
    if (statusController->isInterrupted())
        return interrupted();
    const std::vector<double> weights = computeWeights(n);
    // A size mismatch means computeWeights stopped early. It counts as an interruption when the
    // controller says so, and otherwise as a lack of memory.
    if (weights.size() != std::size_t(n) * window.getWidth()) {
        if (statusController->isInterrupted())
            return interrupted();
        views.drain();
        blacken();
        return std::unexpected(QObject::tr("Not enough memory to weight the views."));
    }

    // Each pass takes the next view, waiting for it, and those after it already decoded: one
    // pass over the canvas for all of them.
    for (unsigned int i = 1; i <= n;) {
        if (statusController->isInterrupted())
            return interrupted();

        std::vector<std::unique_ptr<Image>> group;
        InterlaceRunnable::Pass pass;
        do {
            const auto index = static_cast<std::uint16_t>(i - 1);
            sendStatus(QObject::tr("Processing image %1 of %2").arg(i).arg(n), QObject::tr("Interlacing"),
                       (i - 1) * 100 / n, Status::RUNNING);
            // After a reset, the matrix receives the current view's weights, up to the smaller of
            // the window width and the matrix count.
            m_data.weights->reset();
            for (unsigned int j = 0; j < window.getWidth() && j < m_data.weights->getCount(); ++j)
                m_data.weights->setWeight(j, weights[std::size_t(index) * window.getWidth() + j]);
            ++i;
            if (!writes)
                continue;

            tavrimond::ViewQueue::LoadedView loaded = views.take();
            // Only view 0 decides this, and only when it arrived, is non-null and stores no
            // pixels.
            if (index == 0 && loaded && *loaded && !(*loaded)->storesPixels())
                views.stopAhead();
            // A missing image or an empty one fails the whole run. The provider's reason is added
            // only when the queue returned one that is not empty.
            if (!loaded || !*loaded || (*loaded)->getWidth() == 0 || (*loaded)->getHeight() == 0) {
                views.drain();
                blacken();
                const QString name = m_data.provider->getImageName(index);
                if (!loaded && !loaded.error().isEmpty())
                    return std::unexpected(QObject::tr("Cannot read %1: %2.").arg(name, loaded.error()));
                return std::unexpected(QObject::tr("Cannot read %1.").arg(name));
            }
            std::unique_ptr<Image> view = std::move(*loaded);
            const unsigned int viewWidth = view->getWidth();
            const unsigned int viewHeight = view->getHeight();
            InterlaceRunnable::Source source;
            source.view = view.get();
            // Both ends are aligned; e.g. a window 101 rows high and a view 51 rows high give 0.5
            // view rows per window row.
            source.rowScale =
                window.getHeight() > 1 ? double(viewHeight - 1) / double(window.getHeight() - 1) : 0.0;
            const bool weighted =
                weightedColumns(weights.data() + std::size_t(index) * window.getWidth(), width, window.getWidth(),
                                viewWidth, static_cast<unsigned int>(group.size()), pass.columns);
            if (weighted) {
                pass.views.push_back(source);
                group.push_back(std::move(view));
            } else {
                // A view with no column above 0.001 goes back to the queue at once and never joins
                // the pass.
                views.giveBack(); // nothing to read from it
            }
        } while (writes && i <= n && group.size() < capacity && views.nextIsReady());
        if (!writes)
            continue;

        // Columns in offset order and, for one offset, in view order (the sort keeps it).
        std::stable_sort(pass.columns.begin(), pass.columns.end(),
                         [](const InterlaceRunnable::Column& a, const InterlaceRunnable::Column& b) {
                             return a.offset < b.offset;
                         });
        pass.canvas = &canvas;
        pass.x = x;
        pass.y = y;
        pass.width = width;
        pass.height = height;
        pass.windowY = y;
        // Only the first pass that actually runs clears the region; later passes add onto it.
        pass.clear = !painted;
        pass.controller = statusController.get();
        // Blocks small enough to keep every thread busy to the end of the pass.
        const unsigned int threads = static_cast<unsigned int>(m_maxThreadCount);
        // Blocks are about a sixteenth of each thread's share, between 1 and 64 rows; e.g. 2000
        // rows on 8 threads give 15-row blocks, 134 blocks and 8 runnables.
        pass.rowsPerBlock = std::clamp(height / (threads * 16), 1u, 64u);
        const unsigned int blocks = (height + pass.rowsPerBlock - 1) / pass.rowsPerBlock;
        const unsigned int runnables = std::min(threads, blocks);
        // A pass with no columns still runs when it must clear, so a window whose first views all
        // go unweighted still starts from black.
        if (!pass.columns.empty() || pass.clear) {
            // The runnables catch their own throws; one that escapes them still fails the pass.
            if (auto ran = ParallelWork::run(runnables, [&pass] { InterlaceRunnable(pass).run(); }); !ran)
                pass.fail(ran.error());
            painted = true;
        }
        const auto held = static_cast<unsigned int>(group.size());
        group.clear();
        // The group's images are freed first, then their slots are handed back so the queue can
        // decode further views.
        views.giveBack(held);
        if (pass.failed) {
            views.drain();
            blacken();
            return std::unexpected(pass.error);
        }
        // Pass failures are checked before interruptions, so a failure's reason wins when both
        // happened.
        if (pass.interrupted)
            return interrupted(); // stopped part way: as if seen before the next view
    }
    views.drain();
    // When no pass ran, the region is blackened anyway, so it never keeps old content.
    if (writes && !painted)
        blacken();

    // Tile progress is reported only after every pass has finished, with one message per tile.
    for (unsigned int k = 1; k <= tiles.count; ++k)
        sendStatus(QObject::tr("Processing tile %1 of %2").arg(k).arg(tiles.count), QObject::tr("Tiling"),
                   k * 100 / tiles.count, Status::RUNNING);
    return {};
}

} // namespace tavrimond

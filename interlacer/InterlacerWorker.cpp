// The interlacing job: checks, layout of margins and windows, windows, marks, stretch, write.
#include "interlacer/InterlacerWorker.h"

#include "common/MemoryPolicy.h"
#include "common/SaveFile.h"
#include "common/StatusBuilder.h"
#include "data/PrintLimits.h"
#include "interlacer/BandedPrintWriter.h"
#include "interlacer/Canvas.h"
#include "interlacer/DefaultInterlacerBuilder.h"
#include "interlacer/MemoryBudget.h"
#include "interlacer/PixelCacheView.h"
#include "interlacer/PrintRowComposer.h"
#include "interlacer/RegistrationInterlacerBuilder.h"
#include "interlacer/ViewFileReader.h"
#include "interlacer/ViewRowReader.h"

#include <QFile>
#include <QImageReader>
#include <QLocale>
#include <QThread>

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>

namespace tavrimond {

namespace {

// Formats with the fewest digits that still read back as the same double, so the logged parameters
// show values such as 0.0166667 rather than a fixed number of decimals.
QString number(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A length times a resolution as a pixel count, rounded half away from zero; sizes that are not
// numbers, negative or beyond 32 bits give 0, which the job refuses.
// A side in whole pixels (already rounded), or 0 when it is not a usable size.
unsigned int toPixels(double pixels) {
    // The negated comparison also catches NaN, which fails every comparison; infinity and anything
    // above 4294967295 (the largest 32-bit unsigned value) give 0 too. The cast then drops any
    // fraction.
    if (!(pixels >= 0) || pixels > 4294967295.0)
        return 0;
    return static_cast<unsigned int>(pixels);
}

// Rejects zero, negatives, NaN and both infinities, so a single test covers every unusable length
// or resolution in checkInputs.
bool positive(double value) {
    return std::isfinite(value) && value > 0;
}

// Size of an image file from its header, without decoding the pixels; the reason on failure.
std::expected<QSize, QString> readSize(const QString& path) {
    // Delegates to ViewFileReader, which reads the header only; checkInputs and run both use it
    // before any pixels are decoded.
    return tavrimond::ViewFileReader::readSize(path);
}

// GraphicsMagick's pixel memory held to a limit for the time of a job, its own limits restored
// after it.
class MagickMemoryLimit {
public:
    // The current limits are read in the initialiser list, before the body changes them, so the
    // destructor can put back exactly what it found.
    explicit MagickMemoryLimit(std::uint64_t bytes)
        : memory(MagickLib::GetMagickResourceLimit(MagickLib::MemoryResource)),
          map(MagickLib::GetMagickResourceLimit(MagickLib::MapResource)) {
        // Floors the limit at 64 MiB (64 << 20 bytes): a decoder budget of 10 MiB still allows 64
        // MiB.
        const auto limit = static_cast<MagickLib::magick_int64_t>(std::max<std::uint64_t>(bytes, 64 << 20));
        // Taking the minimum with the limit already in force means the guard only ever lowers a
        // limit. With a current limit of 32 MiB and a requested 64 MiB, 32 MiB stays.
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, std::min(limit, memory));
        MagickLib::SetMagickResourceLimit(MagickLib::MapResource, std::min(limit, map));
    }
    // Runs when run() returns by any path, including a thrown exception, so the process-wide
    // limits never stay lowered after the job.
    ~MagickMemoryLimit() {
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, memory);
        MagickLib::SetMagickResourceLimit(MagickLib::MapResource, map);
    }
    // Copying is disabled so that one object restores the limits exactly once.
    MagickMemoryLimit(const MagickMemoryLimit&) = delete;
    MagickMemoryLimit& operator=(const MagickMemoryLimit&) = delete;

private:
    MagickLib::magick_int64_t memory;
    MagickLib::magick_int64_t map;
};

} // namespace

// Every later step uses width, height and the margins in the frame where the lenses run top to
// bottom. For horizontal lenticules the print's sides and requested margins are swapped here,
// once, and the rest of the job does not swap them again.
InterlacerWorker::InterlacerWorker(const InterlacerWorkerPayload& payload)
    : QObject(nullptr),
      payload(payload),
      primaryStatusController(std::make_shared<StatusController>()),
      secondaryStatusController(std::make_shared<StatusController>()) {
    // The print in pixels as the validators and the command count it against the limits.
    const bool vertical = payload.lensOrientation() == 0;
    // The pixel size comes from PrintLimits so the job counts pixels as the limits do; an unusable
    // side becomes 0 through toPixels and checkInputs rejects it.
    const PrintLimits::PrintPixels pixels =
        PrintLimits::printPixels(payload.totalWidth(), payload.totalHeight(), payload.horizontalResolution(),
                                 payload.verticalResolution(), vertical);
    if (vertical) {
        width = toPixels(pixels.width);
        height = toPixels(pixels.height);
        marginWidth = payload.requestedMarginWidth();
        marginHeight = payload.requestedMarginHeight();
    } else {
        // Horizontal lenticules: the print is handled turned a quarter turn.
        width = toPixels(pixels.height);
        height = toPixels(pixels.width);
        marginWidth = payload.requestedMarginHeight();
        marginHeight = payload.requestedMarginWidth();
    }
}

// A null controller is ignored, so both channels keep the non-null controllers made in the
// constructor and isInterrupted can dereference them unchecked.
void InterlacerWorker::setPrimaryStatusController(std::shared_ptr<StatusController> controller) {
    if (controller)
        primaryStatusController = std::move(controller);
}

void InterlacerWorker::setSecondaryStatusController(std::shared_ptr<StatusController> controller) {
    if (controller)
        secondaryStatusController = std::move(controller);
}

// Worked example: width 3000, height 4000, canvasHeight 2000, margins 0.25 x 0.5 in at 600 x 600
// PPI. mx = 150 and my = round(2000 / 4000 x 0.5 x 600) = 150, giving {150, 150, 2700, 1700}.
InterlacerWorker::Margins InterlacerWorker::margins(unsigned int width, unsigned int height, unsigned int canvasHeight,
                                                    double marginWidth, double marginHeight,
                                                    double horizontalResolution, double verticalResolution) {
    Margins none{0, 0, width, canvasHeight};
    // Both margins zero, negative or NaN give the whole canvas as one window area with no margins.
    if (!(marginWidth > 0 || marginHeight > 0))
        return none;
    const double mx = std::round(marginWidth * horizontalResolution);
    // The strict test keeps at least one inner column. The negated comparison also throws out NaN,
    // so a bad left and right margin cancels the top and bottom one as well.
    if (!(mx >= 0) || !(2 * mx < width))
        return none;
    // The top and bottom margins are taken in print rows at the vertical resolution, then scaled
    // by canvasHeight / height. Once the canvas is stretched to height rows they keep their
    // physical size.
    const double my = std::round(double(canvasHeight) / height * marginHeight * verticalResolution);
    if (!(my >= 0) || !(2 * my < canvasHeight))
        return none;
    const auto x = static_cast<unsigned int>(mx);
    const auto y = static_cast<unsigned int>(my);
    return {x, y, width - 2 * x, canvasHeight - 2 * y};
}

// No pixel is lost to integer division. Example: an inner width of 10 in 3 columns gives edges 0,
// 3, 7 and 10, so the widths are 3, 4 and 3.
std::vector<Window<unsigned int>> InterlacerWorker::windows(const Margins& margins, unsigned int rows,
                                                            unsigned int cols) {
    std::vector<Window<unsigned int>> list;
    // Zero rows or columns give no windows; run then composes nothing and goes straight to the
    // marks and the write.
    if (rows == 0 || cols == 0)
        return list;
    auto edge = [](unsigned int j, unsigned int size, unsigned int count) {
        return static_cast<unsigned int>(std::round(double(j) * size / count));
    };
    list.reserve(std::size_t(rows) * cols);
    for (unsigned int i = 0; i < rows; ++i) {
        const unsigned int top = edge(i, margins.innerHeight, rows);
        const unsigned int bottom = edge(i + 1, margins.innerHeight, rows);
        for (unsigned int j = 0; j < cols; ++j) {
            const unsigned int left = edge(j, margins.innerWidth, cols);
            const unsigned int right = edge(j + 1, margins.innerWidth, cols);
            // The edges are measured inside the margins, so each window is offset by the left and
            // top margin.
            list.emplace_back(margins.x + left, margins.y + top, right - left, bottom - top);
        }
    }
    return list;
}

// Example: 24 views with 8 pixels per lens gives q = 3, so 3 subdivisions; 5 views with 8 pixels
// gives q = 0, so 1. Without auto-blend, or with no pixel count per lens, there is always a single
// subdivision.
std::uint8_t InterlacerWorker::subdivisions(bool autoBlend, qsizetype imageCount, unsigned int pixelsPerLens) {
    if (!autoBlend || pixelsPerLens == 0)
        return 1;
    const qsizetype q = imageCount / static_cast<qsizetype>(pixelsPerLens);
    if (q <= 1)
        return 1;
    // The clamp keeps the count within the uint8_t it is returned in; more than 255 views per
    // pixel are treated as 255.
    return static_cast<std::uint8_t>(std::min<qsizetype>(q, 255));
}

DefaultInterlacerBuilder::ObjectBuilder
InterlacerWorker::windowBuilder(const InterlacerWorkerPayload& payload, Canvas* canvas,
                                const Window<unsigned int>& window, const QStringList& files,
                                std::uint8_t subdivisions) {
    // Only fills the builder's fields; nothing is built or read until build() is called. The
    // builder keeps the address of `files`, not a copy.
    DefaultInterlacerBuilder::ObjectBuilder builder;
    builder.canvas = canvas;
    // Lens orientation 0 becomes verticalLenses 1; any other value is taken as horizontal.
    builder.verticalLenses = payload.lensOrientation() == 0 ? 1 : 0;
    builder.window = window;
    builder.files = &files;
    builder.cellSize = payload.cellSize();
    builder.lensSize = payload.lensSize();
    builder.transitionWeight = payload.transitionWeight();
    builder.transitionType = static_cast<TransitionCurve::Type>(payload.transitionType());
    builder.sideImagesToBlend = payload.sideImagesToBlend();
    builder.subdivisions = subdivisions;
    return builder;
}

// An interruption asked for on either channel stops the job.
bool InterlacerWorker::isInterrupted() const {
    return primaryStatusController->isInterrupted() || secondaryStatusController->isInterrupted();
}

// Sets only a message and a percentage; the state and the interruptible flag stay at the builder's
// defaults.
void InterlacerWorker::report(StatusController& channel, const QString& message, unsigned char value) {
    channel.setStatus(StatusBuilder::builder()->setValue(value)->setMessage(message)->build());
}

// Only the secondary channel receives the final INTERRUPTED state, and error() is not emitted,
// because an interrupted job is not a failure.
void InterlacerWorker::finishInterrupted() {
    secondaryStatusController->setStatus(
        StatusBuilder::builder()->setMessage(tr("Interrupted"))->setState(Status::INTERRUPTED)->build());
}

// The reason goes three ways: to the log, to the secondary channel as a FAILED status with the
// reason as its message, and to listeners of error().
void InterlacerWorker::finishFailed(const QString& message) {
    qCritical().noquote() << QStringLiteral("Interlacing failed:") << message;
    secondaryStatusController->setStatus(StatusBuilder::builder()
                                             ->setMessage(message)
                                             ->setDescription(tr("Interlacing failed"))
                                             ->setState(Status::FAILED)
                                             ->build());
    emit error(message);
}

// Whether run succeeds, fails, throws or is interrupted, start releases free memory and emits
// finished() exactly once, after any failure status.
void InterlacerWorker::start() {
    // Nothing may escape into the pool thread: every failure ends the job with its reason.
    std::expected<void, QString> result;
    try {
        result = run();
    } catch (const std::bad_alloc&) {
        // bad_alloc is caught before std::exception, which it derives from, so running out of
        // memory gets the budget's message and not the generic one.
        result = std::unexpected(MemoryBudget::outOfMemoryMessage());
    } catch (const std::exception& e) {
        result = std::unexpected(tr("Unexpected error: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        result = std::unexpected(tr("Unexpected error."));
    }
    if (!result)
        finishFailed(result.error());
    MemoryPolicy::releaseFreeMemory();
    emit finished();
}

// The checks run from the cheapest to the most costly, and the first failure is the only reason
// given. Every image header is read last, and only after the sizes and counts pass.
std::expected<void, QString> InterlacerWorker::checkInputs() const {
    const QStringList& files = payload.inputFiles();
    if (files.isEmpty())
        return std::unexpected(tr("There is no image to interlace."));
    struct Check {
        double value;
        const char* name;
    };
    // The names are only marked for translation here; tr() translates them when a message is
    // built.
    const Check checks[] = {
        {payload.cellSize(), QT_TR_NOOP("The optical pitch")},
        {payload.horizontalResolution(), QT_TR_NOOP("The horizontal resolution")},
        {payload.verticalResolution(), QT_TR_NOOP("The vertical resolution")},
        {payload.totalWidth(), QT_TR_NOOP("The print width")},
        {payload.totalHeight(), QT_TR_NOOP("The print height")},
    };
    for (const Check& check : checks) {
        if (!positive(check.value))
            return std::unexpected(tr("%1 must be a positive number.").arg(tr(check.name)));
    }
    // An absent mechanical pitch is accepted; one that is given must be positive.
    if (payload.lensSize() && !positive(*payload.lensSize()))
        return std::unexpected(tr("The mechanical pitch must be a positive number."));
    // Zero means toPixels found a side not a number, negative or beyond 32 bits.
    if (width == 0 || height == 0)
        return std::unexpected(tr("The print size in pixels is out of range: %1 x %2 inches at %3 x %4 PPI.")
                                   .arg(payload.totalWidth())
                                   .arg(payload.totalHeight())
                                   .arg(payload.horizontalResolution())
                                   .arg(payload.verticalResolution()));
    // Side images are left out on both sides; with twice as many as views none would be shown
    // and the print would come out black.
    if (2 * qsizetype(payload.sideImagesToBlend()) >= files.size())
        return std::unexpected(tr("Cannot blend %1 side images of a sequence of %2 images: no image would be left "
                                  "to show.")
                                   .arg(payload.sideImagesToBlend())
                                   .arg(files.size()));
    // Caps the number of views: more than 65535 files are refused before any header is read.
    if (files.size() > 65535)
        return std::unexpected(tr("Too many images: at most 65535 can be interlaced."));
    // Each header is read, so an unreadable or empty file stops the job before any window is
    // computed or any pixel is decoded.
    for (const QString& file : files) {
        const auto size = readSize(file);
        if (!size)
            return std::unexpected(tr("Cannot read image \"%1\": %2").arg(file, size.error()));
        if (size->isEmpty())
            return std::unexpected(tr("Image \"%1\" has no pixels.").arg(file));
    }
    return {};
}

// The steps run in this order: log the parameters, check the inputs, lay out the margins and
// windows, open each view, weight each window, add the marks, then plan and write the bands. Each
// step needs what the one before it made.
std::expected<void, QString> InterlacerWorker::run() {
    report(*primaryStatusController, tr("Interlacing multiple sequences"), 100);
    report(*secondaryStatusController, tr("Initialization"), 100);

    const QStringList& files = payload.inputFiles();
    const bool vertical = payload.lensOrientation() == 0;

    // The canvas is as high as the first view (turned for horizontal lenticules).
    int pictureHeight = -1;
    // When the first view's header cannot be read, the canvas falls back to the print's height;
    // checkInputs then rejects that file anyway.
    unsigned int canvasHeight = height;
    if (!files.isEmpty()) {
        if (const auto size = readSize(files.first())) {
            pictureHeight = size->height();
            // The canvas height is the first view's row count in the print's frame: its height for
            // vertical lenses, its width for turned views.
            const int rows = vertical ? size->height() : size->width();
            if (rows > 0)
                canvasHeight = static_cast<unsigned int>(rows);
        }
    }

    // Example: 600 PPI and a pitch of 1/60 in give ceil(10) = 10 pixels per lens.
    const double lensPixels = std::ceil(payload.horizontalResolution() * payload.cellSize());
    // The clamp to 4e9 keeps the cast inside unsigned int; a result that is not finite or positive
    // gives 0, which subdivisions turns into a single subdivision.
    const unsigned int pixelsPerLens =
        std::isfinite(lensPixels) && lensPixels > 0 ? static_cast<unsigned int>(std::min(lensPixels, 4e9)) : 0;
    const std::uint8_t subdivisionCount = subdivisions(payload.autoBlendEnabled(), files.size(), pixelsPerLens);

    // The parameters are logged before checkInputs, so a rejected job still leaves its settings in
    // the log.
    QString parameters = QStringLiteral("Interlacing image with parameters:\n");
    auto line = [&parameters](const QString& text) { parameters += QStringLiteral("  ") + text + QLatin1Char('\n'); };
    line(QStringLiteral("outputFile: \"%1\"").arg(payload.outputFile()));
    line(QStringLiteral("inputImages: %1").arg(files.size()));
    line(QStringLiteral("opticalPitch: %1 in,").arg(number(1 / payload.cellSize())));
    line(QStringLiteral("horizontalResolution: %1 PPI,").arg(number(payload.horizontalResolution())));
    line(QStringLiteral("verticalResolution: %1 PPI,").arg(number(payload.verticalResolution())));
    line(QStringLiteral("width: %1 pixels,").arg(width));
    line(QStringLiteral("height: %1 pixels,").arg(height));
    line(QStringLiteral("pictureHeight: %1 pixels,").arg(pictureHeight));
    line(QStringLiteral("lensOrientation: %1").arg(vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal")));
    line(QStringLiteral("stretchEnabled: %1,").arg(boolText(payload.stretchEnabled())));
    line(QStringLiteral("marginWidth: %1,").arg(number(marginWidth)));
    line(QStringLiteral("marginHeight: %1,").arg(number(marginHeight)));
    line(QStringLiteral("transitionWeight: %1,").arg(number(payload.transitionWeight())));
    line(QStringLiteral("transitionType: %1")
             .arg(payload.transitionType() == 1 ? QStringLiteral("linear") : QStringLiteral("smooth")));
    line(QStringLiteral("autoBlendEnabled: %1").arg(boolText(payload.autoBlendEnabled())));
    line(QStringLiteral("sideImagesToBlend: %1").arg(payload.sideImagesToBlend()));
    line(QStringLiteral("maxImagesPerLens: %1").arg(pixelsPerLens));
    line(QStringLiteral("subdivisions: %1").arg(subdivisionCount));
    qInfo().noquote() << parameters;

    // Validation comes before any canvas, reader or composer is made, so a rejected job allocates
    // nothing for pixels.
    if (auto checked = checkInputs(); !checked)
        return checked;

    const double hres = payload.horizontalResolution();
    const double vres = payload.verticalResolution();
    const Margins margin = margins(width, height, canvasHeight, marginWidth, marginHeight, hres, vres);
    const std::vector<Window<unsigned int>> windowList = windows(margin, payload.rows(), payload.cols());

    // The views as the print reads them, from their headers: turned for horizontal lenticules.
    std::vector<BandedPrintWriter::View> views;
    std::vector<PrintRowComposer::ViewSize> sizes;
    // Each view is opened once for its layout only; a file that the row reader cannot open ends
    // the job with its reason, even when its header read earlier.
    for (const QString& file : files) {
        BandedPrintWriter::View view;
        view.path = file;
        view.name = QStringLiteral("\"%1\"").arg(file);
        view.turned = !vertical;
        auto reader = ViewRowReader::open(file);
        if (!reader)
            return std::unexpected(tr("Cannot read %1: %2.").arg(view.name, reader.error()));
        view.layout = (*reader)->layout();
        // The size given to the composer is in the print's frame, so a turned view has its width
        // and height swapped.
        sizes.push_back(view.turned ? PrintRowComposer::ViewSize{view.layout.height, view.layout.width}
                                    : PrintRowComposer::ViewSize{view.layout.width, view.layout.height});
        views.push_back(std::move(view));
    }
    // The composer spans the canvas, not the print: width x canvasHeight. Stretching to the
    // print's height is left to the writer.
    PrintRowComposer composer(width, canvasHeight, sizes);

    // The windows' weights come from the lens geometry across the print, which a canvas one row
    // high carries as well as the whole one.
    Canvas geometry(width, 1, hres, vres);
    // A width other than the one asked for is how an allocation failure of the canvas shows.
    if (geometry.getWidth() != width)
        return std::unexpected(tr("Cannot allocate the print image of %1 x %2 pixels.").arg(width).arg(canvasHeight));
    const auto n = static_cast<unsigned int>(windowList.size());
    // k counts from 1 so the messages and percentages read naturally: window 1 of 4 reports 25,
    // window 4 reports 100.
    for (unsigned int k = 1; k <= n; ++k) {
        // An interruption breaks out of the loop without an error; the check after the loop turns
        // it into the INTERRUPTED status.
        if (isInterrupted())
            break;
        report(*primaryStatusController, tr("Interlacing sequence %1 of %2").arg(k).arg(n),
               static_cast<unsigned char>(std::lround(k * 100.0 / n)));
        std::unique_ptr<Interlacer> interlacer =
            windowBuilder(payload, &geometry, windowList[k - 1], files, subdivisionCount).build();
        interlacer->setStatusController(secondaryStatusController);
        // The weights come from the one-row geometry canvas; no view pixels are read in this step.
        const std::vector<double> weights = interlacer->columnWeights();
        if (isInterrupted())
            break;
        // One weight is expected per view per window column: 5 views on a window 400 columns wide
        // give 2000. A shorter vector is taken as a memory shortage.
        if (weights.size() != views.size() * std::size_t(windowList[k - 1].getWidth()))
            return std::unexpected(tr("Not enough memory to weight the views."));
        // Only posts progress, one status per view: with 4 views the values are 0, 25, 50 and 75.
        // The views themselves are read later, by the writer.
        for (unsigned int i = 1; i <= views.size(); ++i)
            secondaryStatusController->setStatus(StatusBuilder::builder()
                                                     ->setMessage(tr("Processing image %1 of %2").arg(i).arg(views.size()))
                                                     ->setDescription(tr("Interlacing"))
                                                     ->setValue(static_cast<unsigned char>((i - 1) * 100 / views.size()))
                                                     ->setInterruptible(true)
                                                     ->setState(Status::RUNNING)
                                                     ->build());
        // The composer keeps each window with its weights; rows are made from them only when the
        // writer asks.
        composer.addWindow(windowList[k - 1], weights);
    }

    // Returning success keeps start() from treating the interruption as a failure; the final
    // status has already been set.
    if (isInterrupted()) {
        finishInterrupted();
        return {};
    }
    report(*primaryStatusController, QStringLiteral("Final stage"), 100);

    // The test uses the requested margins in inches; when the pixel margins came out as none,
    // addRegistrationMarks returns early.
    if (marginWidth > 0 || marginHeight > 0) {
        report(*secondaryStatusController, tr("Adding registration marks"), 100);
        if (auto marked = addRegistrationMarks(composer, margin); !marked)
            return marked;
    }

    if (isInterrupted()) {
        finishInterrupted();
        return {};
    }
    // Stretched, the rows are written at the printer's height; unstretched, the rows written span
    // the print's height, so the file prints at its size.
    const bool stretch = payload.stretchEnabled() && canvasHeight != height;
    BandedPrintWriter::Settings settings;
    // Unstretched, the file keeps the canvas's row count.
    settings.height = stretch ? height : canvasHeight;
    // The print's height in the handled frame: its width when the views are turned.
    const double printHeight = vertical ? payload.totalHeight() : payload.totalWidth();
    // Unstretched, the vertical density makes canvasHeight rows span the print's height: 2000 rows
    // over 4 in give 500 PPI.
    settings.resolution = PngStream::Resolution{PngStream::perMetre(hres),
                                                PngStream::perMetre(stretch ? vres : canvasHeight / printHeight), 1};
    // A budget given through setMemoryBudget wins; otherwise the machine's is measured here, when
    // writing starts.
    settings.budget = budget > 0 ? budget : MemoryBudget::current();
    // At least one writing thread, whatever Qt reports.
    settings.threads = std::max(1, QThread::idealThreadCount());
    if (stretch)
        report(*secondaryStatusController, tr("Scaling image"), 0);
    report(*secondaryStatusController, tr("Writing image to disk"), 100);
    // The plan splits the print into bands that fit the budget; when none fits, its reason ends
    // the job.
    auto plan = PrintBandPlan::make(composer, views, settings);
    if (!plan)
        return std::unexpected(plan.error());
    qInfo().noquote() << QStringLiteral("Print planned in %1 band(s) within a memory budget of %2")
                             .arg(plan->bands.size())
                             .arg(MemoryBudget::describe(settings.budget));
    // GraphicsMagick, which decodes the files the row decoders leave to it, keeps its pixels
    // within the decoders' room and goes to disk beyond it.
    const MagickMemoryLimit limit(plan->decoderBytes);
    // The views and the plan move into the writer and are not used again in this method.
    BandedPrintWriter writer(composer, std::move(views), settings, std::move(*plan));

    // The bytes go to a temporary file beside the target, renamed over it only once complete
    // and synced, so that a failed or interrupted job leaves no partial file and an older file
    // intact.
    SaveFile file(payload.outputFile());
    if (auto opened = file.open(); !opened)
        return opened;
    // The writer gets a way to append bytes and a way to go back to the file's start, plus both
    // channels for its progress and interruption checks.
    auto written = writer.write([&file](const QByteArray& bytes) { return file.write(bytes); },
                                [&file] { return file.rewind(); },
                                {primaryStatusController.get(), secondaryStatusController.get()});
    // The statistics are kept even when the write fails or is interrupted.
    writerStatistics = writer.statistics();
    // Interruption is tested first, so a write cut short by an interruption ends as interrupted
    // rather than as failed; in both cases the file is not committed.
    if (!written || isInterrupted()) {
        if (isInterrupted()) {
            finishInterrupted();
            return {};
        }
        return written;
    }
    if (auto committed = file.commit(); !committed)
        return committed;
    // Written and renamed into place before any interruption was seen: the job is complete.
    qInfo().noquote() << QStringLiteral("Print written to \"%1\"").arg(payload.outputFile());
    // imageSaved is emitted only after the commit, so its path names a complete file.
    emit imageSaved(payload.outputFile());
    secondaryStatusController->setStatus(
        StatusBuilder::builder()->setMessage(tr("Process completed"))->setState(Status::COMPLETED)->build());
    return {};
}

std::expected<void, QString> InterlacerWorker::addRegistrationMarks(PrintRowComposer& composer,
                                                                    const Margins& margin) {
    // Every failure in this method carries the same prefix.
    const auto failed = [](const QString& reason) {
        return std::unexpected(tr("Cannot add the registration marks: %1").arg(reason));
    };
    // One row is enough: the marks vary only across the print, and each column's colour is
    // repeated down the margins.
    Canvas strip(width, 1, payload.horizontalResolution(), payload.verticalResolution());
    if (strip.getWidth() != width)
        return failed(tr("cannot allocate the strip"));
    RegistrationInterlacerBuilder::ObjectBuilder builder;
    builder.canvas = &strip;
    // The strip is interlaced from 101 images, with the lens pitch and the left and right margin
    // in inches.
    builder.count = 101;
    builder.cellSize = payload.cellSize();
    builder.marginWidth = marginWidth;
    if (auto done = builder.build()->interlace(); !done)
        return failed(done.error());
    // With no margins in pixels there is nowhere to put the marks, and this returns success
    // without touching the composer.
    if (margin.x == 0 && margin.y == 0)
        return {};

    // Every margin pixel takes the strip's colour of its column.
    PixelCacheView source(strip);
    // The first row of the strip, every column, read through GraphicsMagick's pixel cache; null
    // means the read failed.
    const MagickLib::PixelPacket* marks = source.read(0, 0, width, 1);
    if (marks == nullptr)
        return failed(source.error());
    std::vector<PrintRowComposer::Pixel> row(width);
    // Only red, green and blue are copied.
    for (unsigned int x = 0; x < width; ++x)
        row[x] = {marks[x].red, marks[x].green, marks[x].blue};
    // The composer receives the row and the margin sizes, and paints the margins from them.
    composer.setMarks(std::move(row), margin.x, margin.y);
    return {};
}

} // namespace tavrimond

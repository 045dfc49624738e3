// Pixel access, compositing, text, loading, scaling and the PNG write of the engine's images.
#include "interlacer/Image.h"

#include "common/SaveFile.h"
#include "common/StatusBuilder.h"
#include "interlacer/MagickProgress.h"
#include "interlacer/ParallelWork.h"
#include "interlacer/PixelCacheView.h"
#include "interlacer/PngStripWriter.h"
#include "interlacer/RowStretcher.h"
#include "interlacer/ViewFileReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace tavrimond {

namespace {

QString exceptionText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Each channel goes through toQuantum's clamp-and-truncate rule; 0.5 becomes 32767, anything above
// 1 becomes 65535.
Magick::Color toMagick(const Color& c) {
    return Magick::Color(Image::toQuantum(c.r), Image::toQuantum(c.g), Image::toQuantum(c.b));
}

// Looks first in the Resources directory beside the executable's directory, then in the
// executable's directory; without either file the font is named "helvetica".
QString defaultFont() {
    const QString dir = QCoreApplication::applicationDirPath();
    QString path = dir + QStringLiteral("/../Resources/default.ttf");
    if (!QFileInfo::exists(path))
        path = dir + QStringLiteral("/default.ttf");
    return QFileInfo::exists(path) ? path : QStringLiteral("helvetica");
}

// Every pixel of a fresh image black and opaque, bands of rows on all cores: touching gigabytes
// of new memory on one thread would cost seconds of page faults alone. False when GraphicsMagick
// cannot hand the pixels out, or a thread fails.
bool blackenInParallel(MagickLib::Image* raw) {
    const unsigned long width = raw->columns;
    const unsigned long height = raw->rows;
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    // The cache is opened here, on one thread, before the others write through views of it.
    const bool opened = MagickLib::SetImagePixelsEx(raw, 0, 0, width, 1, &exception) != nullptr &&
                        MagickLib::SyncImagePixelsEx(raw, &exception) == MagickPass;
    MagickLib::DestroyExceptionInfo(&exception);
    if (!opened)
        return false;
    // Threads claim bands of 64 rows from the shared counter, so each band goes to exactly one
    // thread. For 200 rows the bands start at 0, 64, 128 and 192, and the last one gets only 8
    // rows through the min below.
    const unsigned long band = 64;
    std::atomic<unsigned long> next{0};
    // Shared by all workers: once one sets it, the others stop at their next band.
    std::atomic<bool> failed{false};
    auto work = [&] {
        // Each worker opens and closes its own view of the cache opened above.
        MagickLib::ViewInfo* view = MagickLib::OpenCacheView(raw);
        if (view == nullptr) {
            failed = true;
            return;
        }
        MagickLib::ExceptionInfo e;
        MagickLib::GetExceptionInfo(&e);
        for (unsigned long y = next.fetch_add(band); y < height && !failed; y = next.fetch_add(band)) {
            const unsigned long rows = std::min(band, height - y);
            MagickLib::PixelPacket* p = MagickLib::SetCacheViewPixels(view, 0, long(y), width, rows, &e);
            if (p == nullptr) {
                failed = true;
                break;
            }
            // Black and opaque: every channel 0, opacity 0 (OpaqueOpacity).
            std::memset(static_cast<void*>(p), 0, sizeof(MagickLib::PixelPacket) * width * rows);
            if (MagickLib::SyncCacheViewPixels(view, &e) != MagickPass) {
                failed = true;
                break;
            }
        }
        MagickLib::DestroyExceptionInfo(&e);
        MagickLib::CloseCacheView(view);
    };
    // At least one thread even when Qt reports no ideal count.
    const auto ran = ParallelWork::run(unsigned(std::max(1, QThread::idealThreadCount())), work, &failed);
    if (!ran)
        qCritical().noquote() << ran.error();
    if (failed)
        return false;
    // As a uniform fill marks it: black is grey and black-and-white.
    raw->is_grayscale = MagickTrue;
    raw->is_monochrome = MagickTrue;
    return true;
}

// A DirectClass image of the given size, every pixel black and opaque; null when GraphicsMagick
// cannot allocate it (the reason goes to the log).
MagickLib::Image* allocateBlack(unsigned int width, unsigned int height) {
    // A default ImageInfo is cloned only to allocate the image and is freed at once.
    MagickLib::ImageInfo* info = MagickLib::CloneImageInfo(nullptr);
    MagickLib::Image* raw = MagickLib::AllocateImage(info);
    MagickLib::DestroyImageInfo(info);
    if (raw == nullptr)
        return nullptr;
    raw->columns = width;
    raw->rows = height;
    raw->storage_class = MagickLib::DirectClass;
    raw->background_color.red = 0;
    raw->background_color.green = 0;
    raw->background_color.blue = 0;
    // Opaque black is the colour the small-image fill below spreads over every pixel.
    raw->background_color.opacity = OpaqueOpacity;
    // Small images are filled the usual way; large ones on all cores.
    if (std::uint64_t(width) * height >= (std::uint64_t(1) << 22)) {
        if (blackenInParallel(raw))
            return raw;
        qCritical().noquote()
            << QStringLiteral("Error creating image of %1 x %2 pixels").arg(width).arg(height);
        MagickLib::DestroyImage(raw);
        return nullptr;
    }
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    if (MagickLib::SetImageEx(raw, OpaqueOpacity, &exception) != MagickPass) {
        qCritical().noquote()
            << QStringLiteral("Error creating image of %1 x %2 pixels").arg(width).arg(height) << "\n"
            << (exception.reason != nullptr ? QString::fromUtf8(exception.reason) : QString());
        MagickLib::DestroyExceptionInfo(&exception);
        MagickLib::DestroyImage(raw);
        return nullptr;
    }
    MagickLib::DestroyExceptionInfo(&exception);
    return raw;
}

} // namespace

// The static local is built once, on first use; C++ makes that first use safe from several
// threads.
const double* Image::channelTable() {
    // Division by 65535 for every quantum, computed once: a multiplication by the reciprocal
    // differs from it in the last bit for some quanta.
    static const std::array<double, 65536> table = [] {
        std::array<double, 65536> t{};
        for (unsigned int q = 0; q < t.size(); ++q)
            t[q] = static_cast<double>(q) / 65535.0;
        return t;
    }();
    return table.data();
}

QString Image::interruptedMessage() {
    return QObject::tr("Interrupted");
}

Image::Image() = default;

// A zero width or height leaves the wrapped image empty, but resolution, font and quality are set
// all the same. An allocation failure is recorded, not thrown, so the object still exists and
// reports hasFailed.
Image::Image(unsigned int width, unsigned int height, double xResolution, double yResolution) {
    try {
        if (width > 0 && height > 0) {
            if (MagickLib::Image* raw = allocateBlack(width, height))
                image = Magick::Image(raw);
            else
                recordFailure(
                    QStringLiteral("Error creating image of %1 x %2 pixels").arg(width).arg(height));
        }
        // Per-inch units, so getXResolution and getYResolution answer the values given here
        // unchanged.
        image.resolutionUnits(Magick::PixelsPerInchResolution);
        image.xResolution(xResolution);
        image.yResolution(yResolution);
        image.font(defaultFont().toStdString());
        image.quality(0);
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error creating image"), e);
    }
}

// 72 pixels per inch in both directions.
Image::Image(unsigned int width, unsigned int height) : Image(width, height, 72.0, 72.0) {}

Image::~Image() = default;

// The source is left with a fresh empty Magick image and no error, so it reports no failure after
// the move.
Image::Image(Image&& other) noexcept : image(other.image), error(std::move(other.error)) {
    other.image = Magick::Image();
    other.error.clear();
}

Image& Image::operator=(Image&& other) noexcept {
    // Guards a self-move, which would otherwise empty the image it just kept.
    if (this != &other) {
        image = other.image;
        other.image = Magick::Image();
        error = std::move(other.error);
        other.error.clear();
    }
    return *this;
}

// Every call logs; only the first reason is kept. Example: "Error filling image" with detail "no
// cache" is stored as "Error filling image: no cache", and with no detail as the first part alone.
void Image::recordFailure(const QString& what, const QString& detail) {
    qCritical().noquote() << what << "\n" << detail;
    if (error.isEmpty())
        error = detail.isEmpty() ? what : what + QStringLiteral(": ") + detail;
}

void Image::recordException(const QString& what, const std::exception& e) {
    // A Magick::Warning means the operation was done, so it is only logged and hasFailed stays
    // false.
    if (dynamic_cast<const Magick::Warning*>(&e) != nullptr) {
        qWarning().noquote() << what << "\n" << exceptionText(e);
        return;
    }
    recordFailure(what, exceptionText(e));
}

unsigned int Image::getWidth() const {
    return static_cast<unsigned int>(image.columns());
}

unsigned int Image::getHeight() const {
    return static_cast<unsigned int>(image.rows());
}

// An unreadable pixel, for example one outside the image, answers a default Color instead of
// failing the image.
Color Image::getColor(unsigned int x, unsigned int y) const {
    PixelCacheView view(*this);
    const MagickLib::PixelPacket* p = view.read(x, y, 1, 1);
    if (p == nullptr)
        return {};
    return {toChannel(p->red), toChannel(p->green), toChannel(p->blue)};
}

void Image::setColor(unsigned int x, unsigned int y, const Color& color) {
    // The bounds check lives here because fill does not clip.
    if (x >= getWidth() || y >= getHeight())
        return;
    fill(x, y, 1, 1, color);
}

void Image::setColor(const Color& color) {
    fill(0, 0, getWidth(), getHeight(), color);
}

void Image::setColor(const Window<unsigned int>& window, const Color& color) {
    try {
        // The fill colour and zero stroke width are set on the wrapped image's options; the pixels
        // themselves are written by fill below.
        image.fillColor(toMagick(color));
        image.strokeWidth(0.0);
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error filling image"), e);
    }
    // The rectangle from (x, y) to (x + width - 1, y + height - 1), clipped to the image.
    const unsigned int w = getWidth();
    const unsigned int h = getHeight();
    if (window.getX() >= w || window.getY() >= h)
        return;
    // Clipping example: in an image 100 pixels wide, a window at x 90 that is 20 wide is cut to
    // 10; a window starting at x 100 or beyond draws nothing.
    const unsigned int width = std::min(window.getWidth(), w - window.getX());
    const unsigned int height = std::min(window.getHeight(), h - window.getY());
    fill(window.getX(), window.getY(), width, height, color);
}

void Image::fill(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                 const Color& color) {
    if (width == 0 || height == 0)
        return;
    try {
        // Magick++ shares pixels between copies of an image, so modifyImage gives this one its own
        // pixels before they are edited in place.
        image.modifyImage();
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error filling image"), e);
        return;
    }
    const MagickLib::Quantum r = toQuantum(color.r);
    const MagickLib::Quantum g = toQuantum(color.g);
    const MagickLib::Quantum b = toQuantum(color.b);
    PixelCacheView view(*this);
    // Row by row, each row synced before the next; only red, green and blue are written, and
    // opacity stays as it was. The first failure stops the fill and is recorded.
    for (unsigned int row = y; row < y + height; ++row) {
        MagickLib::PixelPacket* p = view.edit(x, row, width, 1);
        if (p == nullptr) {
            recordFailure(QStringLiteral("Error filling image"), view.error());
            return;
        }
        for (unsigned int i = 0; i < width; ++i) {
            p[i].red = r;
            p[i].green = g;
            p[i].blue = b;
        }
        if (!view.sync()) {
            recordFailure(QStringLiteral("Error filling image"), view.error());
            return;
        }
    }
}

void Image::composite(const Image& source, unsigned int x, unsigned int y) {
    // Pixels made from a failed image are wrong too.
    if (source.hasFailed())
        recordFailure(QStringLiteral("Error compositing image"), source.getError());
    try {
        image.composite(source.image, static_cast<int>(x), static_cast<int>(y), Magick::InCompositeOp);
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error compositing image"), e);
    }
}

void Image::rotate(double degrees) {
    try {
        // For a quarter turn GraphicsMagick swaps width and height.
        image.rotate(degrees);
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error rotating image"), e);
    }
}

void Image::setFont(const QString& font) {
    try {
        // The font name goes to GraphicsMagick as UTF-8.
        image.font(font.toUtf8().toStdString());
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error setting font"), e);
    }
}

void Image::setFontSize(unsigned int size) {
    try {
        image.fontPointsize(size);
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error setting font size"), e);
    }
}

void Image::annotate(const QString& text, unsigned int x, unsigned int y, unsigned int width,
                     unsigned int height) {
    try {
        // The text is centred in the box, drawn with the current font, size, fill and stroke
        // settings.
        image.annotate(text.toUtf8().toStdString(),
                       Magick::Geometry(width, height, static_cast<ssize_t>(x), static_cast<ssize_t>(y)),
                       Magick::CenterGravity);
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error annotating image"), e);
    }
}

std::optional<Window<unsigned int>> Image::textBounds(const QString& text, unsigned int x, unsigned int y,
                                                      unsigned int width, unsigned int height) {
    // The text drawn in white on a black copy of this image, which keeps its font, size and
    // resolution: the same annotate call places the glyphs exactly where it places them here.
    const unsigned int right = std::min(getWidth(), x + width);
    const unsigned int bottom = std::min(getHeight(), y + height);
    if (x >= right || y >= bottom)
        return std::nullopt;
    Image mask;
    // Until setColor below, the mask shares this image's pixels; fill's modifyImage then gives the
    // mask its own pixels, so this image is not touched.
    mask.image = image;
    mask.setColor(Color());
    try {
        mask.image.strokeColor(Magick::Color());
        mask.image.strokeWidth(0);
        mask.image.fillColor(Magick::Color("white"));
        mask.image.annotate(text.toUtf8().toStdString(),
                            Magick::Geometry(width, height, static_cast<ssize_t>(x), static_cast<ssize_t>(y)),
                            Magick::CenterGravity);
    } catch (const std::exception& e) {
        mask.recordException(QStringLiteral("Error annotating image"), e);
    }
    // The bounds start inverted, so if no pixel is inked, inkLeft stays greater than inkRight.
    unsigned int inkLeft = right, inkRight = 0, inkTop = bottom, inkBottom = 0;
    PixelCacheView view(mask);
    for (unsigned int row = y; row < bottom && !mask.hasFailed(); ++row) {
        const MagickLib::PixelPacket* p = view.read(x, row, right - x, 1);
        if (p == nullptr) {
            mask.recordFailure(QStringLiteral("Error annotating image"), view.error());
            break;
        }
        for (unsigned int column = x; column < right; ++column) {
            // Any non-zero red counts as ink, so the softened edges of glyphs are included.
            if (p[column - x].red == 0)
                continue;
            inkLeft = std::min(inkLeft, column);
            inkRight = std::max(inkRight, column);
            inkTop = std::min(inkTop, row);
            inkBottom = std::max(inkBottom, row);
        }
    }
    if (mask.hasFailed()) {
        // A failure of the mask becomes this image's failure only if this image has none yet.
        if (!hasFailed())
            error = mask.getError();
        return std::nullopt;
    }
    if (inkLeft > inkRight)
        return std::nullopt;
    // The bounds are inclusive, hence the + 1: ink in columns 10 to 14 gives a width of 5.
    return Window<unsigned int>(inkLeft, inkTop, inkRight - inkLeft + 1, inkBottom - inkTop + 1);
}

void Image::annotateOnWhite(const QString& text, unsigned int x, unsigned int y, unsigned int width,
                            unsigned int height, double margin) {
    if (const auto ink = textBounds(text, x, y, width, height)) {
        // Whole pixels, at least `margin` of them, clipped to the box.
        const long grow = std::lround(std::ceil(std::max(0.0, margin)));
        // Example: ink at x 20 that is 30 wide, in a box at x 10 that is 50 wide, with a grow of
        // 2, gives a left edge of 18 and a right edge of 52, so the white rectangle is 34 wide.
        const long left = std::max(long(x), long(ink->getX()) - grow);
        const long top = std::max(long(y), long(ink->getY()) - grow);
        const long right = std::min(long(x) + long(width), long(ink->getX() + ink->getWidth()) + grow);
        const long bottom = std::min(long(y) + long(height), long(ink->getY() + ink->getHeight()) + grow);
        setColor(Window<unsigned int>(unsigned(left), unsigned(top), unsigned(right - left),
                                      unsigned(bottom - top)),
                 Color(1.0, 1.0, 1.0));
    }
    // The black text is drawn even when textBounds found no ink, so no white rectangle was laid
    // down.
    try {
        image.strokeColor(Magick::Color());
        image.strokeWidth(0);
        image.fillColor(Magick::Color("black"));
        image.annotate(text.toUtf8().toStdString(),
                       Magick::Geometry(width, height, static_cast<ssize_t>(x), static_cast<ssize_t>(y)),
                       Magick::CenterGravity);
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error annotating image"), e);
    }
}

void Image::setDepth(std::uint8_t depth) {
    try {
        image.depth(depth);
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error setting image depth"), e);
    }
}

void Image::setCompression(std::uint8_t quality) {
    try {
        image.quality(quality);
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error setting image quality"), e);
    }
}

void Image::setResolution(double x, double y) {
    try {
        image.xResolution(x);
        image.yResolution(y);
    } catch (const std::exception& e) {
        recordException(QStringLiteral("Error setting image resolution"), e);
    }
}

// Files may store their resolution per centimetre (PNG stores it per metre).
static double perInch(const Magick::Image& image, double value) {
    // Example: 118.11 pixels per centimetre is about 300 pixels per inch.
    return image.resolutionUnits() == Magick::PixelsPerCentimeterResolution ? value * 2.54 : value;
}

double Image::getXResolution() const {
    return perInch(image, image.xResolution());
}

double Image::getYResolution() const {
    return perInch(image, image.yResolution());
}

bool Image::load(const QString& path) {
    // The failure is logged with the file's path, which read leaves out of its reason.
    const auto result = read(path);
    if (!result)
        qCritical().noquote()
            << QStringLiteral("Error reading image file \"%1\": %2").arg(path, result.error());
    return result.has_value();
}

std::expected<void, QString> Image::read(const QString& path) {
    // The decoded file replaces the wrapped image.
    return tavrimond::ViewFileReader::decode(path, image);
}

bool Image::save(const QString& path, std::shared_ptr<StatusController> controller) {
    return write(path, std::move(controller)).has_value();
}

std::expected<void, QString> Image::write(const QString& path, std::shared_ptr<StatusController> controller) {
    // The pixels of an image whose making failed are not what the job asked for.
    if (hasFailed())
        return std::unexpected(error);
    // The bytes go to a temporary file beside the target, renamed over it only once complete
    // and synced, so that a failed or interrupted write leaves no partial file and an older file
    // intact.
    tavrimond::SaveFile file(path);
    bool interrupted = false;
    QString encodeError;
    std::expected<void, QString> saved = file.open();
    qint64 length = 0;
    // When opening the file fails, no encoding is attempted and `saved` carries the open error.
    if (saved && !image.matte()) {
        // Opaque images, the prints among them, are encoded in strips on all cores and written as
        // the strips are done.
        auto encoded = encodeStrips(controller, [&](const QByteArray& bytes) -> std::expected<void, QString> {
            // The sink returns the write's result, so a failed write stops the strip encoder;
            // `length` is how the empty-output check below knows whether any bytes went out.
            length += bytes.size();
            saved = file.write(bytes);
            return saved;
        });
        // With `saved` false, the reason is already the write error. Otherwise the encoder's
        // failure is either an interruption or an encoding error.
        if (!encoded && saved) {
            if (controller && controller->isInterrupted())
                interrupted = true;
            else
                encodeError = encoded.error();
        }
    } else if (saved) {
        Magick::Blob blob;
        MagickProgress progress(controller, QObject::tr("Saving image"));
        try {
            // Images with an alpha channel are encoded whole by GraphicsMagick into memory as
            // 8-bit PNG, then written in one piece.
            image.write(&blob, "PNG", 8);
        } catch (const std::exception& e) {
            encodeError = exceptionText(e);
        }
        interrupted = progress.wasInterrupted();
        if (blob.length() > 0 && encodeError.isEmpty() && !interrupted) {
            length = qint64(blob.length());
            saved = file.write(static_cast<const char*>(blob.data()), length);
        }
    }
    // Interruption is checked once more after encoding, so a cancel that arrives late still
    // discards the file.
    interrupted = interrupted || (controller && controller->isInterrupted());
    if (controller && !interrupted && encodeError.isEmpty() && saved) {
        controller->setStatus(StatusBuilder::builder()
                                  ->setMessage(QObject::tr("Saving image"))
                                  ->setValue(100)
                                  ->setIndeterminate(false)
                                  ->setInterruptible(true)
                                  ->setState(Status::RUNNING)
                                  ->build());
    }
    if (interrupted)
        return std::unexpected(interruptedMessage());
    // Output with no bytes counts as an encoding failure, with the reason "no data".
    if (saved && (!encodeError.isEmpty() || length == 0)) {
        if (encodeError.isEmpty())
            encodeError = QStringLiteral("no data");
        qCritical().noquote() << QStringLiteral("Error writing image to BLOB") << "\n" << encodeError;
        return std::unexpected(QObject::tr("Cannot encode the image: %1").arg(encodeError));
    }
    // The file replaces the target only here, after every byte has been written.
    if (saved)
        saved = file.commit();
    if (!saved)
        qCritical().noquote() << saved.error();
    return saved;
}

std::expected<void, QString> Image::encodeStrips(std::shared_ptr<StatusController> controller,
                                                 const PngStripWriter::Sink& sink) const {
    const unsigned int width = getWidth();
    const unsigned int height = getHeight();
    tavrimond::PngStripWriter writer(width, height,
                                     [this, width](unsigned int first, unsigned int count,
                                                   std::uint8_t* rgb) -> std::expected<void, QString> {
                                         // Each call opens its own view of the pixels, so calls
                                         // share no view state; they fill `count` rows starting at
                                         // `first`, at 3 bytes per pixel.
                                         PixelCacheView view(*this);
                                         for (unsigned int r = 0; r < count; ++r) {
                                             const MagickLib::PixelPacket* p =
                                                 view.read(0, first + r, width, 1);
                                             if (p == nullptr)
                                                 return std::unexpected(view.error());
                                             std::uint8_t* out = rgb + std::size_t(r) * width * 3;
                                             // The 16-bit quanta cut to 8 bits as GraphicsMagick cuts them.
                                             for (unsigned int x = 0; x < width; ++x) {
                                                 // 65535 becomes 255.
                                                 out[3 * x] = ScaleQuantumToChar(p[x].red);
                                                 out[3 * x + 1] = ScaleQuantumToChar(p[x].green);
                                                 out[3 * x + 2] = ScaleQuantumToChar(p[x].blue);
                                             }
                                         }
                                         return {};
                                     });
    writer.setStatusController(std::move(controller));
    if (const auto resolution = pngResolution())
        writer.setResolution(*resolution);
    return writer.encode(sink);
}

std::optional<PngStream::Resolution> Image::pngResolution() const {
    // pHYs as GraphicsMagick writes it: per metre for a known unit.
    const MagickLib::Image* raw = image.constImage();
    // A resolution that is zero, negative or NaN fails the `> 0` test and gives no pHYs chunk.
    if (raw == nullptr || !(raw->x_resolution > 0) || !(raw->y_resolution > 0))
        return std::nullopt;
    if (raw->units == MagickLib::PixelsPerInchResolution)
        return PngStream::Resolution{PngStream::perMetre(raw->x_resolution),
                                     PngStream::perMetre(raw->y_resolution), 1};
    if (raw->units == MagickLib::PixelsPerCentimeterResolution)
        return PngStream::Resolution{PngStream::perMetre(raw->x_resolution * 2.54),
                                     PngStream::perMetre(raw->y_resolution * 2.54), 1};
    // In PNG's pHYs chunk, unit 1 is the metre and unit 0 means unknown; an undefined unit keeps
    // the raw values rounded, so 72 and 72 give 72, 72 and 0.
    return PngStream::Resolution{std::uint32_t(std::lround(raw->x_resolution)),
                                 std::uint32_t(std::lround(raw->y_resolution)), 0};
}

void Image::scale(unsigned int width, unsigned int height, std::shared_ptr<StatusController> controller) {
    bool succeeded = false;
    MagickLib::Image* raw = const_cast<MagickLib::Image*>(image.constImage());
    // The row stretcher is used only when the width stays the same, the new height is positive and
    // different, the image has pixels and no alpha channel; every other case goes through
    // GraphicsMagick's scale.
    if (width == getWidth() && height != getHeight() && height > 0 && raw != nullptr && !image.matte()) {
        // Only the rows change, as when the print is stretched to the printer's height: bands of
        // rows on all cores.
        if (controller) {
            controller->setStatus(StatusBuilder::builder()
                                      ->setMessage(QObject::tr("Scaling image"))
                                      ->setValue(0)
                                      ->setIndeterminate(false)
                                      ->setInterruptible(true)
                                      ->setState(Status::RUNNING)
                                      ->build());
        }
        auto stretched = tavrimond::RowStretcher::stretch(raw, height, controller.get(),
                                                          std::max(1, QThread::idealThreadCount()));
        if (stretched) {
            // In place of the old pixels, keeping the image's options (font, quality).
            image.replaceImage(*stretched);
            succeeded = true;
        } else if (!controller || !controller->isInterrupted()) {
            // Recorded, so that the job fails with the reason instead of writing the unscaled pixels.
            recordFailure(QStringLiteral("Error scaling image"), stretched.error());
        }
    } else {
        MagickProgress progress(controller, QObject::tr("Scaling image"));
        try {
            Magick::Geometry geometry(width, height);
            // With `aspect` set, the result has exactly the requested size, without keeping the
            // aspect ratio.
            geometry.aspect(true);
            image.scale(geometry);
            // An interrupted scale counts as unsuccessful even when GraphicsMagick returned
            // normally.
            succeeded = !progress.wasInterrupted();
        } catch (const std::exception& e) {
            if (!progress.wasInterrupted())
                recordException(QStringLiteral("Error scaling image"), e);
        }
    }
    // The 100 percent status is sent only after a scale that succeeded.
    if (controller && succeeded) {
        controller->setStatus(StatusBuilder::builder()
                                  ->setMessage(QObject::tr("Scaling image"))
                                  ->setValue(100)
                                  ->setIndeterminate(false)
                                  ->setInterruptible(true)
                                  ->setState(Status::RUNNING)
                                  ->build());
    }
}

} // namespace tavrimond

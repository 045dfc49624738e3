// Raster image of the interlacing engine: one GraphicsMagick image (16-bit quanta) with colour
// access in doubles, compositing, scaling, text and PNG output with progress and cancellation.
// Generated views derive from it and override the four pixel accessors without storing pixels.
#pragma once

#include "common/StatusController.h"
#include "common/geometry/Window.h"
#include "interlacer/Color.h"
#include "interlacer/PngStripWriter.h"

#include <Magick++.h>

#include <QString>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace tavrimond {

class Image {
public:
    Image();
    Image(unsigned int width, unsigned int height, double xResolution, double yResolution);
    Image(unsigned int width, unsigned int height);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    // Moving hands the pixels over and leaves the source empty, so results can be returned by value.
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    virtual ~Image();

    virtual unsigned int getWidth() const;
    virtual unsigned int getHeight() const;
    virtual Color getColor(unsigned int x, unsigned int y) const;
    virtual void setColor(unsigned int x, unsigned int y, const Color& color);
    // False for generated images, whose colours come from getColor alone; the engine then reads
    // them pixel by pixel instead of row by row from the pixel cache.
    virtual bool storesPixels() const { return true; }

    void setColor(const Color& color);
    void setColor(const Window<unsigned int>& window, const Color& color);
    void composite(const Image& source, unsigned int x, unsigned int y);
    void rotate(double degrees);
    void setFont(const QString& font);
    void setFontSize(unsigned int size);
    void annotate(const QString& text, unsigned int x, unsigned int y, unsigned int width,
                  unsigned int height);
    // annotate in black on one white rectangle: the text's inked bounds grown by `margin` pixels
    // on every side, so that the text reads as one over dark and light pixels alike and nothing
    // behind it shows between its glyphs.
    void annotateOnWhite(const QString& text, unsigned int x, unsigned int y, unsigned int width,
                         unsigned int height, double margin);
    // The pixels that annotate would ink for the text in this box, with the image's font and
    // size; none when it inks nothing.
    std::optional<Window<unsigned int>> textBounds(const QString& text, unsigned int x, unsigned int y,
                                                   unsigned int width, unsigned int height);
    void setDepth(std::uint8_t depth);
    void setCompression(std::uint8_t quality);
    void setResolution(double x, double y);
    double getXResolution() const;
    double getYResolution() const;

    bool load(const QString& path);
    // load with the reason of a failure (without the file's name): only regular files are
    // read, and a file that its decoder reports truncated or corrupt fails.
    std::expected<void, QString> read(const QString& path);
    bool save(const QString& path, std::shared_ptr<StatusController> controller);
    // save with the reason of a failure; an interruption answers with interruptedMessage().
    std::expected<void, QString> write(const QString& path, std::shared_ptr<StatusController> controller);
    void scale(unsigned int width, unsigned int height, std::shared_ptr<StatusController> controller);

    // The first failure of an operation on this image since it was made (pixels that could not
    // be had, a library error), empty when there was none. The operations keep going after one,
    // as later ones only repeat it, but write() refuses to store an image that failed and
    // answers with this reason, so a job never presents wrong pixels as done.
    const QString& getError() const { return error; }
    bool hasFailed() const { return !error.isEmpty(); }
    // Records a failure met while working on this image (the first one is kept) and logs it.
    void recordFailure(const QString& what, const QString& detail = QString());

    // The wrapped GraphicsMagick image, for row access through a PixelCacheView.
    Magick::Image& magick() { return image; }
    const Magick::Image& magick() const { return image; }

    // Channel conversions of every pixel access: quantum / 65535, and the clamp-and-truncate rule.
    static double toChannel(std::uint16_t quantum) { return channelTable()[quantum]; }
    static std::uint16_t toQuantum(double channel) {
        if (channel > 1.0)
            return 65535;
        return channel > 0.0 ? static_cast<std::uint16_t>(channel * 65535.0) : std::uint16_t(0);
    }
    static const double* channelTable();
    static QString interruptedMessage();

private:
    // The pHYs chunk GraphicsMagick would write for the image's resolution, none without one.
    std::optional<PngStream::Resolution> pngResolution() const;
    // The PNG file of an opaque image, 8-bit RGB with its resolution, encoded on all cores and
    // handed to the sink in order.
    std::expected<void, QString> encodeStrips(std::shared_ptr<StatusController> controller,
                                              const PngStripWriter::Sink& sink) const;
    void fill(unsigned int x, unsigned int y, unsigned int width, unsigned int height, const Color& color);
    // A library exception: warnings (the operation was done) are logged, errors recorded.
    void recordException(const QString& what, const std::exception& e);

    Magick::Image image;
    QString error;
};

} // namespace tavrimond

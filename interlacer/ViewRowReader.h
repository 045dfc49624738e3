// Reads a view file row by row, top to bottom, so that a job holds the rows it needs and not a
// whole decoded image beside them. JPEG and PNG files are decoded by libjpeg and libpng with the
// settings GraphicsMagick uses, to the same pixels; other files, and any file they cannot read
// cleanly, are decoded whole by ViewFileReader, whose messages a failure carries.
#pragma once

#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>

namespace tavrimond {

class ViewRowReader {
public:
    // One way of decoding a file.
    class Decoder {
    public:
        virtual ~Decoder() = default;
        virtual unsigned int width() const = 0;
        virtual unsigned int height() const = 0;
        // 3 for 8-bit RGB, 6 for 16-bit RGB in the machine's byte order.
        virtual unsigned int bytesPerPixel() const = 0;
        // The next row into `out`, or past it when `out` is null.
        virtual std::expected<void, QString> read(std::uint8_t* out) = 0;
        // Bytes the decoder holds while it works.
        virtual std::uint64_t workingBytes() const = 0;
    };

    // What a file holds, from its header, and what reading it costs.
    struct Layout {
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int bytesPerPixel = 0;
        std::uint64_t workingBytes = 0;  // while it is read, beside the rows handed out
        std::uint64_t fallbackBytes = 0; // when a streamed file must be decoded whole after all
        bool streamed = false;           // decoded row by row (else whole, by GraphicsMagick)
    };

    // Opens the file and reads its header; the reason, as ViewFileReader words it, on failure.
    static std::expected<std::unique_ptr<ViewRowReader>, QString> open(const QString& path);

    const Layout& layout() const { return m_layout; }
    unsigned int nextRow() const { return row; }

    // The next row into `out` (width x bytesPerPixel bytes), or past it when `out` is null.
    std::expected<void, QString> read(std::uint8_t* out);

    // Asked before a streamed file is decoded whole after all, with the bytes that takes beyond
    // the row decoder's working bytes; a refusal's reason fails the read. Without a gate the
    // fall-back always goes ahead.
    using FallbackGate = std::function<std::expected<void, QString>(std::uint64_t extraBytes)>;
    void setFallbackGate(FallbackGate gate) { fallbackGate = std::move(gate); }
    // Whether the file, streamed at first, was decoded whole after its row decoder gave up.
    bool decodedWhole() const { return wholeAfterAll; }

    ~ViewRowReader();

private:
    ViewRowReader(QString path, std::unique_ptr<Decoder> decoder);
    // After a failure of the row decoder: the file decoded whole by GraphicsMagick and the row
    // read from it, or GraphicsMagick's reason.
    std::expected<void, QString> fallBack(const QString& reason, std::uint8_t* out);

    QString path;
    std::unique_ptr<Decoder> decoder;
    Layout m_layout;
    unsigned int row = 0;
    bool fallen = false;
    bool wholeAfterAll = false;
    FallbackGate fallbackGate;
};

} // namespace tavrimond

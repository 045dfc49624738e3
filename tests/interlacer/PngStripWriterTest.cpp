// The PNG written in strips on several threads: libpng, GraphicsMagick and Qt all read back its
// pixels and resolution, the zlib stream holds together across the strip joins with the right
// checksum, and an image saved through it has the pixels GraphicsMagick's own writer gives.
#include "interlacer/Canvas.h"
#include "interlacer/PngStripWriter.h"

#include <Magick++.h>
#include <png.h>
#include <zlib.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

using namespace tavrimond;

using tavrimond::PngStripWriter;

namespace {

// One reader's view of a file: its size, its pixels as tightly packed 8-bit RGB rows, and its
// resolution in pixels per metre so that all readers can be compared directly.
struct Decoded {
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<std::uint8_t> rgb;
    double xPerMetre = 0;
    double yPerMetre = 0;
};

// Reads the four bytes at p as one unsigned big-endian number, the order PNG uses for chunk
// lengths and CRCs; the bytes are taken as unsigned so that a byte above 127 is not sign-extended
// into the higher bits.
std::uint32_t bigEndian(const char* p) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(p);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

// The file taken apart by hand: every chunk's CRC right, the IDAT chunks joined into one zlib
// stream that inflates to exactly the filtered rows and ends there with a matching checksum.
std::expected<void, std::string> checkStream(const QByteArray& file, unsigned int width, unsigned int height) {
    // Without the eight-byte signature the chunk walk below would start at the wrong place.
    if (!file.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return std::unexpected("no PNG signature");
    QByteArray stream;
    bool ended = false;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it takes 12
    // bytes more than its length; a 100-byte IDAT, for example, moves at on by 112.
    for (qsizetype at = 8; at < file.size();) {
        // Both bounds checks come before any read, so that a cut or lying length reports an error
        // instead of reading past the buffer.
        if (at + 12 > file.size())
            return std::unexpected("chunk cut short");
        const std::uint32_t length = bigEndian(file.constData() + at);
        if (at + 12 + qsizetype(length) > file.size())
            return std::unexpected("chunk data cut short");
        const QByteArray type = file.mid(at + 4, 4);
        // The CRC covers the type and the data but not the length, hence the start at at + 4 and
        // the 4 + length bytes.
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(file.constData() + at + 4), 4 + length);
        if (crc != bigEndian(file.constData() + at + 8 + length))
            return std::unexpected("wrong CRC in " + type.toStdString());
        // The IDAT payloads are concatenated in file order, so a writer that splits the stream
        // anywhere, even inside a deflate block, still passes as long as the joined bytes form one
        // stream.
        if (type == "IDAT")
            stream += file.mid(at + 8, length);
        // Overwritten by every chunk, so it ends up true only when IEND is the very last chunk.
        ended = type == "IEND";
        at += 12 + length;
    }
    if (!ended)
        return std::unexpected("no IEND");
    // Every row inflates to one filter-type byte plus three bytes per pixel; for 64 × 40 that is
    // 40 × 193 = 7720 bytes.
    const std::size_t expected = std::size_t(height) * (3 * std::size_t(width) + 1);
    // The spare byte lets a stream that inflates to exactly one byte too many still reach its end,
    // so the size check below names it instead of a bare status.
    std::vector<std::uint8_t> out(expected + 1);
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // One call with Z_FINISH and the whole input: it can only return Z_STREAM_END if the stream is
    // complete and its Adler-32 checksum matches the inflated bytes.
    const int status = inflate(&z, Z_FINISH);
    // The message is copied before inflateEnd, which frees the stream's state.
    const std::string message = z.msg ? z.msg : "";
    const std::size_t produced = out.size() - z.avail_out;
    const uInt left = z.avail_in;
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        return std::unexpected("zlib stream does not end well: " + std::to_string(status) + " " + message);
    // Input left over after the stream's end means the joined IDATs carry bytes that are not part
    // of the zlib stream.
    if (left != 0)
        return std::unexpected("bytes after the end of the zlib stream");
    if (produced != expected)
        return std::unexpected("inflated to " + std::to_string(produced) + " bytes instead of " +
                               std::to_string(expected));
    return {};
}

std::expected<Decoded, std::string> readWithLibpng(const QByteArray& file) {
    struct Source {
        const QByteArray* bytes;
        qsizetype at = 0;
    } source{&file};
    // A libpng error longjmps back to the setjmp below; the cleanup there releases both
    // structures.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Decoded d;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::unexpected("libpng refused the file");
    }
    // libpng pulls the file through this callback; asking for more bytes than remain raises a
    // libpng error and so ends at the setjmp branch rather than reading out of bounds.
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        if (s->at + qsizetype(n) > s->bytes->size())
            png_error(p, "read past the end");
        std::memcpy(out, s->bytes->constData() + s->at, n);
        s->at += qsizetype(n);
    });
    // Faults libpng would only warn about (such as a wrong zlib checksum) count as failures.
    png_set_benign_errors(png, 0);
    png_read_info(png, info);
    // Only 8-bit RGB is accepted, so that the rows below can be read without any libpng
    // transformation and compared byte for byte.
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::unexpected("not 8-bit RGB");
    }
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    png_uint_32 rx = 0, ry = 0;
    int unit = 0;
    // The resolution is taken only when given per metre; otherwise both stay 0.
    if (png_get_pHYs(png, info, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER) {
        d.xPerMetre = rx;
        d.yPerMetre = ry;
    }
    // Each row pointer aims into d.rgb, so png_read_image writes the pixels straight into their
    // packed place.
    d.rgb.resize(std::size_t(d.width) * d.height * 3);
    for (unsigned int y = 0; y < d.height; ++y)
        rows.push_back(d.rgb.data() + std::size_t(y) * d.width * 3);
    png_read_image(png, rows.data());
    // Reading up to the end also checks the chunks after the image data, so a fault there fails
    // here too.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return d;
}

std::expected<Decoded, std::string> readWithMagick(const QByteArray& file) {
    try {
        Magick::Image image;
        image.read(Magick::Blob(file.constData(), std::size_t(file.size())));
        Decoded d;
        d.width = unsigned(image.columns());
        d.height = unsigned(image.rows());
        d.rgb.resize(std::size_t(d.width) * d.height * 3);
        image.write(0, 0, d.width, d.height, "RGB", Magick::CharPixel, d.rgb.data());
        // GraphicsMagick reports its resolution per centimetre or per inch; with the factor 1 /
        // 0.0254, 300 per inch becomes about 11811 per metre.
        const double scale = image.resolutionUnits() == Magick::PixelsPerCentimeterResolution ? 100 : 1 / 0.0254;
        d.xPerMetre = image.xResolution() * scale;
        d.yPerMetre = image.yResolution() * scale;
        return d;
    } catch (const std::exception& e) {
        return std::unexpected(std::string("GraphicsMagick: ") + e.what());
    }
}

std::expected<Decoded, std::string> readWithQt(const QByteArray& file) {
    QImage image;
    if (!image.loadFromData(file, "PNG"))
        return std::unexpected("Qt cannot read the file");
    // After conversion each pixel is three bytes, but a scan line can be longer than 3 × width
    // because Qt pads lines, so the loop below copies only the pixel bytes of each line.
    image = image.convertToFormat(QImage::Format_RGB888);
    Decoded d;
    d.width = unsigned(image.width());
    d.height = unsigned(image.height());
    for (int y = 0; y < image.height(); ++y)
        d.rgb.insert(d.rgb.end(), image.constScanLine(y), image.constScanLine(y) + 3 * image.width());
    d.xPerMetre = image.dotsPerMeterX();
    d.yPerMetre = image.dotsPerMeterY();
    return d;
}

// What every reader must agree on; the reason of the first disagreement otherwise.
std::expected<void, std::string> readsBack(const QByteArray& file, unsigned int width, unsigned int height,
                                           const std::vector<std::uint8_t>& rgb, double xPerMetre, double yPerMetre) {
    // The stream is checked first, so that a damaged stream is reported as such even when a reader
    // would accept it.
    if (auto stream = checkStream(file, width, height); !stream)
        return stream;
    struct Reader {
        const char* name;
        std::expected<Decoded, std::string> (*read)(const QByteArray&);
    };
    for (const Reader& reader : {Reader{"libpng", readWithLibpng}, Reader{"GraphicsMagick", readWithMagick},
                                 Reader{"Qt", readWithQt}}) {
        const auto d = reader.read(file);
        if (!d)
            return std::unexpected(std::string(reader.name) + ": " + d.error());
        if (d->width != width || d->height != height)
            return std::unexpected(std::string(reader.name) + ": wrong size");
        if (d->rgb != rgb)
            return std::unexpected(std::string(reader.name) + ": other pixels");
        // Half a pixel per metre of slack absorbs the rounding from converting the readers'
        // per-inch or per-centimetre values back to metres.
        if (std::abs(d->xPerMetre - xPerMetre) > 0.5 || std::abs(d->yPerMetre - yPerMetre) > 0.5)
            return std::unexpected(std::string(reader.name) + ": other resolution");
    }
    return {};
}

// Smooth areas, edges and noise, so that every row filter gets chosen somewhere.
std::vector<std::uint8_t> testPixels(unsigned int width, unsigned int height) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    std::uint32_t seed = 12345;
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x) {
            // One linear congruential step per pixel; with the fixed seed every run produces the
            // same image.
            seed = seed * 1664525u + 1013904223u;
            std::uint8_t* p = rgb.data() + (std::size_t(y) * width + x) * 3;
            // Diagonal bands of 17 × 13 pixel cells cycle through four kinds: noisy red in band 0,
            // flat green in band 1, low-amplitude noise in blue in band 2, and in band 3 only the
            // smooth ramps. For x = 20, y = 0 the band is (1 + 0) % 4 = 1.
            const unsigned int band = (x / 17 + y / 13) % 4;
            p[0] = std::uint8_t(band == 0 ? seed >> 24 : x * 3 + y);
            p[1] = std::uint8_t(band == 1 ? 200 : (x ^ y));
            p[2] = std::uint8_t(band == 2 ? (seed >> 16) & 7 : y * 5);
        }
    return rgb;
}

QByteArray joined(const std::vector<QByteArray>& pieces) {
    QByteArray all;
    for (const QByteArray& p : pieces)
        all += p;
    return all;
}

// The source callback copies `count` rows starting at row `first` from the packed buffer, so each
// strip asks only for its own rows.
QByteArray encode(const std::vector<std::uint8_t>& rgb, unsigned int width, unsigned int height,
                  unsigned int stripHeight, int threads, PngStripWriter::Resolution resolution) {
    PngStripWriter writer(width, height,
                          [&](unsigned int first, unsigned int count, std::uint8_t* out) -> std::expected<void, QString> {
                              std::memcpy(out, rgb.data() + std::size_t(first) * width * 3,
                                          std::size_t(count) * width * 3);
                              return {};
                          });
    writer.setStripHeight(stripHeight);
    writer.setThreadCount(threads);
    writer.setResolution(resolution);
    auto pieces = writer.encode();
    // A failed encode is reported here and yields an empty array, which the stream check then
    // refuses for lacking a signature.
    EXPECT_TRUE(pieces.has_value()) << (pieces ? "" : pieces.error().toStdString());
    return pieces ? joined(*pieces) : QByteArray();
}

struct StripCase {
    const char* name;
    unsigned int width;
    unsigned int height;
    // With stripHeight 0 the test leaves the strip height to the writer.
    unsigned int stripHeight; // 0: the writer's own choice
    int threads;
};

std::ostream& operator<<(std::ostream& os, const StripCase& c) { return os << c.name; }

// RowsLongerThanTheDeflateWindow has rows of 12000 × 3 + 1 = 36001 bytes, longer than deflate's 32
// KiB window, so back references cannot span a whole row.
const StripCase stripCases[] = {
    {"OnePixel", 1, 1, 0, 1},
    {"OneRowPerStrip", 37, 23, 1, 4},
    {"UnevenLastStrip", 301, 97, 8, 3},
    {"RowsLongerThanTheDeflateWindow", 12000, 9, 2, 4},
    {"WritersOwnStrips", 640, 480, 0, 8},
    {"OneThreadManyStrips", 200, 50, 7, 1},
};

class PngStripWriterTest : public ::testing::TestWithParam<StripCase> {
protected:
    // GraphicsMagick is initialised before any test of the suite reads a file through it.
    void SetUp() override { Magick::InitializeMagick(nullptr); }
};

TEST_P(PngStripWriterTest, EveryReaderGetsThePixelsAndResolutionBack) {
    const StripCase& c = GetParam();
    const auto rgb = testPixels(c.width, c.height);
    // The readers are later checked against resolution.x and resolution.y as pixels per metre.
    const PngStripWriter::Resolution resolution{PngStripWriter::perMetre(720), PngStripWriter::perMetre(300), 1};
    const QByteArray file = encode(rgb, c.width, c.height, c.stripHeight, c.threads, resolution);
    const auto verdict = readsBack(file, c.width, c.height, rgb, resolution.x, resolution.y);
    EXPECT_TRUE(verdict.has_value()) << verdict.error();
}

INSTANTIATE_TEST_SUITE_P(Strips, PngStripWriterTest, ::testing::ValuesIn(stripCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Handed on as the strips are done, the file's bytes are those encode() returns whole; a sink
// that fails ends the encoding with its reason, and nothing is handed on after it.
TEST(PngStripSinkTest, BytesHandedOnInOrderAndAFailingSinkStopsTheEncoding) {
    const unsigned int width = 120, height = 90;
    const auto rgb = testPixels(width, height);
    // Builds a fresh writer on each call with the same settings as the whole-file encode below, so
    // the two runs can be compared byte for byte.
    auto writer = [&] {
        PngStripWriter w(width, height, [&](unsigned int first, unsigned int count, std::uint8_t* out) -> std::expected<void, QString> {
            std::memcpy(out, rgb.data() + std::size_t(first) * width * 3, std::size_t(count) * width * 3);
            return {};
        });
        w.setStripHeight(4);
        w.setThreadCount(4);
        w.setResolution({});
        return w;
    };
    const QByteArray whole = encode(rgb, width, height, 4, 4, {});
    QByteArray handed;
    // The sink appends in the order it is called; equality with the whole file shows that the
    // pieces arrive in file order and leave nothing out.
    ASSERT_TRUE(writer().encode([&](const QByteArray& bytes) -> std::expected<void, QString> {
        handed += bytes;
        return {};
    }));
    EXPECT_EQ(handed, whole);

    int calls = 0;
    // With 90 rows in strips of 4 there are more than three hand-ons, so a count of exactly 3
    // afterwards shows that the sink was not called again after its failure.
    const auto failed = writer().encode([&](const QByteArray&) -> std::expected<void, QString> {
        if (++calls == 3)
            return std::unexpected(QStringLiteral("disk full"));
        return {};
    });
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), QStringLiteral("disk full"));
    EXPECT_EQ(calls, 3);
}

// A throw on any of the threads, the threads that fill and deflate the strips or the one that
// hands them on, ends the encoding: a failure with its reason, or the exception passed to the
// caller once the threads are joined, never the end of the program.
TEST(PngStripSinkTest, AThrowOnAnyThreadEndsTheEncodingInsteadOfTheProgram) {
    const unsigned int width = 120, height = 90;
    const auto rgb = testPixels(width, height);
    struct Case {
        const char* name;
        int throwingRow; // the strip from this row throws while it is filled; -1 for none
        bool outOfMemory;
        int throwingHandOn; // the sink throws on this call; 0 for none
    };
    // Row 40 lies in the strip of rows 40 to 43 and row 0 in the first strip, so one case fails
    // mid-image and one at the start; the sink cases throw on the third and on the first call.
    const Case cases[] = {
        {"source, out of memory", 40, true, 0},
        {"source, other", 0, false, 0},
        {"sink, out of memory", -1, true, 3},
        {"sink, other", -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fail = [&] {
            if (c.outOfMemory)
                throw std::bad_alloc();
            throw std::runtime_error("the pixels went astray");
        };
        PngStripWriter writer(
            width, height,
            [&](unsigned int first, unsigned int count, std::uint8_t* out) -> std::expected<void, QString> {
                if (c.throwingRow >= 0 && unsigned(c.throwingRow) >= first &&
                    unsigned(c.throwingRow) < first + count)
                    fail();
                std::memcpy(out, rgb.data() + std::size_t(first) * width * 3, std::size_t(count) * width * 3);
                return {};
            });
        writer.setStripHeight(4);
        writer.setThreadCount(4);
        int calls = 0;
        const auto sink = [&](const QByteArray&) -> std::expected<void, QString> {
            if (++calls == c.throwingHandOn)
                fail();
            return {};
        };
        // A throw from the sink reaches the caller as the same exception type, while a throw from
        // the source comes back as a failure below.
        if (c.throwingHandOn > 0) {
            if (c.outOfMemory)
                EXPECT_THROW((void)writer.encode(sink), std::bad_alloc);
            else
                EXPECT_THROW((void)writer.encode(sink), std::runtime_error);
            continue;
        }
        const auto result = writer.encode(sink);
        ASSERT_FALSE(result.has_value());
        EXPECT_FALSE(result.error().isEmpty());
        // For out of memory only a non-empty reason is required; any other throw must carry its
        // message into the reason.
        if (!c.outOfMemory)
            EXPECT_TRUE(result.error().contains("the pixels went astray")) << result.error().toStdString();
    }
}

// The checks above would see a writer that joins strips badly or sums them wrongly.
struct Damage {
    const char* name;
    // Changes the payload of the IDAT chunk `index` (of `count`); the chunk's length and CRC are
    // made right again afterwards, so that only the zlib stream is at fault.
    void (*apply)(QByteArray& data, int index, int count);
};

std::ostream& operator<<(std::ostream& os, const Damage& d) { return os << d.name; }

// Each damage leaves the chunk structure valid, so only the zlib checks and the readers can notice
// it.
const Damage damages[] = {
    // A strip that does not end on the empty stored block of a sync flush.
    {"StripJoinCutShort", [](QByteArray& d, int index, int) { if (index == 0) d.chop(4); }},
    // A whole strip missing from the join.
    {"StripLeftOut", [](QByteArray& d, int index, int) { if (index == 1) d.clear(); }},
    // The stream's checksum of one strip alone, not combined over all of them.
    {"ChecksumNotCombined", [](QByteArray& d, int index, int count) { if (index == count - 1) d[d.size() - 1] = char(d[d.size() - 1] ^ 0x5a); }},
};

class PngStripDamageTest : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override { Magick::InitializeMagick(nullptr); }
};

TEST_P(PngStripDamageTest, DamagedStreamIsRefused) {
    const unsigned int width = 64, height = 40;
    const auto rgb = testPixels(width, height);
    const PngStripWriter::Resolution resolution{PngStripWriter::perMetre(600), PngStripWriter::perMetre(600), 1};
    const QByteArray file = encode(rgb, width, height, 10, 4, resolution);
    ASSERT_TRUE(readsBack(file, width, height, rgb, resolution.x, resolution.y).has_value());

    // Rebuilt chunk by chunk with the damage applied to the IDAT payloads.
    int idatCount = 0;
    // First pass: count the IDAT chunks so that the last one can be found by index.
    for (qsizetype at = 8; at < file.size(); at += 12 + bigEndian(file.constData() + at))
        idatCount += file.mid(at + 4, 4) == "IDAT";
    // At least three chunks keep index 0, index 1 and the last index apart, so every damage hits
    // its own chunk.
    ASSERT_GE(idatCount, 3);
    QByteArray damaged = file.left(8);
    int idat = 0;
    for (qsizetype at = 8; at < file.size();) {
        const std::uint32_t length = bigEndian(file.constData() + at);
        const QByteArray type = file.mid(at + 4, 4);
        QByteArray data = file.mid(at + 8, length);
        if (type == "IDAT")
            GetParam().apply(data, idat++, idatCount);
        // The length is written big-endian from the payload's new size, and the CRC is computed
        // over the type followed by the new data, as in checkStream.
        QByteArray piece(4, '\0');
        for (int i = 0; i < 4; ++i)
            piece[i] = char(std::uint32_t(data.size()) >> (24 - 8 * i));
        piece += type + data;
        const uLong crc = crc32(crc32(0L, reinterpret_cast<const Bytef*>(type.constData()), 4),
                                reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        for (int i = 0; i < 4; ++i)
            piece += char(std::uint32_t(crc) >> (24 - 8 * i));
        damaged += piece;
        at += 12 + length;
    }
    // Makes sure the damage changed something, so the refusals below are not vacuous.
    ASSERT_NE(damaged, file);
    EXPECT_FALSE(checkStream(damaged, width, height).has_value());
    // libpng may either refuse the file or decode other pixels; only getting the original pixels
    // back counts as missing the damage.
    EXPECT_FALSE(readWithLibpng(damaged).has_value() && readWithLibpng(damaged)->rgb == rgb);
    EXPECT_FALSE(readsBack(damaged, width, height, rgb, resolution.x, resolution.y).has_value());
}

INSTANTIATE_TEST_SUITE_P(Damages, PngStripDamageTest, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

// An image saved through the strip writer reads back as the same file written by GraphicsMagick:
// every 16-bit quantum cut to the same 8 bits, the same resolution chunk.
TEST(PngStripSaveTest, SavedImageHasGraphicsMagicksPixelsAndResolution) {
    Magick::InitializeMagick(nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Resolution {
        double x, y;
    };
    // Equal and unequal resolutions, including fractional ones, each compared with
    // GraphicsMagick's own pHYs chunk.
    for (const Resolution r : {Resolution{720, 720}, Resolution{300, 612.5}, Resolution{96.3, 1200}}) {
        // All 65536 quanta in red, reversed in green, shuffled in blue.
        Canvas canvas(256, 256, r.x, r.y);
        // Makes the image's pixels its own before editing them through the view, so a copy sharing
        // them is not changed.
        canvas.magick().modifyImage();
        {
            Magick::Pixels view(canvas.magick());
            MagickLib::PixelPacket* p = view.get(0, 0, 256, 256);
            ASSERT_NE(p, nullptr);
            // Pixel i is at x = i % 256, y = i / 256. Because 40503 is odd, multiplying by it
            // modulo 65536 permutes 0 to 65535, so blue also takes every 16-bit value exactly
            // once.
            for (unsigned int i = 0; i < 65536; ++i) {
                p[i].red = MagickLib::Quantum(i);
                p[i].green = MagickLib::Quantum(65535 - i);
                p[i].blue = MagickLib::Quantum((i * 40503u) & 0xffff);
            }
            // Writes the edited pixels back to the image before it is saved.
            view.sync();
        }
        const QString ours = dir.filePath("strips.png");
        ASSERT_TRUE(canvas.write(ours, nullptr).has_value());
        Magick::Blob blob;
        // GraphicsMagick's own PNG at 8 bits per channel sets the reference for how each 16-bit
        // quantum is reduced.
        canvas.magick().write(&blob, "PNG", 8);
        const QByteArray theirs(static_cast<const char*>(blob.data()), qsizetype(blob.length()));

        QFile file(ours);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        const auto reference = readWithLibpng(theirs);
        ASSERT_TRUE(reference.has_value()) << reference.error();
        // The reference pixels and resolution come from libpng reading GraphicsMagick's file, and
        // all three readers must find the same in the strip writer's file.
        const auto verdict = readsBack(written, 256, 256, reference->rgb, reference->xPerMetre, reference->yPerMetre);
        EXPECT_TRUE(verdict.has_value()) << r.x << " x " << r.y << " PPI: " << verdict.error();
        // The pHYs chunk's type, its nine data bytes (x, y, unit) and its CRC, so resolution and
        // unit must match byte for byte.
        auto physical = [](const QByteArray& f) { return f.mid(f.indexOf("pHYs"), 4 + 9 + 4); };
        EXPECT_EQ(physical(written), physical(theirs)) << r.x << " x " << r.y << " PPI";
    }
}

} // namespace

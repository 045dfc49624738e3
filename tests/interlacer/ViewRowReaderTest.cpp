// Views read row by row: every kind of JPEG and PNG file the row decoders take gives exactly the
// pixels GraphicsMagick decodes from it, other files go to GraphicsMagick whole, a file the row
// decoder gives up on is decoded whole where the caller has room for it, and a file that cannot
// be read fails with the words ViewFileReader gives.
#include "interlacer/ViewRowReader.h"
#include "TestImages.h"
#include "interlacer/ViewFileReader.h"

#include <Magick++.h>

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>

using namespace tavrimond;

namespace {

// The noise is the top 5 bits of a 32-bit mix, so it lies in 0..31; at (0, 0) it is 0 and the
// colour is black.
QColor colourAt(int x, int y) {
    // Gradients and a little noise, so that rows, columns and channels all differ.
    const int noise = int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 27);
    return QColor((x * 7 + noise) % 256, (y * 5 + 2 * noise) % 256, (x * y + noise) % 256);
}

// The image is drawn in ARGB32 with a varying alpha and then converted by Qt, so each target
// format gets its own loss: alpha dropped, grey, palette or one bit. The tests compare against
// GraphicsMagick's decode of the written file, not against colourAt.
QImage picture(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            QColor c = colourAt(x, y);
            c.setAlpha((x * 11 + y) % 256);
            image.setPixelColor(x, y, c);
        }
    return image.convertToFormat(format);
}

bool writeWithQt(const QString& path, const QImage& image, const char* format, int quality = -1,
                 bool progressive = false) {
    QImageWriter writer(path, format);
    // A negative quality leaves Qt's default; 0 and above are passed to the writer as they are.
    if (quality >= 0)
        writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image);
}

// A JPEG written by libjpeg with the given sampling of the two chroma components, restart
// interval and colour space.
bool writeJpeg(const QString& path, int width, int height, int hSampling, int vSampling, int restart,
               J_COLOR_SPACE space = JCS_RGB) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // With libjpeg's standard error manager a fatal error exits the process, so a libjpeg failure
    // here ends the test program instead of returning false.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    // CMYK input carries four samples a pixel, RGB three; the row buffer and the pixel stride
    // below follow this count.
    info.input_components = space == JCS_CMYK ? 4 : 3;
    info.in_color_space = space;
    // jpeg_set_defaults picks the file's colour space and sampling from in_color_space, so it must
    // come after that field is set and before the sampling is overridden.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    // Component 0 takes the given factors while the two chroma components stay at 1, so (2, 1)
    // halves chroma horizontally (4:2:2) and (1, 2) halves it vertically. CMYK keeps the defaults.
    if (space == JCS_RGB) {
        info.comp_info[0].h_samp_factor = hSampling;
        info.comp_info[0].v_samp_factor = vSampling;
        info.comp_info[1].h_samp_factor = info.comp_info[1].v_samp_factor = 1;
        info.comp_info[2].h_samp_factor = info.comp_info[2].v_samp_factor = 1;
    }
    // The interval counts MCUs between restart markers; 0 writes none.
    info.restart_interval = unsigned(restart);
    jpeg_start_compress(&info, TRUE);
    // One row buffer is reused for every scanline, width times components samples long.
    std::vector<JSAMPLE> row(std::size_t(width) * info.input_components);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const QColor c = colourAt(x, y);
            JSAMPLE* p = row.data() + std::size_t(x) * info.input_components;
            p[0] = JSAMPLE(c.red());
            p[1] = JSAMPLE(c.green());
            p[2] = JSAMPLE(c.blue());
            if (space == JCS_CMYK)
                p[3] = JSAMPLE((x + y) % 256);
        }
        // jpeg_write_scanlines takes an array of row pointers; passing one row advances
        // next_scanline by one, which ends the loop after image_height rows.
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    // True whenever the file could be opened; libjpeg errors exit before reaching here.
    return true;
}

struct FileCase {
    const char* name;
    std::function<bool(const QString& path)> write;
    bool streamed; // read row by row, else decoded whole by GraphicsMagick
    // 3 for rows of 8-bit RGB samples, 6 for rows of 16-bit RGB samples.
    unsigned int bytesPerPixel;
};

std::ostream& operator<<(std::ostream& os, const FileCase& c) { return os << c.name; }

constexpr int W = 61;
constexpr int H = 43;

// The CMYK JPEG and the TIFF are expected to go to GraphicsMagick whole and come out as 16-bit
// rows. The 16-bit PNGs are read row by row at 16 bits; every other case gives 8-bit rows.
const FileCase fileCases[] = {
    {"JpegFromQt", [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_RGB32), "jpeg", 90); },
     true, 3},
    {"ProgressiveJpeg",
     [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_RGB32), "jpeg", 75, true); }, true, 3},
    {"GreyJpeg", [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_Grayscale8), "jpeg", 90); },
     true, 3},
    {"Jpeg444", [](const QString& p) { return writeJpeg(p, W, H, 1, 1, 0); }, true, 3},
    {"Jpeg422WithRestarts", [](const QString& p) { return writeJpeg(p, W, H, 2, 1, 3); }, true, 3},
    {"Jpeg440", [](const QString& p) { return writeJpeg(p, W, H, 1, 2, 0); }, true, 3},
    {"CmykJpeg", [](const QString& p) { return writeJpeg(p, W, H, 1, 1, 0, JCS_CMYK); }, false, 6},
    {"RgbPng", [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_RGB32), "png"); }, true, 3},
    {"RgbaPng", [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_ARGB32), "png"); }, true, 3},
    {"GreyPng", [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_Grayscale8), "png"); },
     true, 3},
    {"Grey16Png", [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_Grayscale16), "png"); },
     true, 6},
    {"Rgba16Png", [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_RGBA64), "png"); }, true,
     6},
    {"PalettePng", [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_Indexed8), "png"); },
     true, 3},
    {"OneBitPng", [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_Mono), "png"); }, true, 3},
    {"Tiff", [](const QString& p) { return writeWithQt(p, picture(W, H, QImage::Format_RGB32), "tiff"); }, false, 6},
};

class ViewRowReaderTest : public ::testing::TestWithParam<FileCase> {
protected:
    // GraphicsMagick is initialised once, before any case of the suite decodes a file.
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }
    QTemporaryDir dir;
};

TEST_P(ViewRowReaderTest, RowsAreGraphicsMagicksPixels) {
    const FileCase& c = GetParam();
    // The file has no extension, so its kind is not given by its name.
    const QString path = dir.filePath(QStringLiteral("view"));
    ASSERT_TRUE(c.write(path));
    Magick::Image expected;
    // The reference pixels come from decoding the whole file; the row reader must match them
    // channel for channel.
    ASSERT_TRUE(ViewFileReader::decode(path, expected).has_value());

    auto reader = ViewRowReader::open(path);
    ASSERT_TRUE(reader.has_value()) << reader.error().toStdString();
    const ViewRowReader::Layout& layout = (*reader)->layout();
    EXPECT_EQ(layout.streamed, c.streamed);
    EXPECT_EQ(layout.bytesPerPixel, c.bytesPerPixel);
    ASSERT_EQ(layout.width, expected.columns());
    ASSERT_EQ(layout.height, expected.rows());
    std::vector<std::uint8_t> row(std::size_t(layout.width) * layout.bytesPerPixel);
    for (unsigned int y = 0; y < layout.height; ++y) {
        auto read = (*reader)->read(row.data());
        ASSERT_TRUE(read.has_value()) << "row " << y << ": " << read.error().toStdString();
        const MagickLib::PixelPacket* p = expected.getConstPixels(0, y, layout.width, 1);
        for (unsigned int x = 0; x < layout.width; ++x) {
            const unsigned int want[3] = {p[x].red, p[x].green, p[x].blue};
            for (int k = 0; k < 3; ++k) {
                // The comparison takes GraphicsMagick's channels as 16-bit values. An 8-bit sample
                // times 257 maps 0..255 onto 0..65535 exactly (255 x 257 = 65535), while a 16-bit
                // row already holds three native 16-bit samples a pixel.
                const unsigned int got = layout.bytesPerPixel == 3
                                             ? row[3 * x + k] * 257u
                                             : reinterpret_cast<const std::uint16_t*>(row.data())[3 * x + k];
                ASSERT_EQ(got, want[k]) << "pixel " << x << "," << y << " channel " << k;
            }
        }
    }
    // After `height` rows the reader has no row left, so a further read must fail rather than
    // repeat or invent one.
    EXPECT_FALSE((*reader)->read(row.data()).has_value()) << "a row past the last";
}

INSTANTIATE_TEST_SUITE_P(Files, ViewRowReaderTest, ::testing::ValuesIn(fileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A row read past and the rows after it: skipping does not shift the rows.
TEST(ViewRowReaderSkipTest, RowsReadPastKeepTheirPlace) {
    Magick::InitializeMagick(nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    ASSERT_TRUE(writeWithQt(path, picture(W, H, QImage::Format_RGB32), "jpeg", 90));
    // Two readers on one file: `all` reads every row, `some` passes nullptr for rows 0, 3, 6 and
    // so on. Each row `some` does read must equal the same row from `all`.
    auto all = ViewRowReader::open(path);
    auto some = ViewRowReader::open(path);
    ASSERT_TRUE(all && some);
    const std::size_t bytes = std::size_t(W) * 3;
    std::vector<std::uint8_t> a(bytes), b(bytes);
    for (int y = 0; y < H; ++y) {
        ASSERT_TRUE((*all)->read(a.data()));
        ASSERT_TRUE((*some)->read(y % 3 == 0 ? nullptr : b.data()));
        if (y % 3 != 0) {
            ASSERT_EQ(a, b) << y;
        }
    }
}

// A file the row decoder gives up on at its end is decoded whole, unless the gate refuses the room.
TEST(ViewRowReaderFallbackTest, AFileTheRowDecoderGivesUpOnIsDecodedWholeWhereTheGateAdmitsIt) {
    Magick::InitializeMagick(nullptr);
    QTemporaryDir dir;
    // Large enough that the whole decode outweighs the row decoder.
    constexpr int width = 300;
    constexpr int height = 200;
    const QString path = dir.filePath("damaged.png");
    ASSERT_TRUE(
        TestImages::writePngWithABadTrailingChunk(path, picture(width, height, QImage::Format_RGB32)));
    Magick::Image whole;
    // GraphicsMagick decodes this file despite the bad chunk, so a whole decode is there to fall
    // back on.
    ASSERT_TRUE(ViewFileReader::decode(path, whole).has_value());

    enum class Gate { None, Admits, Refuses };
    for (const Gate gate : {Gate::None, Gate::Admits, Gate::Refuses}) {
        SCOPED_TRACE(int(gate));
        auto reader = ViewRowReader::open(path);
        ASSERT_TRUE(reader);
        const ViewRowReader::Layout layout = (*reader)->layout();
        ASSERT_TRUE(layout.streamed);
        // The whole decode needs more room than the row decoder, so the gate is asked for the
        // difference between the two.
        ASSERT_GT(layout.fallbackBytes, layout.workingBytes);
        std::vector<std::uint64_t> asked;
        // With no gate set, the fallback runs without asking, which is why Gate::None expects a
        // whole decode and no failure.
        if (gate != Gate::None)
            (*reader)->setFallbackGate([&](std::uint64_t extra) -> std::expected<void, QString> {
                asked.push_back(extra);
                if (gate == Gate::Refuses)
                    return std::unexpected(QStringLiteral("no room"));
                return {};
            });
        std::vector<std::uint8_t> row(std::size_t(width) * layout.bytesPerPixel);
        QString failure;
        // Reading stops at the first row that fails; its reason is what the gate cases check.
        for (int y = 0; y < height && failure.isEmpty(); ++y)
            if (auto read = (*reader)->read(row.data()); !read)
                failure = read.error();
        if (gate == Gate::Refuses) {
            EXPECT_EQ(failure, "no room");
            EXPECT_FALSE((*reader)->decodedWhole());
        } else {
            EXPECT_EQ(failure, QString());
            EXPECT_TRUE((*reader)->decodedWhole());
        }
        if (gate != Gate::None) {
            // The gate is asked exactly once, for fallbackBytes minus workingBytes.
            EXPECT_EQ(asked, std::vector<std::uint64_t>{layout.fallbackBytes - layout.workingBytes});
        }
    }
}

// Files that cannot be read: the reason ViewFileReader gives, wherever it shows.
TEST(ViewRowReaderFailureTest, FailuresCarryTheReadersWords) {
    Magick::InitializeMagick(nullptr);
    QTemporaryDir dir;
    // Keeps the first half of the source's bytes, so the header stays readable and the pixel data
    // ends early.
    auto cut = [&](const QString& source, const QString& target) {
        QFile in(source);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QFile out(target);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(bytes.size() / 2));
    };
    const QString jpeg = dir.filePath("whole.jpg");
    const QString png = dir.filePath("whole.png");
    ASSERT_TRUE(writeWithQt(jpeg, picture(200, 150, QImage::Format_RGB32), "jpeg", 90));
    ASSERT_TRUE(writeWithQt(png, picture(200, 150, QImage::Format_RGB32), "png", 0));
    cut(jpeg, dir.filePath("cut.jpg"));
    cut(png, dir.filePath("cut.png"));
    // The temporary QFile creates the file empty and closes it at the end of the statement.
    QFile(dir.filePath("empty.png")).open(QIODevice::WriteOnly);
    {
        QFile text(dir.filePath("notes.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not an image at all");
    }
    // A link named .jpg that resolves to a character device, refused as not a regular file.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("device.jpg")));

    const struct {
        const char* file;
        const char* words; // a part of the reason
    } cases[] = {
        {"cut.jpg", "truncated or corrupt"},
        {"cut.png", ""},
        {"empty.png", "the file is empty"},
        {"notes.png", ""},
        {"device.jpg", "not a regular file"},
        {"missing.jpg", ""},
    };
    // An empty `words` is contained in any reason, so for those cases only the equality with
    // ViewFileReader's reason below does the checking.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(c.file);
        // Whatever the reader says is what ViewFileReader says of the same file.
        Magick::Image image;
        const auto whole = ViewFileReader::decode(path, image);
        ASSERT_FALSE(whole.has_value());
        QString reason;
        // A failure may show when the file is opened or only at some row; the first reason met is
        // kept.
        auto reader = ViewRowReader::open(path);
        if (!reader) {
            reason = reader.error();
        } else {
            std::vector<std::uint8_t> row(std::size_t((*reader)->layout().width) * (*reader)->layout().bytesPerPixel);
            for (unsigned int y = 0; y < (*reader)->layout().height && reason.isEmpty(); ++y)
                if (auto read = (*reader)->read(row.data()); !read)
                    reason = read.error();
        }
        ASSERT_FALSE(reason.isEmpty()) << "the file was read";
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.words))) << reason.toStdString();
        const auto header = ViewFileReader::readSize(path);
        // The reason must be the one decode gave, or, where the header cannot be read, the one
        // readSize gave.
        EXPECT_TRUE(reason == whole.error() || (!header && reason == header.error()))
            << reason.toStdString() << " / " << whole.error().toStdString();
    }
}

} // namespace

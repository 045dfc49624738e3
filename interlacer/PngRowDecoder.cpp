// libpng behind a row interface; its errors come back through longjmp into plain functions that
// hold no C++ objects.
#include "interlacer/PngRowDecoder.h"

#include <QObject>

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

namespace tavrimond {

struct PngRowDecoder::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    char message[256] = {};
    bool failed = false;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int bytesPerPixel = 0;
    unsigned int row = 0;
    std::vector<std::uint8_t> scratch; // a row read past

    ~State() {
        if (png != nullptr)
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        if (file != nullptr)
            std::fclose(file);
    }
};

namespace {

using State = PngRowDecoder::State;

void keep(State& s, png_const_charp text) {
    if (!s.failed)
        std::snprintf(s.message, sizeof s.message, "%s", text != nullptr ? text : "");
    s.failed = true;
}

void onError(png_structp png, png_const_charp text) {
    keep(*static_cast<State*>(png_get_error_ptr(png)), text);
    png_longjmp(png, 1);
}

// A warning is a file libpng had to make sense of; what GraphicsMagick makes of it decides.
void onWarning(png_structp png, png_const_charp text) {
    keep(*static_cast<State*>(png_get_error_ptr(png)), text);
}

// Header and transforms; false when libpng gave up or the file is not one this decoder reads.
bool readHeader(State& s) {
    if (setjmp(png_jmpbuf(s.png)) != 0)
        return false;
    png_init_io(s.png, s.file);
    png_read_info(s.png, s.info);
    if (png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE)
        return false;
    const int type = png_get_color_type(s.png, s.info);
    const int depth = png_get_bit_depth(s.png, s.info);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(s.png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(s.png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(s.png);
    // Alpha, and transparency that the expansion turned into alpha, leave the colours as they are.
    png_set_strip_alpha(s.png);
    if (depth == 16 && std::endian::native == std::endian::little)
        png_set_swap(s.png);
    png_read_update_info(s.png, s.info);
    const int channels = png_get_channels(s.png, s.info);
    const int bits = png_get_bit_depth(s.png, s.info);
    if (channels != 3 || (bits != 8 && bits != 16))
        return false;
    s.width = png_get_image_width(s.png, s.info);
    s.height = png_get_image_height(s.png, s.info);
    s.bytesPerPixel = bits == 16 ? 6 : 3;
    return png_get_rowbytes(s.png, s.info) == std::size_t(s.width) * s.bytesPerPixel;
}

bool readRow(State& s, png_bytep row) {
    if (setjmp(png_jmpbuf(s.png)) != 0)
        return false;
    png_read_row(s.png, row, nullptr);
    ++s.row;
    // Trailing damage shows when the file is finished.
    if (s.row == s.height)
        png_read_end(s.png, nullptr);
    return !s.failed;
}

} // namespace

PngRowDecoder::PngRowDecoder(std::unique_ptr<State> state) : state(std::move(state)) {}

PngRowDecoder::~PngRowDecoder() = default;

std::unique_ptr<PngRowDecoder> PngRowDecoder::open(std::FILE* file) {
    auto s = std::make_unique<State>();
    s->file = file;
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s.get(), onError, onWarning);
    if (s->png == nullptr)
        return nullptr;
    s->info = png_create_info_struct(s->png);
    if (s->info == nullptr || !readHeader(*s) || s->failed || s->width == 0 || s->height == 0)
        return nullptr;
    return std::unique_ptr<PngRowDecoder>(new PngRowDecoder(std::move(s)));
}

unsigned int PngRowDecoder::width() const {
    return state->width;
}

unsigned int PngRowDecoder::height() const {
    return state->height;
}

unsigned int PngRowDecoder::bytesPerPixel() const {
    return state->bytesPerPixel;
}

std::uint64_t PngRowDecoder::workingBytes() const {
    // libpng's rows (this one and the one above) and zlib's window.
    return std::uint64_t(state->width) * state->bytesPerPixel * 4 + (std::uint64_t(256) << 10);
}

std::expected<void, QString> PngRowDecoder::read(std::uint8_t* out) {
    State& s = *state;
    if (s.row >= s.height)
        return std::unexpected(QObject::tr("no rows left"));
    if (out == nullptr) {
        s.scratch.resize(std::size_t(s.width) * s.bytesPerPixel);
        out = s.scratch.data();
    }
    if (!readRow(s, out))
        return std::unexpected(QString::fromLocal8Bit(s.message));
    return {};
}

} // namespace tavrimond

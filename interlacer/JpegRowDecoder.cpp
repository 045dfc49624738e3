// libjpeg behind a row interface; its fatal errors come back through longjmp into plain functions
// that hold no C++ objects.
#include "interlacer/JpegRowDecoder.h"

#include <QObject>

#include <csetjmp>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace tavrimond {

struct JpegRowDecoder::State {
    struct Errors {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX] = {};
        bool failed = false;
    };

    jpeg_decompress_struct info{};
    Errors errors;
    std::FILE* file = nullptr;
    bool created = false;
    bool started = false;
    std::vector<std::uint8_t> grey;
    std::vector<std::uint8_t> scratch; // a row read past

    ~State() {
        if (created)
            jpeg_destroy_decompress(&info);
        if (file != nullptr)
            std::fclose(file);
    }
};

namespace {

using State = JpegRowDecoder::State;

void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<State::Errors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    errors->failed = true;
    std::longjmp(errors->jump, 1);
}

// Warnings mean damaged data that libjpeg papered over (a grey band, a skipped segment): the
// first one is kept and the read fails once the call returns. Trace messages are dropped.
void onMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    auto* errors = reinterpret_cast<State::Errors*>(info->err);
    if (!errors->failed)
        (*info->err->format_message)(info, errors->message);
    errors->failed = true;
}

// Header only: false when libjpeg gave up.
bool readHeader(State& s) {
    if (setjmp(s.errors.jump) != 0)
        return false;
    jpeg_create_decompress(&s.info);
    s.created = true;
    jpeg_stdio_src(&s.info, s.file);
    jpeg_read_header(&s.info, TRUE);
    return true;
}

bool readRow(State& s, JSAMPROW row) {
    if (setjmp(s.errors.jump) != 0)
        return false;
    if (!s.started) {
        jpeg_start_decompress(&s.info);
        s.started = true;
    }
    jpeg_read_scanlines(&s.info, &row, 1);
    // Trailing damage shows when the file is finished.
    if (s.info.output_scanline == s.info.output_height)
        jpeg_finish_decompress(&s.info);
    return !s.errors.failed;
}

} // namespace

JpegRowDecoder::JpegRowDecoder(std::unique_ptr<State> state) : state(std::move(state)) {}

JpegRowDecoder::~JpegRowDecoder() = default;

std::unique_ptr<JpegRowDecoder> JpegRowDecoder::open(std::FILE* file) {
    auto s = std::make_unique<State>();
    s->file = file;
    s->info.err = jpeg_std_error(&s->errors.manager);
    s->errors.manager.error_exit = onError;
    s->errors.manager.emit_message = onMessage;
    if (!readHeader(*s) || s->errors.failed)
        return nullptr;
    // Only what libjpeg hands out as GraphicsMagick stores it: RGB from YCbCr, or grey.
    const bool colour = s->info.jpeg_color_space == JCS_YCbCr && s->info.num_components == 3;
    const bool grey = s->info.jpeg_color_space == JCS_GRAYSCALE && s->info.num_components == 1;
    if ((!colour && !grey) || s->info.data_precision != 8 || s->info.image_width == 0 || s->info.image_height == 0)
        return nullptr;
    s->info.out_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    if (grey)
        s->grey.resize(s->info.image_width);
    return std::unique_ptr<JpegRowDecoder>(new JpegRowDecoder(std::move(s)));
}

unsigned int JpegRowDecoder::width() const {
    return state->info.image_width;
}

unsigned int JpegRowDecoder::height() const {
    return state->info.image_height;
}

std::uint64_t JpegRowDecoder::workingBytes() const {
    const std::uint64_t w = state->info.image_width;
    const std::uint64_t h = state->info.image_height;
    // A progressive file keeps every coefficient of the image until its last scan is read; a
    // sequential one a few rows of blocks.
    if (state->info.progressive_mode)
        return w * h * 6 + (std::uint64_t(256) << 10);
    return w * 3 * 64 + (std::uint64_t(256) << 10);
}

std::expected<void, QString> JpegRowDecoder::read(std::uint8_t* out) {
    State& s = *state;
    if (s.started && s.info.output_scanline >= s.info.output_height)
        return std::unexpected(QObject::tr("no rows left"));
    const bool grey = !s.grey.empty();
    std::uint8_t* target = grey ? s.grey.data() : out;
    if (target == nullptr) {
        s.scratch.resize(std::size_t(s.info.image_width) * 3);
        target = s.scratch.data();
    }
    if (!readRow(s, target))
        return std::unexpected(QString::fromLocal8Bit(s.errors.message));
    if (grey && out != nullptr) {
        for (unsigned int x = 0; x < s.info.image_width; ++x)
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = s.grey[x];
    }
    return {};
}

} // namespace tavrimond

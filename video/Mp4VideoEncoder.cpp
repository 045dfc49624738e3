// MP4 export with libavformat, libavcodec and libswscale.
#include "video/Mp4VideoEncoder.h"

#include "video/FfmpegLogRouter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace tavrimond {

namespace {
// Converts a negative FFmpeg error code into readable text with av_strerror. The zero-filled
// 64-byte buffer keeps the text terminated, and longer messages are cut to fit.
QString avError(int code) {
    char text[64] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Asks for the encoder named "libopenh264" first. If that is absent, it logs every registered
// H.264 encoder of the build, then falls back to avcodec_find_encoder, which gives the build's
// default H.264 encoder. A null result means the build has none, and begin() reports that as an
// error.
const AVCodec* findH264Encoder() {
    qDebug() << "MP4 Encoder: Looking for libopenh264 encoder...";
    qDebug() << "MP4 Encoder: FFmpeg avcodec version:" << avcodec_version();
    if (const AVCodec* codec = avcodec_find_encoder_by_name("libopenh264")) {
        qDebug() << "MP4 Encoder: Found OpenH264 encoder:" << codec->long_name;
        return codec;
    }
    qDebug() << "MP4 Encoder: OpenH264 encoder not found; available H.264 encoders:";
    // av_codec_iterate needs an opaque cursor that starts at null and advances on each call until
    // it returns null.
    void* iterator = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&iterator))
        if (av_codec_is_encoder(codec) && codec->id == AV_CODEC_ID_H264)
            qDebug().noquote() << "  -" << codec->name << ":" << codec->long_name;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (codec)
        qDebug() << "MP4 Encoder: Using H.264 encoder:" << codec->name;
    return codec;
}
}

Mp4VideoEncoder::Mp4VideoEncoder(const QString& outputPath, unsigned short width, unsigned short height,
                                 unsigned short fps, bool backAndForth, const QString& temporaryRoot)
    : BufferedVideoEncoder(outputPath, width, height, fps, backAndForth, temporaryRoot), output(outputPath) {}

// The qualified call runs this class's release(), so destroying an encoder before end() frees the
// FFmpeg objects and discards the unfinished output file.
Mp4VideoEncoder::~Mp4VideoEncoder() {
    Mp4VideoEncoder::release();
}

// Every pointer is null afterwards, so cleanup() may run any number of times. The av_*_free
// helpers null their argument themselves. The stream belongs to formatContext and is only
// forgotten. avformat_free_context does not close pb, so the I/O context that came from output
// stays with output.
void Mp4VideoEncoder::cleanup() {
    if (scaler) {
        sws_freeContext(scaler);
        scaler = nullptr;
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codecContext);
    if (formatContext) {
        avformat_free_context(formatContext);
        formatContext = nullptr;
        stream = nullptr;
    }
}

// Used both at the start of begin(), to clear a previous run, and after a successful end(). It
// frees FFmpeg state before dropping the temporary output.
void Mp4VideoEncoder::release() {
    cleanup();
    output.discard();
}

// Resets all run state so the same object can export again. Setup follows a strict order: codec
// context, output file, header, then frame, packet and scaler. Each failure goes through fail()
// and leaves started false.
std::expected<void, QString> Mp4VideoEncoder::begin() {
    tavrimond::FfmpegLogRouter::install();
    release();
    finished = false;
    started = false;
    failure.reset();
    if (auto result = frames.reset(); !result)
        return fail(result.error());

    const AVCodec* codec = findH264Encoder();
    if (!codec)
        return fail(QStringLiteral("MP4 Encoder Error: no H.264 encoder is available"));
    codecName = QString::fromUtf8(codec->name);
    // A rate of 0 would give a time base of 1/0, so it is refused before anything is allocated.
    if (fps == 0)
        return fail(QStringLiteral("Could not open codec: the frame rate is 0"));

    // The container is chosen by the name "mp4" and not by the output file's suffix, because no
    // file name is passed.
    if (avformat_alloc_output_context2(&formatContext, nullptr, "mp4", nullptr) < 0 || !formatContext)
        return fail(QStringLiteral("Could not allocate output format context"));
    stream = avformat_new_stream(formatContext, nullptr);
    if (!stream)
        return fail(QStringLiteral("Could not allocate video stream"));
    codecContext = avcodec_alloc_context3(codec);
    if (!codecContext)
        return fail(QStringLiteral("Could not allocate codec context"));

    codecContext->codec_type = AVMEDIA_TYPE_VIDEO;
    codecContext->codec_id = codec->id;
    codecContext->width = width;
    codecContext->height = height;
    // With a time base of 1/fps, a frame's pts equals its index. At 25 fps, frame 50 starts at 2
    // s.
    codecContext->time_base = {1, int(fps)};
    codecContext->framerate = {int(fps), 1};
    codecContext->pix_fmt = AV_PIX_FMT_YUV420P;
    codecContext->gop_size = 12;
    codecContext->max_b_frames = 0;
    codecContext->bit_rate = 4000000;
    // MP4 asks for global headers, so the codec puts its parameter sets into extradata rather than
    // into each key frame.
    if (formatContext->oformat->flags & AVFMT_GLOBALHEADER)
        codecContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    // The codec is opened before its parameters are copied to the stream, because opening fills in
    // extradata that the muxer needs.
    if (const int error = avcodec_open2(codecContext, codec, nullptr); error < 0)
        return fail(QStringLiteral("Could not open codec: %1").arg(avError(error)));
    if (avcodec_parameters_from_context(stream->codecpar, codecContext) < 0)
        return fail(QStringLiteral("Could not copy codec parameters"));
    stream->time_base = codecContext->time_base;
    stream->avg_frame_rate = codecContext->framerate;

    if (auto opened = output.open(); !opened)
        return fail(QStringLiteral("Could not open output file: %1").arg(opened.error()));
    // AVFMT_FLAG_CUSTOM_IO tells libavformat that pb was supplied by the caller, so it does not
    // open or close a file itself.
    formatContext->pb = output.context();
    formatContext->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The muxer may change the stream's time base here; packets are rescaled to it.
    if (const int error = avformat_write_header(formatContext, nullptr); error < 0)
        return fail(QStringLiteral("Error writing header: %1").arg(avError(error)));

    frame = av_frame_alloc();
    if (!frame)
        return fail(QStringLiteral("Could not allocate frame"));
    frame->format = codecContext->pix_fmt;
    frame->width = codecContext->width;
    frame->height = codecContext->height;
    if (av_frame_get_buffer(frame, 0) < 0)
        return fail(QStringLiteral("Could not allocate frame buffer"));
    packet = av_packet_alloc();
    if (!packet)
        return fail(QStringLiteral("Could not allocate packet"));
    // Only a colour conversion at the same size. The scaler expects RGB24 rows of exactly width x
    // height, which is why encodeFrame passes each image through normalised() first.
    scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                            nullptr, nullptr);
    if (!scaler)
        return fail(QStringLiteral("MP4 Encoder Error: Could not initialize scaler"));

    // Set only after every step above has succeeded. addFrame() and end() check it.
    started = true;
    qDebug() << "MP4 Encoder: Initialization successful, output file:" << outputPath;
    return {};
}

// The warning is only a log line. Keeping or refusing the frame is left to
// BufferedVideoEncoder::addFrame.
std::expected<void, QString> Mp4VideoEncoder::addFrame(const QImage& image) {
    if (!started)
        qWarning() << "MP4 Encoder: Skipping addFrame - encoder not initialized";
    return BufferedVideoEncoder::addFrame(image);
}

// Nothing is encoded before this point. Buffered frames are replayed, the encoder is drained, the
// trailer is written, and only then is the temporary file committed onto the output path. Any
// earlier failure returns through fail() before the commit.
std::expected<void, QString> Mp4VideoEncoder::end() {
    if (!started)
        qCritical() << "MP4 Encoder Error: Cannot encode - encoder not properly initialized";
    if (auto error = blockingError())
        return std::unexpected(*error);
    qDebug() << "MP4 Encoder: Starting encoding of" << frames.files().size() << "frames";
    // Replay indices run over the whole sequence, forwards and back, and become the pts values.
    auto encoded = frames.replay(backAndForth, statusController, [this](const QImage& image, std::int64_t index) {
        return encodeFrame(image, index);
    });
    if (!encoded)
        return fail(encoded.error());
    if (auto flushed = flushEncoder(); !flushed)
        return fail(flushed.error());
    // The trailer must follow the flush, so that every packet is in the file before the index is
    // written.
    if (const int error = av_write_trailer(formatContext); error < 0)
        return fail(QStringLiteral("MP4 Encoder Error: Failed to write trailer: %1").arg(avError(error)));
    if (auto committed = output.commit(); !committed)
        return fail(committed.error());
    finished = true;
    started = false;
    release();
    qDebug() << "MP4 Encoder: Encoding completed successfully, file:" << outputPath;
    return {};
}

// av_frame_make_writable gives the frame its own buffer if the encoder still holds a reference to
// the previous one. Without it, sws_scale could overwrite data the encoder has not consumed yet.
std::expected<void, QString> Mp4VideoEncoder::encodeFrame(const QImage& image, std::int64_t frameIndex) {
    if (av_frame_make_writable(frame) < 0)
        return std::unexpected(QStringLiteral("Could not make frame writable"));
    const QImage rgb = normalised(image);
    const uint8_t* sourcePlanes[1] = {rgb.constBits()};
    const int sourceStrides[1] = {int(rgb.bytesPerLine())};
    sws_scale(scaler, sourcePlanes, sourceStrides, 0, rgb.height(), frame->data, frame->linesize);
    // For 10 buffered frames with back-and-forth, the pts values run 0 to 19 in the 1/fps time
    // base.
    frame->pts = frameIndex;
    if (const int error = avcodec_send_frame(codecContext, frame); error < 0)
        return std::unexpected(QStringLiteral("Error sending frame to encoder: %1").arg(avError(error)));
    return writePendingPackets("Error receiving packet:");
}

// Drains the encoder. EAGAIN means it needs more input and AVERROR_EOF means it is fully flushed;
// both end the loop without error. Timestamps are rescaled from the codec time base to the
// stream's. For example, at 25 fps with a stream time base of 1/12800, pts 3 becomes 1536.
std::expected<void, QString> Mp4VideoEncoder::writePendingPackets(const char* what) {
    for (;;) {
        const int received = avcodec_receive_packet(codecContext, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return {};
        if (received < 0)
            return std::unexpected(QStringLiteral("%1 %2").arg(QLatin1String(what), avError(received)));
        av_packet_rescale_ts(packet, codecContext->time_base, stream->time_base);
        packet->stream_index = stream->index;
        const int written = av_interleaved_write_frame(formatContext, packet);
        // The packet is unreferenced before the write result is checked, so it is blank on every
        // path out of the loop.
        av_packet_unref(packet);
        if (written < 0)
            return std::unexpected(QStringLiteral("Error writing packet: %1").arg(avError(written)));
    }
}

// A null frame puts the encoder into draining mode. writePendingPackets then collects the delayed
// packets until AVERROR_EOF.
std::expected<void, QString> Mp4VideoEncoder::flushEncoder() {
    if (const int error = avcodec_send_frame(codecContext, nullptr); error < 0)
        return std::unexpected(QStringLiteral("Error flushing encoder: %1").arg(avError(error)));
    return writePendingPackets("Error flushing encoder:");
}

} // namespace tavrimond

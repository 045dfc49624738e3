// WebM export with libvpx and libavformat.
#include "video/WebmVideoEncoder.h"

#include "video/FfmpegLogRouter.h"
#include "video/I420Conversion.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

namespace tavrimond {

namespace {
// Turns a libav error code into readable text; the buffer is zero-filled and sized to libav's
// maximum message length, so the result is always terminated.
QString avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Timestamps are worked out in this 1/1000 time base first, and then rescaled to whatever time
// base the stream ended up with.
const AVRational millisecond{1, 1000};
}

WebmVideoEncoder::WebmVideoEncoder(const QString& outputPath, unsigned short width, unsigned short height,
                                   unsigned short fps, bool backAndForth, const QString& temporaryRoot)
    : BufferedVideoEncoder(outputPath, width, height, fps, backAndForth, temporaryRoot), output(outputPath) {}

// The qualified call runs this class's own cleanup, so destroying an encoder that never finished
// still frees libvpx and libav resources and discards the pending output.
WebmVideoEncoder::~WebmVideoEncoder() {
    WebmVideoEncoder::release();
}

// Gives 12 bits per pixel divided by 1024; for example, 640×480 gives 3,686,400 >> 10 = 3600
// kbit/s.
unsigned int WebmVideoEncoder::targetBitrate(unsigned short width, unsigned short height) {
    return (static_cast<unsigned int>(width) * height * 12u) >> 10;
}

// Can be called any number of times: each resource is freed only if its flag is set or its pointer
// is non-null, and is then cleared. begin, end and the destructor all rely on this.
void WebmVideoEncoder::release() {
    if (imageAllocated) {
        vpx_img_free(&rawImage);
        imageAllocated = false;
    }
    if (codecInitialized) {
        if (vpx_codec_destroy(&codec) != VPX_CODEC_OK)
            qDebug() << "Failed to destroy codec";
        codecInitialized = false;
    }
    av_packet_free(&packet);
    if (formatContext) {
        avformat_free_context(formatContext);
        formatContext = nullptr;
        stream = nullptr;
    }
    output.discard();
}

// Steps run in order: clear any earlier run and its state, set up the encoder and image, open the
// output, then the muxer and stream, then write the header. started becomes true only after every
// step has succeeded.
std::expected<void, QString> WebmVideoEncoder::begin() {
    tavrimond::FfmpegLogRouter::install();
    release();
    finished = false;
    started = false;
    failure.reset();
    lastTimestamp = 0;
    if (auto result = frames.reset(); !result)
        return fail(result.error());

    // Starts from libvpx's VP8 defaults, then overrides only the fields below.
    if (const vpx_codec_err_t error = vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &configuration, 0))
        return fail(QStringLiteral("Failed to get config: %1").arg(vpx_codec_err_to_string(error)));
    configuration.g_threads = 1;
    configuration.g_profile = 0;
    configuration.g_w = width;
    configuration.g_h = height;
    configuration.g_bit_depth = VPX_BITS_12;
    // With a 1/fps time base the frame index can be used as the pts directly; at 25 fps, frame 50
    // is at 2 s.
    configuration.g_timebase = {1, int(fps)};
    configuration.g_pass = VPX_RC_ONE_PASS;
    configuration.g_lag_in_frames = 0;
    configuration.rc_dropframe_thresh = 0;
    configuration.rc_resize_allowed = 0;
    configuration.rc_end_usage = VPX_VBR;
    configuration.rc_target_bitrate = targetBitrate(width, height);
    configuration.rc_min_quantizer = 0;
    configuration.rc_max_quantizer = 63;
    configuration.kf_mode = VPX_KF_AUTO;

    // Checked before encoder init, because a zero rate would leave the time base with a zero
    // denominator.
    if (fps == 0) {
        qDebug() << "VP8 encoder: the frame rate is 0";
        return fail(QStringLiteral("Failed to initialize encoder"));
    }
    if (vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &configuration, 0) != VPX_CODEC_OK) {
        const char* detail = vpx_codec_error_detail(&codec);
        qDebug().noquote() << "VP8 encoder:" << QString::fromUtf8(vpx_codec_error(&codec))
                           << (detail ? QString::fromUtf8(detail) : QString());
        return fail(QStringLiteral("Failed to initialize encoder"));
    }
    codecInitialized = true;
    // Alignment 1 allocates the planes with no padding; the strides read in encodeImage come from
    // this image.
    if (!vpx_img_alloc(&rawImage, VPX_IMG_FMT_I420, width, height, 1))
        return fail(QStringLiteral("Cannot allocate memory for image"));
    imageAllocated = true;

    if (auto result = output.open(); !result)
        return fail(result.error());
    if (avformat_alloc_output_context2(&formatContext, nullptr, "webm", nullptr) < 0 || !formatContext)
        return fail(QStringLiteral("Could not allocate the WebM muxer"));
    // The muxer writes through the output's own I/O context; the custom-IO flag marks that context
    // as supplied by the caller.
    formatContext->pb = output.context();
    formatContext->flags |= AVFMT_FLAG_CUSTOM_IO;
    av_dict_set(&formatContext->metadata, "encoding_tool", "vpxenc", 0);

    stream = avformat_new_stream(formatContext, nullptr);
    packet = av_packet_alloc();
    if (!stream || !packet)
        return fail(QStringLiteral("Could not allocate video stream"));
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_VP8;
    stream->codecpar->width = width;
    stream->codecpar->height = height;
    stream->codecpar->format = AV_PIX_FMT_YUV420P;
    // Requested before the header is written; the muxer may change it, which is why writeWebmBlock
    // rescales every packet.
    stream->time_base = millisecond;
    stream->avg_frame_rate = {int(fps), 1};
    if (const int error = avformat_write_header(formatContext, nullptr); error < 0)
        return fail(QStringLiteral("Error writing header: %1").arg(avError(error)));

    started = true;
    return {};
}

// Any failure recorded earlier stops the call at once. The buffered frames are then replayed, in
// both directions if backAndForth is set, and each is encoded. After that the encoder is drained,
// the trailer is written and the file is committed, in that order.
std::expected<void, QString> WebmVideoEncoder::end() {
    if (auto error = blockingError())
        return std::unexpected(*error);
    auto encoded = frames.replay(backAndForth, statusController, [this](const QImage& image, std::int64_t index) {
        return encodeImage(image, index);
    });
    if (!encoded)
        return fail(encoded.error());
    if (auto flushed = flushEncoder(); !flushed)
        return fail(flushed.error());
    if (const int error = av_write_trailer(formatContext); error < 0)
        return fail(QStringLiteral("Error writing the end of %1: %2").arg(outputPath, avError(error)));
    if (auto committed = output.commit(); !committed)
        return fail(committed.error());
    finished = true;
    started = false;
    release();
    return {};
}

// The normalised image is converted straight into the planes of the reusable raw image. The frame
// index is passed as its pts.
std::expected<void, QString> WebmVideoEncoder::encodeImage(const QImage& image, std::int64_t frameIndex) {
    I420Conversion::convert(normalised(image), rawImage.planes[VPX_PLANE_Y], rawImage.stride[VPX_PLANE_Y],
                            rawImage.planes[VPX_PLANE_U], rawImage.stride[VPX_PLANE_U], rawImage.planes[VPX_PLANE_V],
                            rawImage.stride[VPX_PLANE_V]);
    // Each frame lasts one unit of the 1/fps time base.
    const vpx_codec_err_t error = vpx_codec_encode(&codec, &rawImage, frameIndex, 1, encodeFlags, deadline);
    if (error != VPX_CODEC_OK) {
        QString reason = QStringLiteral("Unknown error");
        // Only two libvpx codes get their own text; every other code is reported as "Unknown
        // error".
        if (error == VPX_CODEC_INCAPABLE)
            reason = QStringLiteral("Codec incapable");
        else if (error == VPX_CODEC_INVALID_PARAM)
            reason = QStringLiteral("Invalid param %1").arg(QString::fromUtf8(vpx_codec_error_detail(&codec)));
        return std::unexpected(QStringLiteral("Failed to encode frame %1: %2").arg(frameIndex).arg(reason));
    }
    // Writes the packets this encode call made available.
    return writePackets();
}

std::expected<void, QString> WebmVideoEncoder::flushEncoder() {
    // A null image asks the encoder for the frames it still holds; repeat until it has none.
    for (;;) {
        if (vpx_codec_encode(&codec, nullptr, -1, 1, encodeFlags, deadline) != VPX_CODEC_OK)
            return std::unexpected(QStringLiteral("Failed to flush the VP8 encoder"));
        bool gotPacket = false;
        // A fresh iterator for each pass walks only the output produced by the flush call just
        // made.
        vpx_codec_iter_t iterator = nullptr;
        while (const vpx_codec_cx_pkt_t* cx = vpx_codec_get_cx_data(&codec, &iterator)) {
            gotPacket = true;
            if (cx->kind == VPX_CODEC_CX_FRAME_PKT)
                if (auto written = writeWebmBlock(*cx); !written)
                    return written;
        }
        // The loop stops after a pass that yields no output of any kind.
        if (!gotPacket)
            return {};
    }
}

std::expected<void, QString> WebmVideoEncoder::writePackets() {
    vpx_codec_iter_t iterator = nullptr;
    while (const vpx_codec_cx_pkt_t* cx = vpx_codec_get_cx_data(&codec, &iterator)) {
        // Statistics and other non-frame packets are skipped.
        if (cx->kind != VPX_CODEC_CX_FRAME_PKT)
            continue;
        if (auto written = writeWebmBlock(*cx); !written)
            return written;
    }
    return {};
}

std::expected<void, QString> WebmVideoEncoder::writeWebmBlock(const vpx_codec_cx_pkt_t& cx) {
    // The frame's time in milliseconds, truncated; blocks stay strictly increasing and the
    // first one starts 1 ms in.
    std::int64_t timestamp = av_rescale_rnd(cx.data.frame.pts, std::int64_t(configuration.g_timebase.num) * 1000,
                                            configuration.g_timebase.den, AV_ROUND_DOWN);
    // Example at 30 fps: pts 0 gives 0 ms, which is not greater than the starting lastTimestamp of
    // 0, so it becomes 1 ms. pts 1 gives 33 ms, and pts 2 gives 66 ms.
    if (static_cast<std::uint64_t>(lastTimestamp) >= static_cast<std::uint64_t>(timestamp))
        timestamp = lastTimestamp + 1;
    lastTimestamp = timestamp;

    if (const int error = av_new_packet(packet, int(cx.data.frame.sz)); error < 0)
        return std::unexpected(QStringLiteral("Cannot allocate a video packet: %1").arg(avError(error)));
    std::memcpy(packet->data, cx.data.frame.buf, cx.data.frame.sz);
    packet->pts = packet->dts = timestamp;
    // av_rescale rounds to the nearest millisecond, so 30 fps gives 33 ms and 24 fps gives 42 ms.
    packet->duration = av_rescale(1, 1000, fps);
    packet->stream_index = stream->index;
    if (cx.data.frame.flags & VPX_FRAME_IS_KEY)
        packet->flags |= AV_PKT_FLAG_KEY;
    // Converts from milliseconds to the stream's time base, which avformat_write_header may have
    // changed.
    av_packet_rescale_ts(packet, millisecond, stream->time_base);
    const int error = av_interleaved_write_frame(formatContext, packet);
    // The packet is unreferenced after every write, so the next av_new_packet starts from an empty
    // packet.
    av_packet_unref(packet);
    if (error < 0)
        return std::unexpected(QStringLiteral("Error writing packet to %1: %2").arg(outputPath, avError(error)));
    return {};
}

} // namespace tavrimond

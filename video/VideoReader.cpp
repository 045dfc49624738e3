// Video decoding with FFmpeg and image sequences with Qt's image reader.
#include "video/VideoReader.h"

#include "common/StatusBuilder.h"
#include "video/FfmpegLogRouter.h"

#include <QImageReader>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace tavrimond {

namespace {

// Does nothing without a controller. The value is clamped to 0..100 before it is narrowed to a
// byte.
void reportProgress(const std::shared_ptr<StatusController>& controller, int value) {
    if (!controller)
        return;
    controller->setStatus(StatusBuilder::builder()
                              ->setIndeterminate(false)
                              ->setMessage("%p%")
                              ->setValue(static_cast<unsigned char>(std::clamp(value, 0, 100)))
                              ->build());
}

QString avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Owns every FFmpeg object of one decoding call so that each return path frees them.
struct Decoder {
    AVFormatContext* input = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Stays -1 until the first video stream is found.
    int streamIndex = -1;
    // Source geometry the scaler was made for.
    int scalerWidth = 0, scalerHeight = 0, scalerFormat = -1;

    // The free helpers accept null pointers and null their argument. Only avformat_close_input
    // needs the guard. The codec is freed before the input it was decoding.
    ~Decoder() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        if (input)
            avformat_close_input(&input);
    }

    // Converts the decoded frame to RGB888 at its own size, which may differ from the
    // stream's and from the previous frame's.
    std::expected<QImage, QString> convert() {
        const int w = frame->width, h = frame->height;
        if (w <= 0 || h <= 0)
            return std::unexpected(QStringLiteral("Decoded a frame without size"));
        // The scaler is rebuilt only when the frame's size or pixel format changes. If creation
        // fails, the scaler stays null, so the next call tries again.
        if (!scaler || w != scalerWidth || h != scalerHeight || frame->format != scalerFormat) {
            sws_freeContext(scaler);
            scaler = sws_getContext(w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr,
                                    nullptr, nullptr);
            scalerWidth = w;
            scalerHeight = h;
            scalerFormat = frame->format;
            if (!scaler)
                return std::unexpected(QStringLiteral("Failed to create sws context"));
        }
        QImage image(w, h, QImage::Format_RGB888);
        if (image.isNull())
            return std::unexpected(QStringLiteral("Out of memory for a frame of %1 x %2").arg(w).arg(h));
        // RGB24 is one packed plane. sws_scale still takes four-entry arrays, so the unused planes
        // are null.
        uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
        int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides);
        return image;
    }

    // Collects every frame the decoder has ready.
    std::expected<void, QString> receiveFrames(std::vector<QImage>& frames) {
        for (;;) {
            const int received = avcodec_receive_frame(codec, frame);
            if (received < 0)
                return {}; // EAGAIN, end of stream, or a frame that did not decode
            auto image = convert();
            // The frame is unreferenced before the conversion result is checked, so it is empty
            // for the next receive on every path.
            av_frame_unref(frame);
            if (!image)
                return std::unexpected(image.error());
            frames.push_back(std::move(*image));
        }
    }
};

} // namespace

// Decodes the first video stream of the file completely into memory, as RGB888 images in decode
// order. Cancellation yields "Cancelled" and drops the frames decoded so far.
std::expected<std::vector<QImage>, QString> VideoReader::readVideoFile(const QString& path,
                                                                       std::shared_ptr<StatusController> controller) {
    tavrimond::FfmpegLogRouter::install();
    Decoder d;
    if (avformat_open_input(&d.input, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return std::unexpected(QStringLiteral("Failed to open input file: %1").arg(path));
    if (avformat_find_stream_info(d.input, nullptr) < 0)
        return std::unexpected(QStringLiteral("Failed to find stream info in: %1").arg(path));

    const AVCodec* decoder = nullptr;
    // Only the first video stream counts; any later video streams are ignored.
    for (unsigned int i = 0; i < d.input->nb_streams; ++i)
        if (d.input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            d.streamIndex = int(i);
            decoder = avcodec_find_decoder(d.input->streams[i]->codecpar->codec_id);
            break;
        }
    if (d.streamIndex < 0 || !decoder)
        return std::unexpected(QStringLiteral("No video stream or decoder found in: %1").arg(path));
    AVStream* stream = d.input->streams[d.streamIndex];

    d.codec = avcodec_alloc_context3(decoder);
    if (!d.codec)
        return std::unexpected(QStringLiteral("Failed to allocate codec context"));
    if (avcodec_parameters_to_context(d.codec, stream->codecpar) < 0)
        return std::unexpected(QStringLiteral("Failed to copy codec parameters"));
    if (avcodec_open2(d.codec, decoder, nullptr) < 0)
        return std::unexpected(QStringLiteral("Failed to open codec"));

    d.frame = av_frame_alloc();
    d.packet = av_packet_alloc();
    if (!d.frame || !d.packet)
        return std::unexpected(QStringLiteral("Failed to allocate FFmpeg frames/packet"));

    // Progress follows the video stream's own duration; a stream without one (WebM gives only
    // the file's) reports nothing until the end.
    const int64_t duration = stream->duration;
    std::vector<QImage> frames;
    for (;;) {
        const int read = av_read_frame(d.input, d.packet);
        // EAGAIN means no packet is ready yet, so the read is simply repeated.
        if (read == AVERROR(EAGAIN))
            continue;
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return std::unexpected(QStringLiteral("Failed to read %1: %2").arg(path, avError(read)));
        // Cancellation is checked after each packet read. The packet just read is released before
        // leaving the loop.
        if (controller && controller->isInterrupted()) {
            av_packet_unref(d.packet);
            break;
        }
        if (d.packet->stream_index == d.streamIndex) {
            // pts and duration share the stream time base. For pts 500 of a duration of 1000, the
            // value is 500 * 99 / 1000 = 49. The cap at 99 leaves 100 for after the flush.
            if (duration > 0 && d.packet->pts != AV_NOPTS_VALUE)
                reportProgress(controller, int(std::clamp<int64_t>(d.packet->pts * 99 / duration, 0, 99)));
            // A packet the decoder rejects only costs its own frames.
            if (avcodec_send_packet(d.codec, d.packet) >= 0)
                if (auto received = d.receiveFrames(frames); !received) {
                    av_packet_unref(d.packet);
                    return std::unexpected(received.error());
                }
        }
        av_packet_unref(d.packet);
    }
    // Checked again here because the loop also ends on cancellation, and no partial result is
    // returned.
    if (controller && controller->isInterrupted())
        return std::unexpected(QStringLiteral("Cancelled"));

    // A null packet starts draining, so the frames the decoder still holds are collected. A
    // failure to enter draining only means nothing more is received.
    avcodec_send_packet(d.codec, nullptr);
    if (auto received = d.receiveFrames(frames); !received)
        return std::unexpected(received.error());
    reportProgress(controller, 100);
    qDebug() << "VideoReader: Decoded" << frames.size() << "frames from" << path;
    return frames;
}

// Loads the files in list order and stops at the first unreadable one. Progress after the third of
// four files is 75. Cancellation is checked after each image, and the images loaded so far are
// dropped. An empty list returns no images and reports no progress.
std::expected<std::vector<QImage>, QString> VideoReader::readImageSequence(const QList<QString>& files,
                                                                           std::shared_ptr<StatusController> controller) {
    std::vector<QImage> images;
    const qsizetype n = files.size();
    images.reserve(std::size_t(n));
    for (qsizetype k = 0; k < n; ++k) {
        QImageReader reader(files[k]);
        QImage image = reader.read();
        if (image.isNull())
            return std::unexpected(QStringLiteral("Failed to load image: %1").arg(files[k]));
        images.push_back(std::move(image));
        reportProgress(controller, int(100 * (k + 1) / n));
        if (controller && controller->isInterrupted())
            return std::unexpected(QStringLiteral("Cancelled"));
    }
    qDebug() << "VideoReader: Loaded" << images.size() << "images from sequence";
    return images;
}

} // namespace tavrimond

// MP4 export: H.264 through FFmpeg, preferring the "libopenh264" encoder and otherwise the
// default H.264 encoder of the FFmpeg build. Key frame every 12 frames, no B-frames.
#pragma once

#include "video/AvioSaveFile.h"
#include "video/BufferedVideoEncoder.h"

#include <cstdint>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace tavrimond {

class Mp4VideoEncoder : public BufferedVideoEncoder {
public:
    Mp4VideoEncoder(const QString& outputPath, unsigned short width, unsigned short height, unsigned short fps,
                    bool backAndForth, const QString& temporaryRoot);
    ~Mp4VideoEncoder() override;

    // Sets up encoder, muxer and scaler and writes the header to a temporary file beside
    // the output.
    std::expected<void, QString> begin() override;
    // Buffers the frame; without a successful begin() the frame is dropped with a warning.
    std::expected<void, QString> addFrame(const QImage& image) override;
    // Encodes the buffered frames, drains the encoder, writes the trailer and moves the
    // finished file onto the output path. Cancellation or any failure leaves the output
    // path as it was.
    std::expected<void, QString> end() override;

    // Name of the H.264 encoder that begin() chose; empty before.
    QString getCodecName() const { return codecName; }

private:
    std::expected<void, QString> encodeFrame(const QImage& image, std::int64_t frameIndex);
    std::expected<void, QString> writePendingPackets(const char* what);
    std::expected<void, QString> flushEncoder();
    void cleanup();
    void release() override;

    AvioSaveFile output;
    AVFormatContext* formatContext = nullptr;
    AVCodecContext* codecContext = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    QString codecName;
};

} // namespace tavrimond

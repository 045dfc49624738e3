// WebM export: VP8 video encoded with libvpx, muxed with libavformat's WebM muxer (one
// track "V_VP8", millisecond timecodes, cues).
#pragma once

#include "video/AvioSaveFile.h"
#include "video/BufferedVideoEncoder.h"

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <cstdint>

struct AVFormatContext;
struct AVStream;
struct AVPacket;

namespace tavrimond {

class WebmVideoEncoder : public BufferedVideoEncoder {
public:
    WebmVideoEncoder(const QString& outputPath, unsigned short width, unsigned short height, unsigned short fps,
                     bool backAndForth, const QString& temporaryRoot);
    ~WebmVideoEncoder() override;

    // Sets up libvpx and writes the container header to a temporary file beside the output.
    std::expected<void, QString> begin() override;
    // Encodes the buffered frames, drains the encoder and moves the finished file onto the
    // output path. Cancellation or any failure leaves the output path as it was.
    std::expected<void, QString> end() override;

    // Target bit rate in kbit/s for a frame size.
    static unsigned int targetBitrate(unsigned short width, unsigned short height);

private:
    std::expected<void, QString> encodeImage(const QImage& image, std::int64_t frameIndex);
    std::expected<void, QString> flushEncoder();
    std::expected<void, QString> writePackets();
    std::expected<void, QString> writeWebmBlock(const vpx_codec_cx_pkt_t& packet);
    void release() override;

    vpx_codec_enc_cfg_t configuration{};
    vpx_codec_ctx_t codec{};
    vpx_image_t rawImage{};
    bool codecInitialized = false;
    bool imageAllocated = false;
    vpx_enc_frame_flags_t encodeFlags = 0;
    unsigned long deadline = 0;

    AvioSaveFile output;
    AVFormatContext* formatContext = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    // Time stamp of the last block, in milliseconds.
    std::int64_t lastTimestamp = 0;
};

} // namespace tavrimond

// FFmpeg output stream over a SaveFile.
#include "video/AvioSaveFile.h"

#include <QFileInfo>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace tavrimond {

namespace {
// The buffer comes from av_malloc because the I/O context owns it from then on and may replace it.
// release() therefore frees io->buffer rather than this pointer.
constexpr int bufferSize = 64 * 1024;

// The write callback lost its non-const buffer in libavformat 61.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WriteBuffer = const uint8_t*;
#else
using WriteBuffer = uint8_t*;
#endif
} // namespace

AvioSaveFile::AvioSaveFile(const QString& path) : path(path) {}

AvioSaveFile::~AvioSaveFile() {
    discard();
}

// Resets all state so that open() can be called again. It first drops any earlier temporary file
// and context.
std::expected<void, QString> AvioSaveFile::open() {
    discard();
    writeFailed = false;
    writeError.clear();
    file = std::make_unique<tavrimond::SaveFile>(path);
    // A SaveFile that cannot open is dropped and its own error is returned unchanged.
    if (auto opened = file->open(); !opened) {
        file.reset();
        return opened;
    }

    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    // Write-only (flag 1) with no read callback, and `this` as the opaque pointer. The lambdas
    // adapt the callback signature that differs between libavformat versions.
    if (buffer)
        io = avio_alloc_context(
            buffer, bufferSize, 1, this, nullptr,
            [](void* opaque, WriteBuffer data, int size) { return writePacket(opaque, data, size); },
            [](void* opaque, int64_t offset, int whence) -> int64_t { return seek(opaque, offset, whence); });
    // If av_malloc failed, buffer is null and no context was made. If the context allocation
    // failed, nothing owns the buffer, so it is freed here.
    if (!io) {
        av_free(buffer);
        discard();
        return std::unexpected(QStringLiteral("Cannot allocate the output stream of %1").arg(path));
    }
    return {};
}

// Returns the byte count on success. On a write error it keeps the SaveFile's message for commit()
// and returns EIO so that libavformat marks the context as failed.
int AvioSaveFile::writePacket(void* opaque, const unsigned char* data, int size) {
    auto* self = static_cast<AvioSaveFile*>(opaque);
    if (size <= 0)
        return 0;
    if (auto written = self->file->write(reinterpret_cast<const char*>(data), size); !written) {
        self->writeFailed = true;
        self->writeError = written.error();
        return AVERROR(EIO);
    }
    return size;
}

// AVSEEK_FORCE is masked off, and AVSEEK_SIZE reports the size without moving. Relative seeks
// become absolute, for example SEEK_CUR with -10 at position 100 goes to 90.
long long AvioSaveFile::seek(void* opaque, long long offset, int whence) {
    auto* self = static_cast<AvioSaveFile*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return self->file->device().size();
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += self->file->device().pos();
        break;
    case SEEK_END:
        offset += self->file->device().size();
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0 || !self->file->device().seek(offset))
        return AVERROR(EIO);
    return offset;
}

// The flush comes first, because buffered bytes reach the file only then. The context is released
// before the file commits, so no callback can write afterwards. The SaveFile's own write message
// is preferred over the device's error string.
std::expected<void, QString> AvioSaveFile::commit() {
    if (!io || !file)
        return std::unexpected(QStringLiteral("Cannot write %1: the file is not open").arg(path));
    avio_flush(io);
    const bool failed = writeFailed || io->error < 0;
    release();
    if (failed) {
        const QString reason =
            writeError.isEmpty()
                ? QStringLiteral("Cannot write \"%1\": %2").arg(path, file->device().errorString())
                : writeError;
        discard();
        return std::unexpected(reason);
    }
    auto committed = file->commit();
    file.reset();
    return committed;
}

// Both steps check for null, so repeated calls and calls after commit() do nothing more.
void AvioSaveFile::discard() {
    release();
    // The temporary file goes; the target stays untouched.
    if (file) {
        file->discard();
        file.reset();
    }
}

// avio_context_free does not free the buffer, so the buffer goes first through the context's
// current pointer.
void AvioSaveFile::release() {
    if (io) {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
}

} // namespace tavrimond

// FFmpeg output stream over a SaveFile: the muxer writes to a temporary file next to the
// target, which replaces the target only on commit(), once synced to the disk. A failed or
// cancelled export thus never truncates or deletes an older file of the same name.
#pragma once

#include "common/SaveFile.h"

#include <QString>
#include <expected>
#include <memory>

struct AVIOContext;

namespace tavrimond {

class AvioSaveFile {
public:
    explicit AvioSaveFile(const QString& path);
    ~AvioSaveFile();
    AvioSaveFile(const AvioSaveFile&) = delete;
    AvioSaveFile& operator=(const AvioSaveFile&) = delete;

    std::expected<void, QString> open();
    // Seekable I/O context for AVFormatContext::pb (with AVFMT_FLAG_CUSTOM_IO); null until open().
    AVIOContext* context() const { return io; }
    // Flushes and moves the finished file onto the target; fails if any write failed.
    std::expected<void, QString> commit();
    // Drops the temporary file; the target stays as it was.
    void discard();

private:
    static int writePacket(void* opaque, const unsigned char* data, int size);
    static long long seek(void* opaque, long long offset, int whence);
    void release();

    QString path;
    std::unique_ptr<tavrimond::SaveFile> file;
    AVIOContext* io = nullptr;
    bool writeFailed = false;
    QString writeError;
};

} // namespace tavrimond

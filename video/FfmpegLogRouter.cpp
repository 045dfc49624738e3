// FFmpeg's log callback may run on any codec thread and may receive one line in several pieces:
// each thread gathers its pieces until the line ends, then hands the whole line to qDebug.
#include "video/FfmpegLogRouter.h"

#include <QDebug>

#include <cstdarg>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

namespace tavrimond {

namespace {

thread_local std::string pendingLine;
// FFmpeg's own state of "the next piece starts a line and gets the [context @ address] prefix".
thread_local int printPrefix = 1;

void forwardToDebugLog(void* context, int level, const char* format, va_list arguments) {
    if (level > av_log_get_level())
        return;
    va_list retry;
    va_copy(retry, arguments);
    char piece[1024];
    const int prefixBefore = printPrefix;
    const int length = av_log_format_line2(context, level, format, arguments, piece, int(sizeof piece), &printPrefix);
    if (length >= int(sizeof piece)) {
        // Longer than the stack buffer: format once more, from the same prefix state, into a
        // buffer of the right size.
        std::string whole(std::size_t(length) + 1, '\0');
        int prefix = prefixBefore;
        av_log_format_line2(context, level, format, retry, whole.data(), length + 1, &prefix);
        whole.resize(std::size_t(length));
        pendingLine += whole;
    } else if (length > 0) {
        pendingLine += piece;
    }
    va_end(retry);

    std::size_t newline;
    while ((newline = pendingLine.find('\n')) != std::string::npos) {
        const QString line = QString::fromUtf8(pendingLine.data(), qsizetype(newline)).trimmed();
        pendingLine.erase(0, newline + 1);
        if (!line.isEmpty())
            qDebug().noquote() << line;
    }
}

}  // namespace

void FfmpegLogRouter::install() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(forwardToDebugLog); });
}

}  // namespace tavrimond

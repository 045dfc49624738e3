// Sends the log lines of FFmpeg and the codecs it drives (x264 among them) to the program's debug
// log instead of standard error.
#pragma once

namespace tavrimond {

class FfmpegLogRouter {
public:
    // Installs the route for the whole process; the first call does it, later ones (from any
    // thread) change nothing. Lines above FFmpeg's own log level (av_log_set_level) stay dropped.
    static void install();
};

}  // namespace tavrimond

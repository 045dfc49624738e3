// Start-up dispatcher: shared process set-up, then the headless interlace command or the window.
#pragma once

#include <cstdarg>

namespace tavrimond {

// libtiff warning handler that drops every warning (unknown tags of camera TIFFs are common).
void CustomTiffHandler(const char* module, const char* format, va_list arguments);

class TavrimondMain {
public:
    static int execute(int argc, char** argv);

    // Index of the first "--cmd" (exact case) followed by "interlace" (any case), or -1.
    static int findInterlacePair(int argc, char** argv);
};

} // namespace tavrimond

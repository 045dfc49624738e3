// Start-up dispatcher: shared process set-up, then the headless interlace command or the window.
#pragma once

#include <QString>

#include <cstdarg>

namespace tavrimond {

// libtiff warning handler that drops every warning (unknown tags of camera TIFFs are common).
void CustomTiffHandler(const char* module, const char* format, va_list arguments);

class TavrimondMain {
public:
    // Exit status of a command line that asks for a command the program does not have.
    static constexpr int UNKNOWN_COMMAND = 2;

    static int execute(int argc, char** argv);

    // Index of the first "--cmd" (exact case) followed by "interlace" (any case), or -1.
    static int findInterlacePair(int argc, char** argv);

    // Index of the first "--cmd" (exact case), or -1.
    static int findCommandOption(int argc, char** argv);

    // The line that refuses the word after "--cmd" (an empty word: "--cmd" ended the line).
    static QString unknownCommandMessage(const QString& word);
};

} // namespace tavrimond

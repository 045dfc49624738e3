// Start-up steps shared by the windowed program and the headless command.
#pragma once

namespace tavrimond {

class CommandUtils {
public:
    // Creates the per-user application-data folder when missing and records it, with its
    // "settings.ini", in the configuration. False when the folder cannot be created.
    static bool homeDirSetup();

    // Writes the default of every user option that the process-wide settings do not hold yet.
    static bool defaultPropertiesSetup();

    // GraphicsMagick without its own handlers for SIGINT, SIGTERM and friends, which would print
    // "Magick: quitting due to signal" and end the process at once: the window and the headless
    // command handle those signals themselves, so that a job stops and removes its files first.
    static void initializeMagickWithoutSignalHandlers();

    // Console progress bar on one line that the next call overwrites.
    static void printProgress(int percent);
};

} // namespace tavrimond

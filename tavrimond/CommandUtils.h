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

    // Console progress bar on one line that the next call overwrites.
    static void printProgress(int percent);
};

} // namespace tavrimond

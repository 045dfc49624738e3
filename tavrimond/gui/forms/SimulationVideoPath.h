// Output names of a simulation video. The save dialog proposes "Video_[###]" for image
// sequences; the name written is the chosen one with that placeholder removed and the format's
// extension, and for sequences it is a pattern: the frames are <base>_001<ext>, <base>_002<ext>...
#pragma once

#include "data/VideoFormat.h"

#include <QString>
#include <QStringList>

namespace tavrimond {

class SimulationVideoPath {
public:
    // Placeholder of the frame counter in the proposed name of an image sequence.
    static inline const QString COUNTER_PLACEHOLDER = QStringLiteral("_[###]");
    // Base name used when the chosen name is nothing but the placeholder.
    static inline const QString DEFAULT_BASE_NAME = QStringLiteral("Video");

    static bool isImageSequence(const VideoFormat& format);
    // Save dialog filter, for example "MP4 (*.mp4)".
    static QString fileFilter(const VideoFormat& format);
    // Name the save dialog starts with: "Video_[###]" for sequences, empty for videos.
    static QString defaultFileName(const VideoFormat& format);

    // The path to write for the name accepted in the save dialog; empty stays empty. Only the
    // counter placeholder ("_[" any number of "#" "]") is removed from the file name, never the
    // user's own underscores or digits; the folder is kept as chosen. A last suffix equal to the
    // format's extension in any letter case is replaced by the extension as listed; any other
    // name keeps all its dots and gets the extension appended.
    static QString normalise(const QString& chosenPath, const VideoFormat& format);

    // Files that writing to the normalised path would replace, sorted: the video file itself, or
    // the numbered frames <base>_<3 or more digits><ext> of a sequence. Ask before replacing them.
    static QStringList existingTargets(const QString& path, const VideoFormat& format);
};

} // namespace tavrimond

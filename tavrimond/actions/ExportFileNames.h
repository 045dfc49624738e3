// Names of the files that a depth or refocus export writes, one per source image: the pattern
// ("depth-%1.png") filled with the source's name without its last suffix. Two sources that would
// share a name get distinct ones, so that no export silently overwrites another.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrimond {

class ExportFileNames {
public:
    static inline const QString DEPTH_PATTERN = QStringLiteral("depth-%1.png");
    static inline const QString REFOCUS_PATTERN = QStringLiteral("focus-%1.jpg");

    // The export name of each source file name, in order; a name already taken by an earlier
    // source gets "-2", "-3", ... after its base ("depth-a.png", then "depth-a-2.png").
    static QStringList assign(const QStringList& sourceFileNames, const QString& pattern);

    // How many of the names already exist as files in the folder (and would be replaced).
    static int countExisting(const QString& folder, const QStringList& names);
};

} // namespace tavrimond

// What both project save actions share: the file dialog, the ".tavrimond" name rule and the
// write itself with its error box.
#pragma once

#include "data/ProjectData.h"

#include <QString>

class QWidget;

namespace tavrimond {

class ProjectFileSaver {
public:
    static inline const QString EXTENSION = QStringLiteral(".tavrimond");

    // The name to write: the path with ".tavrimond" appended unless it already ends in it,
    // whatever the letter case.
    static QString projectFileName(const QString& path);

    // Asks for a project file name ("Save project"); empty when cancelled.
    static QString askFileName(QWidget* parent);

    // Writes the project under projectFileName(path). When that name is not the one the user
    // already agreed to (confirmed) and the file exists, asks before replacing it. On success
    // the project takes the name, counts as saved, and the written path is returned; on a
    // refusal or a failed write (shown as an "Error" box) the project is unchanged and the
    // result is empty.
    static QString save(ProjectData& project, const QString& path, const QString& confirmed, QWidget* parent);
};

} // namespace tavrimond

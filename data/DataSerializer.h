// Creates projects and moves them between memory and ".tavrimond" files.
#pragma once

#include "data/ProjectData.h"

#include <QDomDocument>
#include <QFile>
#include <QString>

#include <expected>
#include <memory>

namespace tavrimond {

class DataSerializer {
public:
    // A new project with default sections, created now.
    static std::unique_ptr<ProjectData> createDefaultProject();

    // The project stored in the file (not yet open), or null when it cannot be opened, is not
    // well-formed XML or holds no "project" element. The project is saved and named after the file.
    static std::unique_ptr<ProjectData> loadProject(QFile& file);

    // The same as loadProject, with the reason of a failure for the user: the file cannot be
    // read, is refused as far larger, deeper or richer in attributes than any project, is not
    // well-formed XML (with line and column), or is not a project of this program.
    static std::expected<std::unique_ptr<ProjectData>, QString> readProject(const QString& fileName);

    // Writes the project into the named file (not yet open). The old file is replaced only once
    // the whole document was written; true then. On failure the old file stays as it was and
    // the reason is logged.
    static bool saveProject(const ProjectData& project, QFile& file);

    // The same as saveProject, with the reason of a failure for the user.
    static std::expected<void, QString> writeProject(const ProjectData& project, const QString& fileName);

    // The text of the file for the document: one space of indentation per level, no declaration.
    static QString projectText(const QDomDocument& document);

    QDomDocument marshalProject(const ProjectData& project, const QFile& file) const;
    std::unique_ptr<ProjectData> unmarshalProject(const QDomDocument& document, const QFile& file) const;
};

} // namespace tavrimond

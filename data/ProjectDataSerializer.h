// The "project" element of the project file: creation time and the eight section elements.
#pragma once

#include "data/ProjectData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class ProjectDataSerializer {
public:
    // The element, not yet inserted into the document; the file gives the folder for paths.
    QDomElement marshal(const ProjectData& data, QDomDocument& document, const QFile& projectFile) const;
    // Never null: sections that are missing keep their defaults, the first of two counts.
    std::unique_ptr<ProjectData> unmarshal(const QDomElement& element, const QFile& projectFile) const;
};

} // namespace tavrimond

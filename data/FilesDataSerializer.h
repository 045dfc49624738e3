// Project-file element of the image list: one "file" element per image, in list order.
#pragma once

#include "data/FilesData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace tavrimond {

class FilesDataSerializer {
public:
    // Paths inside the project file's folder are written relative to it.
    QDomElement marshal(const FilesData& data, QDomDocument& document, const QFile& projectFile) const;
    // Every child element becomes an image, whatever its tag; relative paths are made absolute.
    std::unique_ptr<FilesData> unmarshal(const QDomElement& element, const QFile& projectFile) const;
};

} // namespace tavrimond

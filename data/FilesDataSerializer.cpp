// Reads and writes the "files" element of the project file.
#include "data/FilesDataSerializer.h"

#include "data/DataUtils.h"
#include "data/SerializerUtils.h"

#include <QFileInfo>

namespace tavrimond {

// Paths are made relative to the folder that holds the project file. unmarshal uses the same
// folder, so a saved relative path reads back to the same absolute path.
QDomElement FilesDataSerializer::marshal(const FilesData& data, QDomDocument& document,
                                         const QFile& projectFile) const {
    const QString folder = QFileInfo(projectFile.fileName()).absolutePath();
    QDomElement element = document.createElement("files");
    for (const auto& file : data) {
        QDomElement fileElement = document.createElement("file");
        // The enabled state is always written out, as "true" or "false".
        fileElement.setAttribute("enabled", file->isEnabled() ? "true" : "false");
        SerializerUtils::setContent(document, fileElement,
                                    DataUtils::toRelativeFilePath(file->filePath(), folder));
        element.appendChild(fileElement);
    }
    return element;
}

std::unique_ptr<FilesData> FilesDataSerializer::unmarshal(const QDomElement& element,
                                                          const QFile& projectFile) const {
    const QString folder = QFileInfo(projectFile.fileName()).absolutePath();
    auto data = std::make_unique<FilesData>();
    // Comments and stray text between the entries are not images.
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString text = child.text();
        auto file = std::make_shared<FileData>();
        file->setFilePath(DataUtils::toAbsoluteFilePath(text, folder));
        // The name is the text after the last '/'. "shots/a.png" gives "a.png", and text without a
        // slash is kept whole because lastIndexOf returns -1.
        file->setFileName(text.mid(text.lastIndexOf('/') + 1));
        // A file element without the attribute is read as enabled.
        file->setEnabled(child.hasAttribute("enabled") ? SerializerUtils::toFlag(child.attribute("enabled"))
                                                       : true);
        // The setters above ran before the file joined a list or was connected, so their
        // saveRequests reach no one. The append itself emits a single saveRequest per file.
        data->append(file);
    }
    return data;
}

} // namespace tavrimond

// Loading and saving whole project files.
#include "data/DataSerializer.h"

#include "common/SaveFile.h"

#include "data/ProjectDataSerializer.h"
#include "data/ProjectFileScanner.h"
#include "data/ProjectXmlWriter.h"

#include <QDebug>

namespace tavrimond {

namespace {

// Whether XML 1.0 can hold the character (a tab, line break or any character from the blank on,
// except the non-characters U+FFFE and U+FFFF); surrogate pairs are checked as pairs.
bool isXmlText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            ++i;
            continue;
        }
        if (QChar::isLowSurrogate(c))
            return false;
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

// The first element whose text or attribute XML cannot hold, or a null element.
QDomElement findUnstorableText(const QDomNode& node) {
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isCharacterData() && !isXmlText(child.toCharacterData().data()))
            return node.toElement();
        if (child.isElement()) {
            const QDomNamedNodeMap attributes = child.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                if (!isXmlText(attributes.item(i).nodeValue()))
                    return child.toElement();
            }
            if (const QDomElement found = findUnstorableText(child); !found.isNull())
                return found;
        }
    }
    return {};
}

// Reads the project from an open file; the name is the one the project takes and the
// messages show.
std::expected<std::unique_ptr<ProjectData>, QString> parseProject(QFile& file, const QString& fileName) {
    // A file whose size is known to pass the limit is refused without reading it; for others
    // (a device, a pipe), one byte more than the limit tells.
    if (const auto size = tavrimond::ProjectFileScanner::checkSize(file.size()); !size)
        return std::unexpected(
            QObject::tr("\"%1\" was not opened: %2, far more than any project.").arg(fileName, size.error()));
    const QByteArray bytes = file.read(tavrimond::ProjectFileScanner::MAX_BYTES + 1);
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(QObject::tr("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    if (const auto shape = tavrimond::ProjectFileScanner::check(bytes); !shape)
        return std::unexpected(QObject::tr("\"%1\" was not opened: %2, far more than any project.")
                                   .arg(fileName, shape.error()));
    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!document.setContent(bytes, &parseError, &line, &column))
        return std::unexpected(QObject::tr("\"%1\" is not a well-formed XML file: %2 (line %3, column %4).")
                                   .arg(fileName, parseError)
                                   .arg(line)
                                   .arg(column));
    std::unique_ptr<ProjectData> project = DataSerializer().unmarshalProject(document, file);
    if (!project)
        return std::unexpected(QObject::tr("\"%1\" is not a Tavrimond project.").arg(fileName));
    project->setFileName(fileName);
    return project;
}

} // namespace

std::unique_ptr<ProjectData> DataSerializer::createDefaultProject() {
    auto project = std::make_unique<ProjectData>();
    project->setCreationDateTime(QDateTime::currentDateTime());
    return project;
}

std::unique_ptr<ProjectData> DataSerializer::loadProject(QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto project = parseProject(file, file.fileName());
    if (!project) {
        qWarning().noquote() << project.error();
        return nullptr;
    }
    return std::move(*project);
}

std::expected<std::unique_ptr<ProjectData>, QString> DataSerializer::readProject(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QObject::tr("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return parseProject(file, fileName);
}

bool DataSerializer::saveProject(const ProjectData& project, QFile& file) {
    const std::expected<void, QString> result = writeProject(project, file.fileName());
    if (!result)
        qWarning() << result.error();
    return result.has_value();
}

std::expected<void, QString> DataSerializer::writeProject(const ProjectData& project,
                                                          const QString& fileName) {
    const QDomDocument document = DataSerializer().marshalProject(project, QFile(fileName));
    // A control character would make the whole file unreadable: refuse before touching it.
    if (const QDomElement element = findUnstorableText(document); !element.isNull())
        return std::unexpected(
            QString("The value of \"%1\" holds characters that a project file cannot store.")
                .arg(element.tagName()));

    // The old file is replaced only when the new one was completely written and synced.
    tavrimond::SaveFile target(fileName);
    if (auto opened = target.open(); !opened)
        return opened;
    if (auto written = target.write(projectText(document).toUtf8()); !written)
        return written;
    return target.commit();
}

QString DataSerializer::projectText(const QDomDocument& document) {
    if (std::optional<QString> text = tavrimond::ProjectXmlWriter::toText(document, 1))
        return std::move(*text);
    return document.toString(1);
}

QDomDocument DataSerializer::marshalProject(const ProjectData& project, const QFile& file) const {
    QDomDocument document;
    document.appendChild(ProjectDataSerializer().marshal(project, document, file));
    return document;
}

std::unique_ptr<ProjectData> DataSerializer::unmarshalProject(const QDomDocument& document,
                                                              const QFile& file) const {
    const QDomElement root = document.firstChildElement("project");
    if (root.isNull())
        return nullptr;
    return ProjectDataSerializer().unmarshal(root, file);
}

} // namespace tavrimond

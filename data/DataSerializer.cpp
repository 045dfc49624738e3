// Loading and saving whole project files.
#include "data/DataSerializer.h"

#include "data/ProjectDataSerializer.h"

#include <QDebug>
#include <QSaveFile>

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

} // namespace

std::unique_ptr<ProjectData> DataSerializer::createDefaultProject() {
    auto project = std::make_unique<ProjectData>();
    project->setCreationDateTime(QDateTime::currentDateTime());
    return project;
}

std::unique_ptr<ProjectData> DataSerializer::loadProject(QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QDomDocument document;
    if (!document.setContent(&file))
        return nullptr;
    std::unique_ptr<ProjectData> project = DataSerializer().unmarshalProject(document, file);
    if (project)
        project->setFileName(file.fileName());
    return project;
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

    // The old file is replaced only when the new one was completely written.
    QSaveFile target(fileName);
    if (!target.open(QIODevice::WriteOnly))
        return std::unexpected(QString("Cannot write \"%1\": %2").arg(fileName, target.errorString()));
    const QByteArray bytes = document.toString(1).toUtf8();
    if (target.write(bytes) != bytes.size()) {
        const QString reason = target.errorString();
        target.cancelWriting();
        return std::unexpected(QString("Cannot write \"%1\": %2").arg(fileName, reason));
    }
    if (!target.commit())
        return std::unexpected(QString("Cannot write \"%1\": %2").arg(fileName, target.errorString()));
    return {};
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

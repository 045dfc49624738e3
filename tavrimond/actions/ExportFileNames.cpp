/*
 * Maps source file names to distinct export names and counts how many of those names already exist
 * as files in a folder.
 */
#include "tavrimond/actions/ExportFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tavrimond {

QStringList ExportFileNames::assign(const QStringList& sourceFileNames, const QString& pattern) {
    QStringList names;
    QSet<QString> taken;
    for (const QString& source : sourceFileNames) {
        const QString base = QFileInfo(source).completeBaseName();
        QString name = pattern.arg(base);
        // Each clash tries the next suffix. With the pattern "depth-%1.png", the sources "a.jpg",
        // "a.png" and "a.tif" get depth-a.png, depth-a-2.png and depth-a-3.png.
        for (int n = 2; taken.contains(name); ++n)
            name = pattern.arg(base + QStringLiteral("-%1").arg(n));
        taken.insert(name);
        names << name;
    }
    return names;
}

int ExportFileNames::countExisting(const QString& folder, const QStringList& names) {
    const QDir dir(folder);
    int count = 0;
    for (const QString& name : names)
        if (QFileInfo(dir.filePath(name)).isFile())
            ++count;
    return count;
}

} // namespace tavrimond

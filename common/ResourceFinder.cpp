// Locates a resource file (such as the depth model) in the folders around the program.
#include "common/ResourceFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tavrimond {

namespace common::ResourceFinder {

QStringList searchFolders() {
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString upDir = appDir + QStringLiteral("/../../..");
    // Next to the program first, then three levels above its folder (for build/bin/ that is the
    // folder holding the source tree), then the working directory.
    const QString candidates[] = {
        appDir,
        appDir + QStringLiteral("/models"),
        upDir,
        upDir + QStringLiteral("/models"),
        QStringLiteral("."),
        QStringLiteral("models"),
        QStringLiteral("../models"),
    };
    QStringList folders;
    for (const QString& candidate : candidates) {
        const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(candidate));
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QString find(const QString& name) {
    for (const QString& folder : searchFolders()) {
        const QFileInfo info(folder + QLatin1Char('/') + name);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

} // namespace common::ResourceFinder

} // namespace tavrimond

// Locates a resource file (such as the depth model) in the folders around the program.
#include "common/ResourceFinder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tavrimond {

namespace common::ResourceFinder {

QString find(const QString& name) {
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString upDir = appDir + QStringLiteral("/../../..");
    // Next to the program first, then the source tree above a build folder, then the
    // working directory.
    const QString candidates[] = {
        appDir + QLatin1Char('/') + name,
        appDir + QStringLiteral("/models/") + name,
        upDir + QLatin1Char('/') + name,
        upDir + QStringLiteral("/models/") + name,
        name,
        QStringLiteral("models/") + name,
        QStringLiteral("../models/") + name,
    };
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

} // namespace common::ResourceFinder

} // namespace tavrimond

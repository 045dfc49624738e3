// Path conversions between the project file and memory.
#include "data/DataUtils.h"

#include <QDir>
#include <QFileInfo>

namespace tavrimond {

namespace DataUtils {

QString toRelativeFilePath(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty())
        return path;
    // A sibling folder whose name merely begins with the project folder's name is outside.
    const QString prefix = folder.endsWith('/') ? folder : folder + '/';
    if (!path.startsWith(prefix))
        return path;
    return QDir(folder).relativeFilePath(path);
}

QString toAbsoluteFilePath(const QString& path, const QString& folder) {
    if (path.isEmpty())
        return path;
    if (QFileInfo(path).isRelative())
        return QDir(folder).filePath(path);
    return path;
}

} // namespace DataUtils

} // namespace tavrimond

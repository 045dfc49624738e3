// Theme icons for places, folders, projects, images and other files.
#include "common/gui/FileIconProvider.h"

#include <QIcon>
#include <QMimeDatabase>

namespace tavrimond {

// The suffixes must stay lowercase: icon() lowercases the file's suffix before it looks it up, so
// "PHOTO.JPG" matches "jpg".
FileIconProvider::FileIconProvider() : imageSuffixes{"jpeg", "jpg", "tif", "tiff", "png"} {}

FileIconProvider::~FileIconProvider() = default;

// Every case resolves the icon by theme name; a name missing from the theme gives a null icon
// rather than the base class's icon.
QIcon FileIconProvider::icon(QAbstractFileIconProvider::IconType type) const {
    switch (type) {
    case QAbstractFileIconProvider::Computer:
        return QIcon::fromTheme("computer");
    case QAbstractFileIconProvider::Desktop:
        return QIcon::fromTheme("user-desktop");
    case QAbstractFileIconProvider::Trashcan:
        return QIcon::fromTheme("edit-delete");
    case QAbstractFileIconProvider::Network:
        return QIcon::fromTheme("folder-remote");
    case QAbstractFileIconProvider::Drive:
        return QIcon::fromTheme("drive-harddisk");
    case QAbstractFileIconProvider::Folder:
        return QIcon::fromTheme("folder");
    case QAbstractFileIconProvider::File:
        return QIcon::fromTheme("document");
    }
    // Reached only for an IconType value outside the listed cases.
    return QFileIconProvider::icon(type);
}

// Directories are checked first; a path that is neither a directory nor a file, such as a broken
// symbolic link, falls through to the base class.
QIcon FileIconProvider::icon(const QFileInfo& info) const {
    if (info.isDir())
        return QIcon::fromTheme("folder");
    if (info.isFile()) {
        const QString suffix = info.suffix().toLower();
        // The project suffix is matched after lowercasing, so "scene.TAVRIMOND" also gets the
        // application icon.
        if (suffix == "tavrimond")
            return QIcon::fromTheme("application-icon");
        if (imageSuffixes.contains(suffix))
            return QIcon::fromTheme("image-x-generic");
        return QIcon::fromTheme("document");
    }
    return QFileIconProvider::icon(info);
}

QString FileIconProvider::type(const QFileInfo& info) const {
    if (!info.isFile())
        return QFileIconProvider::type(info);
    // MatchExtension looks only at the name and never opens the file; an unknown suffix yields the
    // generic default type.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // Shows the readable description when there is one, otherwise the MIME type's name.
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

} // namespace tavrimond

// Missing view files of an opened project.
#include "tavrimond/gui/window/MissingViewsReport.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tavrimond {

// Walks the files in their own order and appends each path whose file does not exist, so the list
// keeps the sequence order and a path shared by two views appears twice.
QStringList MissingViewsReport::missingPaths(const FilesData& files) {
    QStringList missing;
    for (const auto& file : files) {
        // A link whose target is gone counts as gone.
        if (!QFileInfo::exists(file->filePath()))
            missing << file->filePath();
    }
    return missing;
}

QString MissingViewsReport::warningText(const FilesData& files) {
    const QStringList missing = missingPaths(files);
    if (missing.isEmpty())
        return {};
    const auto tr = [](const char* text) { return QCoreApplication::translate("MissingViewsReport", text); };
    QString text = missing.size() == 1 ? tr("1 view of this project is missing:")
                                       : tr("%1 views of this project are missing:").arg(missing.size());
    text += QStringLiteral("\n\n") + missing.mid(0, LISTED_PATHS).join(QLatin1Char('\n'));
    // With 7 missing paths, the text names the first five, one per line, and then adds "and 2
    // more."; with exactly five, nothing is added.
    if (missing.size() > LISTED_PATHS)
        text += QLatin1Char('\n') + tr("and %1 more.").arg(missing.size() - LISTED_PATHS);
    return text;
}

} // namespace tavrimond

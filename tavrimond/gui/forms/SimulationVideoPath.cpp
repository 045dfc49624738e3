// Output names of simulation videos and image sequences.
#include "tavrimond/gui/forms/SimulationVideoPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tavrimond {

// Every format other than MP4 and WebM is treated as an image sequence, and any format not named
// in fileFilter gets the TIFF filter.
bool SimulationVideoPath::isImageSequence(const VideoFormat& format) {
    return format != VideoFormat::MP4 && format != VideoFormat::WEBM;
}

QString SimulationVideoPath::fileFilter(const VideoFormat& format) {
    if (format == VideoFormat::MP4)
        return QStringLiteral("MP4 (*.mp4)");
    if (format == VideoFormat::WEBM)
        return QStringLiteral("WebM (*.webm)");
    if (format == VideoFormat::JPEG_SEQUENCE)
        return QStringLiteral("JPEG (*.jpg)");
    if (format == VideoFormat::PNG_SEQUENCE)
        return QStringLiteral("PNG (*.png)");
    return QStringLiteral("TIFF (*.tif)");
}

QString SimulationVideoPath::defaultFileName(const VideoFormat& format) {
    return isImageSequence(format) ? DEFAULT_BASE_NAME + COUNTER_PLACEHOLDER : QString();
}

// Every "_[" "#"... "]" group is removed, then a trailing extension in any case, and then the
// extension is appended. With an extension of ".png", "Clip_[###].PNG" becomes "Clip", giving
// <folder>/Clip.png; "_[###]" alone becomes "Video.png". Nothing is inserted between the name and
// the extension.
QString SimulationVideoPath::normalise(const QString& chosenPath, const VideoFormat& format) {
    if (chosenPath.isEmpty())
        return {};
    const QFileInfo chosen(chosenPath);
    static const QRegularExpression placeholder(QStringLiteral("_\\[#*\\]"));
    QString name = chosen.fileName();
    name.remove(placeholder);

    const QString extension = format.fileExtension();
    if (name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    if (name.isEmpty())
        name = DEFAULT_BASE_NAME;
    return chosen.absoluteDir().absolutePath() + QLatin1Char('/') + name + extension;
}

// For a sequence, only files named base, underscore, at least three digits and the same suffix
// count, matched with exact case. For /out/Clip.png, Clip_001.png and Clip_1000.png match, but
// Clip_01.png and Clip_001.PNG do not. Hidden files are listed too, sorted by name.
QStringList SimulationVideoPath::existingTargets(const QString& path, const VideoFormat& format) {
    if (path.isEmpty())
        return {};
    const QFileInfo target(path);
    if (!isImageSequence(format))
        return target.exists() ? QStringList{target.absoluteFilePath()} : QStringList{};

    const QDir folder = target.absoluteDir();
    const QRegularExpression frameName(QStringLiteral("^%1_\\d{3,}%2$")
                                           .arg(QRegularExpression::escape(target.completeBaseName()),
                                                QRegularExpression::escape(QLatin1Char('.') + target.suffix())));
    QStringList frames;
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (frameName.match(entry).hasMatch())
            frames.append(folder.absoluteFilePath(entry));
    }
    return frames;
}

} // namespace tavrimond

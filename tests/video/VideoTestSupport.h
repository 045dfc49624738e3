// Helpers of the video tests: generated frames and ffprobe queries.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace tavrimond {

namespace VideoTestSupport {

// Four flat quadrants whose colours move with the frame number, so that frames differ and
// their order can be told after a round trip through a lossy codec.
inline QColor quadrantColour(int frame, int quadrant) {
    const int base = (frame * 37 + quadrant * 61) % 160;
    switch (quadrant) {
    case 0: return QColor(48 + base, 64, 96);
    case 1: return QColor(80, 48 + base, 64);
    case 2: return QColor(96, 80, 48 + base);
    default: return QColor(48 + base, 48 + base, 48 + base);
    }
}

inline QImage quadrantFrame(int frame, int w = 64, int h = 48) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, quadrantColour(frame, (y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)));
    return image;
}

// Largest channel difference between the frame's quadrant centres and the colours of
// source frame `frame`.
inline int quadrantError(const QImage& image, int frame) {
    const int w = image.width(), h = image.height();
    const QPoint centres[] = {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    int worst = 0;
    for (int q = 0; q < 4; ++q) {
        const QColor got = image.pixelColor(centres[q]);
        const QColor want = quadrantColour(frame, q);
        worst = std::max({worst, std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                          std::abs(got.blue() - want.blue())});
    }
    return worst;
}

// Collects the program's log lines of one kind ("critical: text", "warning: text", ...) while
// it lives.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            const char* kind = type == QtCriticalMsg  ? "critical: "
                               : type == QtWarningMsg ? "warning: "
                               : type == QtInfoMsg    ? "info: "
                               : type == QtDebugMsg   ? "debug: "
                                                      : "fatal: ";
            lines() << QString::fromLatin1(kind) + text;
        });
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler previous = nullptr;
};

inline bool haveTool(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Runs a tool and returns its standard output ("" when it fails).
inline QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One ffprobe entry of the first video stream, e.g. "codec_name" or "nb_read_frames".
inline QString probeStream(const QString& file, const QString& entry, bool countFrames = false) {
    QStringList arguments{"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=" + entry,
                          "-of", "default=noprint_wrappers=1:nokey=1"};
    if (countFrames)
        arguments.prepend("-count_frames");
    return run("ffprobe", arguments << file).trimmed();
}

// Reads one EBML variable-length number; keeps the length marker for element IDs.
inline bool readVint(const QByteArray& data, qsizetype& pos, quint64& value, bool keepMarker) {
    if (pos >= data.size())
        return false;
    const auto first = quint8(data[pos]);
    int length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1))))
        ++length;
    if (length > 8 || pos + length > data.size())
        return false;
    value = keepMarker ? first : (first & (0xFF >> length));
    for (int i = 1; i < length; ++i)
        value = (value << 8) | quint8(data[pos + i]);
    pos += length;
    return true;
}

// IDs of the top-level elements inside a WebM file's Segment (0x1C53BB6B: cues).
inline std::vector<quint64> segmentChildren(const QByteArray& data) {
    std::vector<quint64> ids;
    qsizetype pos = 0;
    while (pos < data.size()) {
        quint64 id = 0, size = 0;
        if (!readVint(data, pos, id, true) || !readVint(data, pos, size, false))
            break;
        if (id != 0x18538067) { // not the Segment: skip it whole
            pos += qsizetype(size);
            continue;
        }
        while (pos < data.size()) {
            quint64 child = 0, childSize = 0;
            if (!readVint(data, pos, child, true) || !readVint(data, pos, childSize, false))
                break;
            ids.push_back(child);
            pos += qsizetype(childSize);
        }
    }
    return ids;
}

} // namespace VideoTestSupport

} // namespace tavrimond

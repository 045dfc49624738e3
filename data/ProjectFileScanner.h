// A quick pass over a project file's text, before the document is built: a file far larger,
// deeper or richer in attributes than any project is refused at once, since building a
// document of such a file would take minutes.
#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace tavrimond {

class ProjectFileScanner {
public:
    // Far above any real project: a project is some kilobytes, eight levels deep, with at most
    // one attribute per element.
    static constexpr qint64 MAX_BYTES = 64LL * 1024 * 1024;
    static constexpr int MAX_DEPTH = 64;
    static constexpr int MAX_ATTRIBUTES = 256;

    // Checks the raw bytes of a file (UTF-8, or UTF-16 with a byte-order mark) in one linear
    // pass: nesting depth of elements and attributes per element. The text is not validated as
    // XML; the parser does that afterwards. The reason of a refusal, for the user, otherwise
    // nothing.
    static std::expected<void, QString> check(const QByteArray& bytes);
    // The size limit alone, for a file whose size is known before it is read.
    static std::expected<void, QString> checkSize(qint64 bytes);
};

} // namespace tavrimond

// Linear scan of the markup of an XML text: element depth and attribute counts.
#include "data/ProjectFileScanner.h"

#include <QObject>
#include <QStringDecoder>

namespace tavrimond {

namespace {

// Walks the markup of the text and stops at the first limit passed. Comments, processing
// instructions, CDATA sections and declarations are skipped whole; quoted values never count.
// Works on bytes of UTF-8 as on UTF-16 units: all markup characters are ASCII.
template <typename Unit> class MarkupWalker {
public:
    MarkupWalker(const Unit* begin, qsizetype size) : text(begin), end(size) {}

    std::expected<void, QString> run() {
        int depth = 0;
        while (at < end) {
            if (text[at] != '<') {
                ++at;
                continue;
            }
            ++at;
            if (startsWith("!--")) {
                skipPast("-->");
            } else if (startsWith("![CDATA[")) {
                skipPast("]]>");
            } else if (startsWith("?")) {
                skipPast("?>");
            } else if (startsWith("!")) {
                skipDeclaration();
            } else if (startsWith("/")) {
                skipPast(">");
                if (depth > 0)
                    --depth;
            } else {
                if (++depth > ProjectFileScanner::MAX_DEPTH)
                    return std::unexpected(QObject::tr("its elements are nested more than %1 levels deep")
                                               .arg(ProjectFileScanner::MAX_DEPTH));
                int attributes = 0;
                bool closed = false;
                if (!scanStartTag(attributes, closed))
                    return std::unexpected(QObject::tr("an element holds more than %1 attributes")
                                               .arg(ProjectFileScanner::MAX_ATTRIBUTES));
                if (closed)
                    --depth;
            }
        }
        return {};
    }

private:
    bool startsWith(const char* literal) const {
        qsizetype i = at;
        for (; *literal != 0; ++literal, ++i) {
            if (i >= end || text[i] != static_cast<Unit>(*literal))
                return false;
        }
        return true;
    }

    void skipPast(const char* literal) {
        while (at < end && !startsWith(literal))
            ++at;
        while (*literal != 0 && at < end) {
            ++literal;
            ++at;
        }
    }

    // <!DOCTYPE ...> with an internal subset in brackets, whose declarations may quote '>'.
    void skipDeclaration() {
        int brackets = 0;
        Unit quote = 0;
        for (; at < end; ++at) {
            const Unit c = text[at];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                if (brackets > 0)
                    --brackets;
            } else if (c == '>' && brackets == 0) {
                ++at;
                return;
            }
        }
    }

    // From after '<' to after the tag's '>': every '=' outside quotes starts an attribute.
    // False as soon as the element has too many.
    bool scanStartTag(int& attributes, bool& closed) {
        Unit quote = 0;
        Unit previous = 0;
        for (; at < end; ++at) {
            const Unit c = text[at];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                if (++attributes > ProjectFileScanner::MAX_ATTRIBUTES)
                    return false;
            } else if (c == '>') {
                closed = previous == '/';
                ++at;
                return true;
            }
            previous = c;
        }
        return true;
    }

    const Unit* text;
    qsizetype end;
    qsizetype at = 0;
};

bool hasUtf16Mark(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

} // namespace

std::expected<void, QString> ProjectFileScanner::checkSize(qint64 bytes) {
    if (bytes > MAX_BYTES)
        return std::unexpected(QObject::tr("it is larger than %1 MB").arg(MAX_BYTES / (1024 * 1024)));
    return {};
}

std::expected<void, QString> ProjectFileScanner::check(const QByteArray& bytes) {
    if (auto size = checkSize(bytes.size()); !size)
        return size;
    if (hasUtf16Mark(bytes)) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        const QString text = decoder.decode(bytes);
        return MarkupWalker<char16_t>(reinterpret_cast<const char16_t*>(text.constData()), text.size()).run();
    }
    return MarkupWalker<char>(bytes.constData(), bytes.size()).run();
}

} // namespace tavrimond

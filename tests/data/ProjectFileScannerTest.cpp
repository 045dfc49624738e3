// The quick check of a project file's shape: limits on depth, attributes and size, with markup
// inside comments, quotes and CDATA not counted.
#include "data/ProjectFileScanner.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace tavrimond;

using tavrimond::ProjectFileScanner;

namespace {

// Opens count elements before closing any, so the deepest point is exactly count levels.
QByteArray nested(int count) {
    return QByteArray("<a>").repeated(count) + QByteArray("</a>").repeated(count);
}

// Puts count distinct attributes, a0 to a(count−1), on one root element.
QByteArray withAttributes(int count) {
    QByteArray bytes = "<project";
    for (int i = 0; i < count; ++i)
        bytes += " a" + QByteArray::number(i) + "='1'";
    return bytes + "/>";
}

} // namespace

// Limits are inclusive: MAX_DEPTH levels and MAX_ATTRIBUTES attributes pass, and one more is
// refused with a message naming the limit. Depth counts open elements only, so siblings and
// self-closing tags do not add to it. Markup inside quotes, comments, CDATA and declarations is
// skipped, while unclosed tags still count. Text that is not XML, and empty input, pass this
// check.
TEST(ProjectFileScannerTest, RefusesOnlyWhatPassesALimit) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* refusal; // empty when accepted
    };
    const Case cases[] = {
        {"ordinary", "<project created=\"x\"><print><width>1</width><files/></print></project>", ""},
        {"depth at the limit", nested(ProjectFileScanner::MAX_DEPTH), ""},
        {"one level deeper", nested(ProjectFileScanner::MAX_DEPTH + 1), "nested more than 64"},
        {"siblings do not add depth", "<a>" + QByteArray("<b></b>").repeated(1000) + "</a>", ""},
        {"self-closing elements do not add depth", "<a>" + QByteArray("<b/>").repeated(1000) + "</a>", ""},
        {"attributes at the limit", withAttributes(ProjectFileScanner::MAX_ATTRIBUTES), ""},
        {"one attribute more", withAttributes(ProjectFileScanner::MAX_ATTRIBUTES + 1),
         "more than 256 attributes"},
        {"quoted '=' and '>' are values", "<a v='" + QByteArray("=>").repeated(1000) + "'/>", ""},
        {"comments hide markup", "<a><!--" + nested(1000) + "--></a>", ""},
        {"CDATA hides markup", "<a><![CDATA[" + nested(1000) + "]]></a>", ""},
        {"declarations hide markup", "<!DOCTYPE a [<!ENTITY e '<a><a>'>]><a/>", ""},
        {"unclosed tags still count", QByteArray("<a>").repeated(100), "nested more than 64"},
        {"not XML at all", "just some text", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ProjectFileScanner::check(c.bytes);
        if (*c.refusal == 0) {
            // An accepted case that fails prints the refusal text the scanner gave.
            EXPECT_TRUE(result) << result.error().toStdString();
        } else {
            ASSERT_FALSE(result);
            EXPECT_TRUE(result.error().contains(c.refusal)) << result.error().toStdString();
        }
    }
}

// A UTF-16LE file with a byte order mark is scanned as text: 100 nested levels are refused and 500
// flat siblings pass. Each encoder writes the mark only at the start of its first output, so the
// second text gets a new encoder.
TEST(ProjectFileScannerTest, ReadsUtf16WithAByteOrderMark) {
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray deep = encoder.encode(QString::fromLatin1(nested(100)));
    EXPECT_FALSE(ProjectFileScanner::check(deep));
    QStringEncoder again(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray flat =
        again.encode(QString::fromLatin1("<project>" + QByteArray("<a></a>").repeated(500) + "</project>"));
    EXPECT_TRUE(ProjectFileScanner::check(flat));
}

TEST(ProjectFileScannerTest, RefusesFilesLargerThanAnyProject) {
    // One byte over MAX_BYTES is refused on its size alone, and the message names 64 MB.
    QByteArray bytes(ProjectFileScanner::MAX_BYTES + 1, ' ');
    const auto result = ProjectFileScanner::check(bytes);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().contains("64 MB"));
}

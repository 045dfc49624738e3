// The project file's writer: the same text as the DOM's own writer for every kind of content a
// project holds, and a text full of characters to escape written in linear time.
#include "data/ProjectXmlWriter.h"
#include "data/DataSerializer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

using tavrimond::ProjectXmlWriter;

namespace {

// A document as the serializers build it: nested elements, one attribute, text and CDATA.
QDomDocument documentWith(const QString& text, const QString& attribute) {
    QDomDocument document;
    QDomElement root = document.createElement("project");
    root.setAttribute("created", attribute);
    document.appendChild(root);
    QDomElement section = document.createElement("print");
    root.appendChild(section);
    QDomElement leaf = document.createElement("width");
    leaf.appendChild(document.createTextNode(text));
    section.appendChild(leaf);
    QDomElement blanks = document.createElement("marginHeight");
    blanks.appendChild(document.createCDATASection("  \t "));
    section.appendChild(blanks);
    section.appendChild(document.createElement("files"));
    QDomElement empty = document.createElement("height");
    empty.appendChild(document.createTextNode(""));
    section.appendChild(empty);
    QDomElement files = document.createElement("files");
    QDomElement file = document.createElement("file");
    file.setAttribute("enabled", "true");
    file.appendChild(document.createTextNode(text));
    files.appendChild(file);
    root.appendChild(files);
    return document;
}

} // namespace

// Each text goes into the document twice, once as the width and file texts and once as the created
// attribute. This compares the writer's escaping of quotes, tabs, line breaks, "]]>" and non-ASCII
// characters in both places against QDomDocument::toString.
TEST(ProjectXmlWriterTest, WritesWhatTheDomWrites) {
    // "" yields an empty text node. "&amp; already" must be escaped again, not passed through.
    // "]]>" and its variants exercise the sequence that may not appear unescaped in XML text.
    const QString texts[] = {
        "",
        "10",
        "<&>\"'",
        "]]>",
        "a]]>b]>c]]]>",
        "tab\there",
        "line\nbreak",
        "a\rb\r\n",
        "  padded  ",
        "😀 ü é",
        "&amp; already",
        "/home/u/proj/interlaced & <final>.png",
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Indents 0 and -1 are covered along with 1 and 2, since toString changes its whitespace
        // for each, and the writer must match every one.
        for (const int indent : {1, 0, 2, -1}) {
            SCOPED_TRACE(indent);
            const QDomDocument document = documentWith(text, text);
            // An empty optional means the writer declined the document; the assertion requires
            // that every document built by documentWith is accepted.
            const std::optional<QString> written = ProjectXmlWriter::toText(document, indent);
            ASSERT_TRUE(written);
            // The strings are compared as std::string so that gtest prints both texts when they
            // differ.
            EXPECT_EQ(written->toStdString(), document.toString(indent).toStdString());
        }
    }
}

// A default project with escape-worthy width and file name and a whitespace-only angle is
// marshalled as a save would do it. The project text must equal the DOM's text at indent 1.
TEST(ProjectXmlWriterTest, WholeProjectsMatchTheDom) {
    auto project = DataSerializer::createDefaultProject();
    project->print()->setWidth("8.5 & <more>");
    project->simulation()->setInputImageFileName("/tmp/a\"b'.png");
    project->stereoBase()->setAngleOfView("   ");
    const QDomDocument document = DataSerializer().marshalProject(*project, QFile("/tmp/p.tavrimond"));
    EXPECT_EQ(DataSerializer::projectText(document).toStdString(), document.toString(1).toStdString());
}

// A comment node is not among the node kinds the writer handles, so toText returns nothing.
// projectText still yields the DOM's own text for it.
TEST(ProjectXmlWriterTest, LeavesOtherNodesToTheDom) {
    QDomDocument document;
    QDomElement root = document.createElement("project");
    document.appendChild(root);
    root.appendChild(document.createComment("a note"));
    EXPECT_FALSE(ProjectXmlWriter::toText(document, 1));
    EXPECT_EQ(DataSerializer::projectText(document), document.toString(1));
}

TEST(ProjectXmlWriterTest, AMillionAmpersandsSaveQuickly) {
    // The DOM's writer took 28 s on this text; the bound leaves room for a loaded machine.
    QTemporaryDir dir;
    auto project = DataSerializer::createDefaultProject();
    // Each '&' becomes "&amp;" when written, so the escaped text is five million characters long.
    project->stereoBase()->setAngleOfView(QString(1000000, u'&'));
    const QString path = dir.filePath("amp.tavrimond");
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(DataSerializer::writeProject(*project, path));
    // The whole write must finish within 5000 ms, timed from just before writeProject.
    EXPECT_LT(timer.elapsed(), 5000);
    // Reading the file back must give the same million ampersands, so the escaping survives a
    // round trip.
    const auto loaded = DataSerializer::readProject(path);
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    EXPECT_EQ((*loaded)->stereoBase()->angleOfView(), QString(1000000, u'&'));
}

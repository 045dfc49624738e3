// One-pass serialisation of the project document, matching the DOM's layout and escaping.
#include "data/ProjectXmlWriter.h"

#include <QDomNamedNodeMap>

namespace tavrimond {

namespace {

// Escaping as the DOM writes it: '<' and '&' always, '>' after "]]"; in attribute values also
// '"' and the blanks that attribute normalisation would turn into spaces; in text a carriage
// return, which a parser would turn into a line break.
void appendEscaped(QString& out, const QString& value, bool attribute) {
    // The value is scanned once and appended to the output as it goes, so the cost grows linearly
    // with the value's length.
    const qsizetype size = value.size();
    const QChar* data = value.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        switch (c) {
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'>':
            // The check looks at the two preceding source characters, not at the output. For
            // example, "a]]>" becomes "a]]&gt;", while "a>" stays as it is.
            if (i >= 2 && data[i - 1] == u']' && data[i - 2] == u']')
                out += QLatin1String("&gt;");
            else
                out += data[i];
            break;
        case u'"':
            // A double quote needs escaping only in attributes, since writeElement always wraps
            // attribute values in double quotes.
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case u'\t':
            out += attribute ? QLatin1String("&#x9;") : QLatin1String("\t");
            break;
        case u'\n':
            out += attribute ? QLatin1String("&#xa;") : QLatin1String("\n");
            break;
        // A carriage return is escaped in both text and attributes.
        case u'\r':
            out += QLatin1String("&#xd;");
            break;
        default:
            out += data[i];
        }
    }
}

// Builds the text in out. An indent of -1 writes no line breaks, 0 writes line breaks without
// spaces, and n writes n spaces per depth level.
class Writer {
public:
    explicit Writer(int indent) : indent(indent) {}

    // Stops at the first node it cannot write. out is then left partly written, and toText
    // discards it.
    bool writeChildren(const QDomNode& parent, int depth) {
        for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (!writeNode(child, depth))
                return false;
        }
        return true;
    }

    QString out;

private:
    // A null sibling or child counts as not text, so elements at the start or end of their parent
    // still get line layout.
    static bool isText(const QDomNode& node) {
        return !node.isNull() && (node.isText() || node.isCDATASection());
    }

    void newLine() {
        if (indent != -1)
            out += u'\n';
    }

    void indentTo(int depth) {
        if (indent > 0)
            out += QString(qsizetype(depth) * indent, u' ');
    }

    // CDATA content is copied without escaping.
    bool writeNode(const QDomNode& node, int depth) {
        if (node.isCDATASection()) {
            out += QLatin1String("<![CDATA[");
            out += node.nodeValue();
            out += QLatin1String("]]>");
            return true;
        }
        if (node.isText()) {
            appendEscaped(out, node.nodeValue(), false);
            return true;
        }
        if (node.isElement())
            return writeElement(node.toElement(), depth);
        // Any other node kind, such as a comment or processing instruction, makes the whole write
        // fail.
        return false;
    }

    bool writeElement(const QDomElement& element, int depth) {
        // Namespaced elements and attributes are refused, so the caller falls back to the DOM
        // writer.
        if (!element.namespaceURI().isNull())
            return false;
        // An element that follows text is not indented, so mixed content keeps its text unchanged.
        // In <a>x<b/></a>, the b element follows x directly.
        if (!isText(element.previousSibling()))
            indentTo(depth);
        const QString name = element.tagName();
        out += u'<';
        out += name;
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomNode attribute = attributes.item(i);
            if (!attribute.namespaceURI().isNull())
                return false;
            out += u' ';
            out += attribute.nodeName();
            out += QLatin1String("=\"");
            appendEscaped(out, attribute.nodeValue(), true);
            out += u'"';
        }
        // An element with no children is written as "<name/>", with no space before the slash.
        if (element.hasChildNodes()) {
            out += u'>';
            if (!isText(element.firstChild()))
                newLine();
            if (!writeChildren(element, depth + 1))
                return false;
            if (!isText(element.lastChild()))
                indentTo(depth);
            out += QLatin1String("</");
            out += name;
            out += u'>';
        } else {
            out += QLatin1String("/>");
        }
        // A line break follows the element unless text comes next, which matches the rule for
        // indenting.
        if (!isText(element.nextSibling()))
            newLine();
        return true;
    }

    int indent;
};

} // namespace

std::optional<QString> ProjectXmlWriter::toText(const QDomDocument& document, int indent) {
    // A document with a doctype returns nullopt, so the DOM writer handles it.
    if (!document.doctype().name().isEmpty())
        return std::nullopt;
    Writer writer(indent);
    // The document's own children are written at depth 0, so top-level elements get no indent.
    if (!writer.writeChildren(document, 0))
        return std::nullopt;
    // Moving the text out of the writer avoids a copy of the whole file text.
    return std::move(writer.out);
}

} // namespace tavrimond

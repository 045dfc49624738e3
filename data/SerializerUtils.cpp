// Leaf encodings of the project file.
#include "data/SerializerUtils.h"

namespace tavrimond {

namespace SerializerUtils {

void setContent(QDomDocument& document, QDomElement& element, const QString& text) {
    // The parser drops text made of blanks only; a CDATA section keeps it as typed.
    const bool blanksOnly = !text.isEmpty() && text.trimmed().isEmpty();
    element.appendChild(blanksOnly ? QDomNode(document.createCDATASection(text))
                                   : QDomNode(document.createTextNode(text)));
}

void appendText(QDomDocument& document, QDomElement& parent, const QString& name, const QString& text) {
    QDomElement element = document.createElement(name);
    setContent(document, element, text);
    parent.appendChild(element);
}

void appendFlag(QDomDocument& document, QDomElement& parent, const QString& name, bool value) {
    // Written as "true" or "false"; readFlag reads only "true" back as true, so the round trip
    // holds.
    appendText(document, parent, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void appendInteger(QDomDocument& document, QDomElement& parent, const QString& name, int value) {
    // Decimal digits with a leading minus when negative; for example, -5 gives "-5".
    appendText(document, parent, name, QString::number(value));
}

std::optional<QString> readText(const QDomElement& parent, const QString& name) {
    // Only direct children are searched, and the first one with the name wins; later duplicates
    // are ignored.
    const QDomElement element = parent.firstChildElement(name);
    if (element.isNull())
        return std::nullopt;
    // text() joins all text inside the element, CDATA included, so a blanks-only value comes back
    // intact.
    return element.text();
}

bool toFlag(const QString& text) {
    // The compare is exact and case-sensitive: "True" or " true" gives false.
    return text == QLatin1String("true");
}

std::optional<bool> readFlag(const QDomElement& parent, const QString& name) {
    const std::optional<QString> text = readText(parent, name);
    if (!text)
        return std::nullopt;
    return toFlag(*text);
}

std::optional<int> readInteger(const QDomElement& parent, const QString& name) {
    const std::optional<QString> text = readText(parent, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Base 10 only, so "0x10" or "12abc" fails and the caller gets 0 rather than an empty result.
    const int value = text->toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace SerializerUtils

} // namespace tavrimond

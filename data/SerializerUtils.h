// Leaf encodings of the project file (text, flag, integer, enumeration key) shared by the
// record serializers: writing a leaf element and reading the first child of a given name.
#pragma once

#include "data/Enum.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <optional>

namespace tavrimond {

namespace SerializerUtils {

// Appends <name>text</name> to parent. The element always holds a text node, so an empty
// value is written as a start tag directly followed by its end tag.
void appendText(QDomDocument& document, QDomElement& parent, const QString& name, const QString& text);
void appendFlag(QDomDocument& document, QDomElement& parent, const QString& name, bool value);
void appendInteger(QDomDocument& document, QDomElement& parent, const QString& name, int value);

// Puts the text into the element as its content.
void setContent(QDomDocument& document, QDomElement& element, const QString& text);

// The text of the first direct child element with that name; empty when there is none.
std::optional<QString> readText(const QDomElement& parent, const QString& name);
// "true" exactly gives true, any other text false.
std::optional<bool> readFlag(const QDomElement& parent, const QString& name);
// A base-10 integer; a text that does not parse or does not fit gives 0.
std::optional<int> readInteger(const QDomElement& parent, const QString& name);

bool toFlag(const QString& text);

template <typename T>
void appendKey(QDomDocument& document, QDomElement& parent, const QString& name, const T& value) {
    appendText(document, parent, name, value.name());
}

// The registered value whose key equals the text exactly; empty when the element is missing or
// the key matches none.
template <typename T> const T* readKey(const QDomElement& parent, const QString& name) {
    const std::optional<QString> text = readText(parent, name);
    return text ? T::findByName(*text) : nullptr;
}

} // namespace SerializerUtils

} // namespace tavrimond

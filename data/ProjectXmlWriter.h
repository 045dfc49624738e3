// Turns the project document into the text of the project file in time linear in its size.
// The DOM's own writer escapes each character by inserting into the whole text, which takes
// minutes on a value of a million "&"; this one writes the same text in one pass.
#pragma once

#include <QDomDocument>
#include <QString>

#include <optional>

namespace tavrimond {

class ProjectXmlWriter {
public:
    // The text that QDomDocument::toString(indent) gives, character for character, for a
    // document of elements (without namespaces), attributes, text and CDATA sections; empty
    // when the document holds other kinds of nodes, which the caller then writes with the DOM.
    static std::optional<QString> toText(const QDomDocument& document, int indent);
};

} // namespace tavrimond

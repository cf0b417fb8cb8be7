#pragma once

#include <string>

// What the writer needs of the escaping in XmlFileEscape.cpp; callers use
// XmlFile.h.

namespace xml {

enum class EEscape {
    Entities,  // only the five markup characters, nothing checked
    Text,      // element text as the writer writes it
    Attribute, // attribute values as the writer writes them
};

// Appends `text` escaped in one pass, so an entity's own ampersand is never
// escaped again. In the writer's modes the text must be UTF-8 that an XML file
// can hold: the reason it cannot is returned, empty when all went in.
std::string AppendEscaped(std::string& out, const std::string& text, EEscape mode);
// True for a name an XML 1.0 reader takes as it stands.
bool IsXmlName(const std::string& name);

} // namespace xml

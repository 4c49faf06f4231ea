#pragma once

// A small element tree for the OID library file: the writer produces the
// file's exact layout, the reader applies its tolerance rules.

#include "oidsmith/text.h"

#include <memory>
#include <vector>

class txmlelement
{
public:
    explicit txmlelement(std::string name = {}) : Name(std::move(name)) {}

    std::string Name;
    std::string Text; // raw text when writing; normalised text after reading
    std::vector<std::unique_ptr<txmlelement>> Children;

    txmlelement& AddChild(const std::string& name, const std::string& text = {});
    // First child of that name, any case; nullptr when there is none.
    const txmlelement* FindChild(const std::string& name) const;
    // Text of FindChild(name); empty when missing.
    std::string ChildText(const std::string& name) const;
};

// Names and texts are UTF-8. The document is single-byte text: declaration,
// CR LF line ends, 2 x (depth + 1) blanks of indentation, escaped texts;
// characters up to 255 as their byte, those above as character references.
std::string WriteXmlDocument(const txmlelement& root);

// The same layout written piece by piece, for a document written as a
// stream: an element without children (one line when its text is empty),
// and the opening or closing tag of one that has children.
void AppendXmlLeaf(std::string& out, int depth, std::string_view name, const std::string& text);
void AppendXmlTag(std::string& out, int depth, std::string_view name, bool closing);
// The declaration line every document starts with.
std::string_view XmlDeclaration();

// Parses the bytes as single-byte text (texts come back as UTF-8). Throws
// eoidfileerror (oidfile.h) when the document is not well formed; returns
// nullptr without a root. Defined in the library reader (xmlread.cpp), which
// the command line does not need.
std::unique_ptr<txmlelement> ReadXmlDocument(const std::string& data);

// The escaping of a written text (& < > " then CR LF as <br/>).
std::string EscapeXmlText(const std::string& text);

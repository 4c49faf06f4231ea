/*
 * Holds an element tree and writes it in the library file's layout: WriteElement recurses through
 * the children, childless elements go through AppendXmlLeaf, and every name and text passes
 * AppendSingleByte, which keeps the output single-byte. Texts are escaped before that conversion,
 * so the character references it adds are not escaped again. The leaf, tag and declaration writers
 * are public, so a document written as a stream gets the same layout.
 */
#include "oidsmith/xmltree.h"

txmlelement& txmlelement::AddChild(const std::string& name, const std::string& text)
{
    // The child is owned through a unique_ptr, so the returned reference stays valid when the
    // vector grows.
    Children.push_back(std::make_unique<txmlelement>(name));
    Children.back()->Text = text;
    return *Children.back();
}

const txmlelement* txmlelement::FindChild(const std::string& name) const
{
    // The first match wins; later children with the same name are reachable only through Children.
    for (const auto& child : Children)
        if (EqualsNoCase(child->Name, name))
            return child.get();
    return nullptr;
}

std::string txmlelement::ChildText(const std::string& name) const
{
    const txmlelement* child = FindChild(name);
    return child ? child->Text : std::string();
}

namespace {

// Blanks and control characters only (a multi-byte character never is).
bool IsEmptyText(const std::string& text)
{
    // UTF-8 lead and continuation bytes are all at least 0x80, so any non-ASCII character counts
    // as content.
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 32)
            return false;
    return true;
}

// Single-byte characters go out as they are; anything a single byte cannot
// hold becomes a character reference rather than being lost.
void AppendSingleByte(std::string& out, std::string_view text)
{
    if (IsAscii(text)) {
        out += text;
        return;
    }
    for (size_t i = 0; i < text.size();) {
        const char32_t code = NextCodePoint(text, i);
        // Example: U+00E9 goes out as the single byte 0xE9, while U+20AC becomes "&#8364;".
        if (code < 256) {
            out += char(code);
        } else {
            out += "&#";
            out += std::to_string(std::uint32_t(code));
            out += ';';
        }
    }
}

void WriteElement(const txmlelement& element, int depth, std::string& out)
{
    // A childless element is written exactly as a leaf, so an empty text gives a self-closing tag.
    if (element.Children.empty()) {
        AppendXmlLeaf(out, depth, element.Name, element.Text);
        return;
    }
    // Depth 0 indents the tag by 2 blanks and its text by 4; each level adds 2.
    const size_t indent = size_t(2 * (depth + 1));
    out.append(indent, ' ');
    out += '<';
    AppendSingleByte(out, element.Name);
    out += ">\r\n";
    // Text of blanks and control characters only is dropped here, just as a leaf drops it.
    if (!IsEmptyText(element.Text)) {
        out.append(indent + 2, ' ');
        AppendSingleByte(out, EscapeXmlText(element.Text));
        out += "\r\n";
    }
    for (const auto& child : element.Children)
        WriteElement(*child, depth + 1, out);
    AppendXmlTag(out, depth, element.Name, true);
}

} // namespace

std::string EscapeXmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // Only CR followed by LF becomes <br/>; a lone CR or a lone LF is copied unchanged.
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                out += "<br/>";
                ++i;
                break;
            }
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

void AppendXmlLeaf(std::string& out, int depth, std::string_view name, const std::string& text)
{
    const size_t indent = size_t(2 * (depth + 1));
    out.append(indent, ' ');
    out += '<';
    AppendSingleByte(out, name);
    if (IsEmptyText(text)) {
        out += "/>\r\n";
        return;
    }
    out += ">\r\n";
    out.append(indent + 2, ' ');
    AppendSingleByte(out, EscapeXmlText(text));
    out += "\r\n";
    AppendXmlTag(out, depth, name, true);
}

void AppendXmlTag(std::string& out, int depth, std::string_view name, bool closing)
{
    // Given the same depth, this indents exactly like an opening line, so the closing tag lines up
    // with it.
    out.append(size_t(2 * (depth + 1)), ' ');
    out += closing ? "</" : "<";
    AppendSingleByte(out, name);
    out += ">\r\n";
}

std::string_view XmlDeclaration()
{
    return "<?xml version=\"1.0\" encoding=\"ISO8859-1\" ?>\r\n";
}

std::string WriteXmlDocument(const txmlelement& root)
{
    std::string out(XmlDeclaration());
    WriteElement(root, 0, out);
    return out;
}

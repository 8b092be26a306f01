// SPDX-License-Identifier: MIT
#include "storage/xmlwriter.h"

#include "storage/xmltext.h"

namespace {

// Builds the whole file as one string, walking the element tree depth first: appendElement()
// writes a tag with its attributes, then calls itself for the children before it writes the
// closing tag. Values pass through toXmlText() and then appendEscaped(). Element and attribute
// names are copied as they are, so they must already be valid XML names.
constexpr std::string_view kLineEnd = "\r\n";

// Text already written is not scanned again, so the ampersand of an added reference stays as it
// is. A value that itself reads &lt; is written as &amp;lt; and reads back unchanged.
void appendEscaped(std::string& out, std::string_view clean)
{
    for (;;) {
        const std::size_t next = clean.find_first_of("&<\"\t\n\r");
        out.append(clean.substr(0, next));
        if (next == std::string_view::npos) {
            return;
        }
        const char c = clean[next];
        clean.remove_prefix(next + 1);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // Written as references, because a parser turns these characters
        // into spaces when they stand literally in an attribute value.
        case '\t':
            out += "&#x9;";
            break;
        case '\n':
            out += "&#xA;";
            break;
        case '\r':
            out += "&#xD;";
            break;
        }
    }
}

// Depth is bounded by the reader's limit and by what the store builds.
void appendElement(std::string& out, const XmlElement& element, std::size_t indent)
{
    out.append(indent, ' ');
    out += '<';
    out += element.name();
    for (const XmlAttribute& attribute : element.attributes()) {
        out += ' ';
        out += attribute.name;
        out += "=\"";
        appendEscaped(out, toXmlText(attribute.value));
        out += '"';
    }
    if (element.children().empty()) {
        out += "/>";
        out += kLineEnd;
        return;
    }
    out += '>';
    out += kLineEnd;
    for (const XmlElement& child : element.children()) {
        appendElement(out, child, indent + 2);
    }
    out.append(indent, ' ');
    out += "</";
    out += element.name();
    out += '>';
    out += kLineEnd;
}

} // namespace

std::string serializeXmlDocument(const XmlElement& documentElement)
{
    // With no encoding named, a parser takes the bytes as UTF-8, the form toXmlText() gives the
    // values.
    std::string out = "<?xml version=\"1.0\"?>";
    out += kLineEnd;
    appendElement(out, documentElement, 0);
    return out;
}

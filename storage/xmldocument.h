// SPDX-License-Identifier: MIT
// A tiny XML tree: elements with their attributes and child elements. Text,
// comments and processing instructions are not kept, because the store
// writes none of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct XmlAttribute {
    std::string name;
    std::string value;
};

class XmlElement {
public:
    explicit XmlElement(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    // Attributes stay in the order the file layout asks for (shorter names
    // first, equal lengths by byte codes), whatever order they are set in.
    const std::vector<XmlAttribute>& attributes() const { return m_attributes; }
    // The value of the attribute of that exact name, or nullptr.
    const std::string* attribute(std::string_view name) const;
    void setAttribute(std::string name, std::string value);
    // Replaces all attributes at once; the names must be distinct.
    void assignAttributes(std::vector<XmlAttribute> attributes);

    const std::vector<XmlElement>& children() const { return m_children; }
    // The first child element of that exact name, or nullptr.
    XmlElement* firstChild(std::string_view name);
    const XmlElement* firstChild(std::string_view name) const;
    // References to earlier children stay valid only until the next append.
    XmlElement& appendChild(std::string name);

private:
    std::string m_name;
    std::vector<XmlAttribute> m_attributes;
    std::vector<XmlElement> m_children;
};

// True when a comes before b in the attribute order of the file layout.
bool attributeNameLess(std::string_view a, std::string_view b);

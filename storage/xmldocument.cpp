// SPDX-License-Identifier: MIT
#include "storage/xmldocument.h"

#include <algorithm>

// Keeps an element's attributes sorted by name length and then by bytes, so that lookup and
// insertion share one binary search and writing needs no further sort. "Color2" (6 characters)
// thus precedes "Color10" (7), which plain byte order would reverse. Children stay in append order
// and are searched linearly.
bool attributeNameLess(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    // char_traits<char> compares as unsigned char, so this is byte order.
    return a < b;
}

namespace {

// A template so that const and mutable vectors both work. The result is only the first name not
// less than the one sought, so callers must check for the end and for equality.
template <typename Attributes> auto findAttribute(Attributes& attributes, std::string_view name)
{
    return std::lower_bound(
        attributes.begin(), attributes.end(), name,
        [](const XmlAttribute& a, std::string_view n) { return attributeNameLess(a.name, n); });
}

} // namespace

const std::string* XmlElement::attribute(std::string_view name) const
{
    const auto it = findAttribute(m_attributes, name);
    if (it == m_attributes.end() || it->name != name) {
        return nullptr;
    }
    return &it->value;
}

void XmlElement::setAttribute(std::string name, std::string value)
{
    const auto it = findAttribute(m_attributes, name);
    if (it != m_attributes.end() && it->name == name) {
        it->value = std::move(value);
        return;
    }
    // Inserting at the search position keeps the order, but invalidates pointers that attribute()
    // returned earlier.
    m_attributes.insert(it, XmlAttribute{std::move(name), std::move(value)});
}

void XmlElement::assignAttributes(std::vector<XmlAttribute> attributes)
{
    std::sort(attributes.begin(), attributes.end(),
              [](const XmlAttribute& a, const XmlAttribute& b) {
                  return attributeNameLess(a.name, b.name);
              });
    m_attributes = std::move(attributes);
}

XmlElement* XmlElement::firstChild(std::string_view name)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [&](const XmlElement& child) { return child.name() == name; });
    return it == m_children.end() ? nullptr : &*it;
}

const XmlElement* XmlElement::firstChild(std::string_view name) const
{
    // The cast is sound because the other overload only searches and changes nothing.
    return const_cast<XmlElement*>(this)->firstChild(name);
}

XmlElement& XmlElement::appendChild(std::string name)
{
    return m_children.emplace_back(std::move(name));
}

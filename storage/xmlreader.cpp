// SPDX-License-Identifier: MIT
#include "storage/xmlreader.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
using ParserPtr = std::unique_ptr<XML_ParserStruct, ParserFree>;

struct TreeBuilder {
    XML_Parser parser = nullptr;
    std::optional<XmlElement> document;
    std::vector<XmlElement*> open;
    // Set when a handler refused the document; expat then only reports
    // that it was aborted, so the reason and position are kept here.
    std::string refusal;
    std::size_t items = 0;
    unsigned long line = 0;
    unsigned long column = 0;

    void refuse(const char* reason)
    {
        if (!refusal.empty()) {
            return;
        }
        refusal = reason;
        line = XML_GetCurrentLineNumber(parser);
        column = XML_GetCurrentColumnNumber(parser) + 1;
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL onStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto& builder = *static_cast<TreeBuilder*>(userData);
    if (!builder.refusal.empty()) {
        return;
    }
    if (builder.open.size() >= kMaxElementDepth) {
        builder.refuse("elements nested too deeply");
        return;
    }
    std::size_t count = 1;
    for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
        ++count;
    }
    builder.items += count;
    if (builder.items > kMaxDocumentItems) {
        builder.refuse("too many elements and attributes");
        return;
    }
    // Nothing may unwind through expat's C frames.
    try {
        XmlElement* element = nullptr;
        if (builder.open.empty()) {
            element = &builder.document.emplace(name);
        } else {
            element = &builder.open.back()->appendChild(name);
        }
        std::vector<XmlAttribute> list;
        for (; *attributes != nullptr; attributes += 2) {
            list.push_back(XmlAttribute{attributes[0], attributes[1]});
        }
        element->assignAttributes(std::move(list));
        builder.open.push_back(element);
    } catch (const std::bad_alloc&) {
        builder.refuse("out of memory");
    }
}

void XMLCALL onEndElement(void* userData, const XML_Char*)
{
    auto& builder = *static_cast<TreeBuilder*>(userData);
    if (builder.refusal.empty()) {
        builder.open.pop_back();
    }
}

// A document type declaration alone names the document element, which
// costs nothing to read past. Entity declarations could expand without
// bound, and an external subset would be fetched from elsewhere, so either
// ends the parse; the store needs neither.
void XMLCALL onStartDoctype(void* userData, const XML_Char*, const XML_Char* systemId,
                            const XML_Char* publicId, int)
{
    if (systemId != nullptr || publicId != nullptr) {
        static_cast<TreeBuilder*>(userData)->refuse(
            "external document type definitions are not allowed");
    }
}

void XMLCALL onEntityDecl(void* userData, const XML_Char*, int, const XML_Char*, int,
                          const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    static_cast<TreeBuilder*>(userData)->refuse("entity declarations are not allowed");
}

// A declared default is copied into every element that leaves the
// attribute out, so a few bytes of declaration could fill the memory.
void XMLCALL onAttlistDecl(void* userData, const XML_Char*, const XML_Char*, const XML_Char*,
                           const XML_Char* defaultValue, int)
{
    if (defaultValue != nullptr) {
        static_cast<TreeBuilder*>(userData)->refuse("attribute defaults are not allowed");
    }
}

} // namespace

XmlElement parseXmlDocument(std::string_view bytes)
{
    ParserPtr parser(XML_ParserCreate(nullptr));
    if (!parser) {
        throw std::bad_alloc();
    }
    TreeBuilder builder;
    builder.parser = parser.get();
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), onStartElement, onEndElement);
    XML_SetStartDoctypeDeclHandler(parser.get(), onStartDoctype);
    XML_SetEntityDeclHandler(parser.get(), onEntityDecl);
    XML_SetAttlistDeclHandler(parser.get(), onAttlistDecl);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    // One call for the whole text where it fits: expat rescans a token that
    // spans buffers, which would make a huge attribute value slow.
    constexpr std::size_t kChunk = std::size_t{1} << 30;
    static_assert(kChunk <= INT_MAX);
    do {
        const std::size_t length = std::min(bytes.size(), kChunk);
        const bool last = length == bytes.size();
        if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(length),
                      last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            if (!builder.refusal.empty()) {
                throw XmlSyntaxError(builder.line, builder.column, builder.refusal);
            }
            const XML_Error code = XML_GetErrorCode(parser.get());
            throw XmlSyntaxError(XML_GetErrorLineNumber(parser.get()),
                                 XML_GetErrorColumnNumber(parser.get()) + 1, XML_ErrorString(code));
        }
        bytes.remove_prefix(length);
    } while (!bytes.empty());
    if (!builder.document) {
        throw XmlSyntaxError(1, 1, XML_ErrorString(XML_ERROR_NO_ELEMENTS));
    }
    return std::move(*builder.document);
}

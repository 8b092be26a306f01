// SPDX-License-Identifier: MIT
// Reading a document with expat into the tiny tree of xmldocument.h.
#pragma once

#include "storage/xmldocument.h"

#include <stdexcept>
#include <string>
#include <string_view>

// Deeper documents are refused, which keeps the tree's recursive teardown
// and the writer's recursion shallow whatever a file holds.
inline constexpr std::size_t kMaxElementDepth = 1000;

// Documents with more elements and attributes together are refused: a real
// one holds two elements and 22 attributes, and every read parses the file
// again, so a file of millions of tiny elements would freeze the program.
inline constexpr std::size_t kMaxDocumentItems = 10000;

// A document that is not well-formed, or that the store refuses (entity
// declarations, attribute defaults, an external document type definition,
// nesting deeper than kMaxElementDepth). Line and column
// count from 1; what() is the reason alone.
class XmlSyntaxError : public std::runtime_error {
public:
    XmlSyntaxError(unsigned long line, unsigned long column, const std::string& reason)
        : std::runtime_error(reason), m_line(line), m_column(column)
    {
    }
    unsigned long line() const { return m_line; }
    unsigned long column() const { return m_column; }

private:
    unsigned long m_line;
    unsigned long m_column;
};

// Parses a whole document and returns its document element. No entity is
// ever expanded from a DTD and nothing outside the text is fetched.
XmlElement parseXmlDocument(std::string_view bytes);

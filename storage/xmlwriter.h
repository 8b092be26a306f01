// SPDX-License-Identifier: MIT
// The byte-exact layout of a written file: the declaration, then one
// element to a line, indented two spaces a level, every line ending in
// CR LF. Attributes stand in the element's order on the element's line.
#pragma once

#include "storage/xmldocument.h"

#include <string>

// The document with this document element, as the bytes to write.
std::string serializeXmlDocument(const XmlElement& documentElement);

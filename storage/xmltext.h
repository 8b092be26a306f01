// SPDX-License-Identifier: MIT
// What XML 1.0 can carry: the text of attribute values and the names of
// keys. The store cleans every value before it compares or writes it, so
// that every file it writes can be read back.
#pragma once

#include <string>
#include <string_view>

// The text with every character that XML 1.0 cannot hold replaced by
// U+FFFD: C0 controls other than tab, LF and CR, U+FFFE, U+FFFF, surrogate
// code points, and bytes that are not UTF-8 (one U+FFFD per bad byte).
std::string toXmlText(std::string_view text);

// True when the text is a name the store writes as a key or element name:
// ASCII only, a letter, "_" or ":" first, then letters, digits, "_", ":",
// "." or "-".
bool isXmlName(std::string_view name);

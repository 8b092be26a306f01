// SPDX-License-Identifier: MIT
// Well-formed UTF-8, the one reading of it that the palette labels and the
// store share.
#pragma once

#include <cstddef>
#include <string_view>

// The length (1 to 4) of the well-formed UTF-8 sequence that starts the
// text, with its code point; 0 when the first byte starts none: a stray
// continuation byte, a lead byte that is never used, an overlong form, a
// surrogate, a code point past U+10FFFF or a truncated sequence. The text
// must not be empty.
std::size_t utf8SequenceLength(std::string_view text, char32_t& codePoint);

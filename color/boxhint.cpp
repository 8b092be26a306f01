// SPDX-License-Identifier: MIT
#include "color/boxhint.h"

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0u) == 0x80u;
}

// Bytes taken by the character that starts at `pos`: the length of a
// well-formed UTF-8 sequence, or 1 for a byte that does not start one (a
// stray continuation byte, an overlong form, a surrogate, a truncated
// sequence), so every invalid byte counts as one character.
std::size_t charLength(const std::string& text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0; // overlong below
        } else if (lead == 0xED) {
            high = 0x9F; // surrogates above
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90; // overlong below
        } else if (lead == 0xF4) {
            high = 0x8F; // past U+10FFFF above
        }
    } else {
        return 1;
    }
    if (text.size() - pos < length) {
        return 1;
    }
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (second < low || second > high) {
        return 1;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!isContinuation(static_cast<unsigned char>(text[pos + k]))) {
            return 1;
        }
    }
    return length;
}

// Byte offset after the first `count` characters, or the text's size when it
// has fewer.
std::size_t offsetAfterChars(const std::string& text, std::size_t count)
{
    std::size_t pos = 0;
    for (std::size_t k = 0; k < count && pos < text.size(); ++k) {
        pos += charLength(text, pos);
    }
    return pos;
}

} // namespace

std::string HintAfterDrop(const std::string& webText, const std::string& oldHint)
{
    return webText + oldHint.substr(offsetAfterChars(oldHint, 7));
}

std::string HintName(const std::string& hint)
{
    return hint.substr(offsetAfterChars(hint, 8));
}

std::string HintWithName(const std::string& hint, const std::string& name)
{
    return hint.substr(0, offsetAfterChars(hint, 8)) + name;
}

// SPDX-License-Identifier: MIT
#include "color/boxhint.h"

#include "color/utf8.h"

namespace {

// Bytes taken by the character that starts at `pos`: the length of a
// well-formed UTF-8 sequence, or 1 for a byte that does not start one, so
// every invalid byte counts as one character.
std::size_t charLength(const std::string& text, std::size_t pos)
{
    char32_t codePoint = 0;
    const std::size_t length = utf8SequenceLength(std::string_view(text).substr(pos), codePoint);
    return length == 0 ? 1 : length;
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

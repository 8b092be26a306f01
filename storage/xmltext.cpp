// SPDX-License-Identifier: MIT
#include "storage/xmltext.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// Length of the well-formed UTF-8 sequence at the start of text (1 to 4), or
// 0 when the first byte does not start one. Overlong forms and surrogates
// are not well-formed.
std::size_t sequenceLength(std::string_view text, char32_t& codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80U) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80U;
    unsigned char high = 0xBFU;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        if (lead == 0xE0U) {
            low = 0xA0U;
        } else if (lead == 0xEDU) {
            high = 0x9FU;
        }
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        if (lead == 0xF0U) {
            low = 0x90U;
        } else if (lead == 0xF4U) {
            high = 0x8FU;
        }
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    codePoint = lead & (0xFFU >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(byte(i))) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3FU);
    }
    return length;
}

bool isXmlChar(char32_t c)
{
    if (c < 0x20U) {
        return c == 0x09U || c == 0x0AU || c == 0x0DU;
    }
    return c != 0xFFFEU && c != 0xFFFFU;
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of the leading run that needs no decoding: printable ASCII, tab,
// LF and CR.
std::size_t plainAsciiRun(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80U || (c < 0x20U && c != '\t' && c != '\n' && c != '\r')) {
            break;
        }
        ++i;
    }
    return i;
}

} // namespace

std::string toXmlText(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const std::size_t run = plainAsciiRun(text);
        result.append(text.substr(0, run));
        text.remove_prefix(run);
        if (text.empty()) {
            break;
        }
        char32_t codePoint = 0;
        const std::size_t length = sequenceLength(text, codePoint);
        if (length == 0) {
            result += kReplacement;
            text.remove_prefix(1);
            continue;
        }
        if (isXmlChar(codePoint)) {
            result += text.substr(0, length);
        } else {
            result += kReplacement;
        }
        text.remove_prefix(length);
    }
    return result;
}

bool isXmlName(std::string_view name)
{
    if (name.empty()) {
        return false;
    }
    const char first = name.front();
    if (!isAsciiLetter(first) && first != '_' && first != ':') {
        return false;
    }
    for (const char c : name.substr(1)) {
        const bool digit = c >= '0' && c <= '9';
        if (!isAsciiLetter(c) && !digit && c != '_' && c != ':' && c != '.' && c != '-') {
            return false;
        }
    }
    return true;
}

// SPDX-License-Identifier: MIT
#include "storage/xmltext.h"

#include "color/utf8.h"

#include <cstddef>

namespace {

// Makes arbitrary bytes fit for an XML 1.0 document and tests names against a plain ASCII rule.
// toXmlText() copies runs of plain ASCII whole and decodes only what stops a run, one sequence at
// a time. isXmlName() just answers yes or no and repairs nothing.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Surrogates pass this test, so toXmlText() relies on the decoder giving them length 0.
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
        const std::size_t length = utf8SequenceLength(text, codePoint);
        // Only one byte is dropped, so decoding resumes at the very next one: the bytes FF FE 41
        // become two U+FFFD and an "A".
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
    // Must come before front(), which is undefined on an empty view.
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

// SPDX-License-Identifier: MIT
#include "color/intreading.h"

#include <string>

namespace {

// The value of one digit in the given base, or -1 when the character is not
// one. Letters count in either case.
int digitValue(unsigned char c, unsigned base)
{
    int d = -1;
    if (c >= '0' && c <= '9') {
        d = c - '0';
    } else if (c >= 'A' && c <= 'Z') {
        d = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'z') {
        d = c - 'a' + 10;
    }
    return (d >= 0 && static_cast<unsigned>(d) < base) ? d : -1;
}

} // namespace

std::optional<std::int32_t> TryReadInteger(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    unsigned base = 10;
    if (i < n) {
        switch (text[i]) {
        case '$':
        case 'x':
        case 'X':
            base = 16;
            ++i;
            break;
        case '%':
            base = 2;
            ++i;
            break;
        case '&':
            base = 8;
            ++i;
            break;
        case '0':
            if (i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                base = 16;
                i += 2;
            }
            break;
        default:
            break;
        }
    }
    if (i == n) {
        return std::nullopt; // a sign or a prefix with no digits after it
    }

    // Prefixed values are bit patterns and may use all 32 bits; decimal
    // values must fit the signed range, whose negative end is one larger.
    const bool prefixed = base != 10;
    const std::uint64_t limit =
        prefixed ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);

    // Checking against the limit after every digit keeps the value far below
    // 64-bit overflow, however many leading zeros the text has.
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const int d = digitValue(static_cast<unsigned char>(text[i]), base);
        if (d < 0) {
            return std::nullopt;
        }
        value = value * base + static_cast<unsigned>(d);
        if (value > limit) {
            return std::nullopt;
        }
    }

    if (prefixed) {
        std::uint32_t pattern = static_cast<std::uint32_t>(value);
        if (negative) {
            pattern = 0u - pattern; // unsigned, so it wraps instead of overflowing
        }
        return static_cast<std::int32_t>(pattern);
    }
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(signedValue);
}

std::int32_t ReadInteger(std::string_view text)
{
    if (const auto value = TryReadInteger(text)) {
        return *value;
    }
    std::string message = "\"";
    message += text;
    message += "\" is an invalid integer";
    throw EConvertError(message);
}

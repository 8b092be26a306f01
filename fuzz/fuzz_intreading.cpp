// SPDX-License-Identifier: MIT
// Arbitrary bytes through the integer reading and the two colour readers
// built on it, checked against a reference reading written independently
// with strtoll and strtoull.
#include "color/boxhint.h"
#include "color/colorcodes.h"
#include "color/intreading.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant violated: %s\n", what);
        std::abort();
    }
}

bool allDigits(const std::string& s, const char* digits)
{
    if (s.empty()) {
        return false;
    }
    for (const char c : s) {
        bool found = false;
        for (const char* d = digits; *d != '\0'; ++d) {
            found = found || c == *d;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

// The reading as the C library does it, with the grammar checked by hand so
// that strtoll and strtoull only ever see plain digits.
std::optional<std::int32_t> referenceReading(const std::string& text)
{
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) {
        return std::nullopt;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    const std::string rest = text.substr(i);

    int base = 10;
    std::string digits = rest;
    if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) {
        base = 16;
        digits = rest.substr(2);
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16;
        digits = rest.substr(1);
    } else if (!rest.empty() && rest[0] == '%') {
        base = 2;
        digits = rest.substr(1);
    } else if (!rest.empty() && rest[0] == '&') {
        base = 8;
        digits = rest.substr(1);
    }

    const char* allowed = base == 16  ? "0123456789abcdefABCDEF"
                          : base == 8 ? "01234567"
                          : base == 2 ? "01"
                                      : "0123456789";
    if (!allDigits(digits, allowed)) {
        return std::nullopt;
    }

    errno = 0;
    if (base == 10) {
        const long long value =
            std::strtoll((negative ? "-" + digits : digits).c_str(), nullptr, 10);
        if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(value);
    }
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, base);
    if (errno == ERANGE || value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    std::uint32_t pattern = static_cast<std::uint32_t>(value);
    if (negative) {
        pattern = ~pattern + 1u;
    }
    return static_cast<std::int32_t>(pattern);
}

// ReadInteger's outcome, or nullopt when it threw; the message is checked here.
template <typename F> std::optional<std::int32_t> outcome(F read, const std::string& named)
{
    try {
        return read();
    } catch (const EConvertError& error) {
        // what() is a C string, so a NUL in the text ends the comparison.
        const std::string expected = "\"" + named + "\" is an invalid integer";
        check(std::strcmp(error.what(), expected.c_str()) == 0, "error message");
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The integer reading agrees with the reference and with itself.
    const std::optional<std::int32_t> tried = TryReadInteger(text);
    check(tried == referenceReading(text), "TryReadInteger matches the reference");
    check(outcome([&] { return ReadInteger(text); }, text) == tried,
          "ReadInteger throws exactly when TryReadInteger has no value");

    // DecToTColor keeps the low 24 bits of the reading.
    const auto dec = outcome([&] { return DecToTColor(text); }, text);
    check(dec.has_value() == tried.has_value(), "DecToTColor fails with the reading");
    if (dec) {
        const std::uint32_t low = static_cast<std::uint32_t>(*tried) & 0xFFFFFFu;
        check(TColorToDec(*dec) == std::to_string(low), "DecToTColor keeps the low 24 bits");
        check((static_cast<std::uint32_t>(*dec) >> 24) == 0, "DecToTColor gives a plain colour");
    }
    if (IsInteger(text)) {
        check(dec.has_value(), "DecToTColor accepts what IsInteger accepts");
    }

    // ConvCol reads the text after its character moves; the moves that
    // would leave the text are skipped.
    std::string moved = text;
    if (!moved.empty() && moved[0] == '#') {
        moved[0] = '$';
    }
    const std::size_t n = text.size();
    if (n >= 6) {
        moved[1] = text[5];
        moved[5] = text[1];
    }
    if (n >= 7) {
        moved[2] = text[6];
        moved[6] = text[2];
    }
    const auto conv = outcome([&] { return ConvCol(text); }, moved);
    if (text.empty()) {
        check(conv == 0, "ConvCol of empty text is black");
    } else {
        check(conv == TryReadInteger(moved), "ConvCol reads the moved text");
    }
    if (IsHex(text)) {
        check(conv.has_value() && TColorToWeb(*conv) == text, "a web form reads back to itself");
    }

    // HexToInt on one to eight hexadecimal digits is the ordinary reading.
    if (n >= 1 && n <= 8 && allDigits(text, "0123456789abcdefABCDEF")) {
        check(HexToInt(text) == std::strtoul(text.c_str(), nullptr, 16), "HexToInt");
    }

    // Splitting a label at the eighth character loses no byte, valid UTF-8
    // or not.
    check(HintWithName(text, HintName(text)) == text, "hint split");
    const std::string dropped = HintAfterDrop("#", text);
    check(dropped[0] == '#' && text.ends_with(dropped.substr(1)) &&
              dropped.substr(1).ends_with(HintName(text)),
          "hint after drop keeps a tail of the old label");
    return 0;
}

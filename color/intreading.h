// SPDX-License-Identifier: MIT
// Reading text as a 32-bit integer: blanks, sign, base prefix, digits.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

// Raised when text is not an integer; the message names the text read.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Leading blanks and tabs, one optional "+" or "-", an optional prefix
// ("$", "x", "X", "0x", "0X" hexadecimal; "%" binary; "&" octal), then one or
// more digits of that base and nothing after them. Prefixed values may use all
// 32 bits and are taken as a two's-complement pattern; decimal values must fit
// the signed 32-bit range. Anything else gives no value.
std::optional<std::int32_t> TryReadInteger(std::string_view text);

// TryReadInteger, or EConvertError with the message "\"text\" is an invalid integer".
std::int32_t ReadInteger(std::string_view text);

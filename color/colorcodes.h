// SPDX-License-Identifier: MIT
// The colour value and all of its text forms.
#pragma once

#include "color/intreading.h" // EConvertError, which the readings below throw

#include <cstdint>
#include <string>

// A plain colour is blue * 65536 + green * 256 + red with the top byte zero.
// Every operation reads only the three low bytes of its argument.
using TColor = std::int32_t;

// "#RRGGBB", upper-case digits.
std::string TColorToWeb(TColor colour);
// Reads a web form ("#RRGGBB", either case) by moving it into "$BBGGRR"
// and reading that as an integer. Throws EConvertError.
TColor ConvCol(const std::string& text);
// Decimal digits of red * 65536 + green * 256 + blue.
std::string TColorToDec(TColor colour);
// Inverse of TColorToDec; keeps the low 24 bits. Throws EConvertError.
TColor DecToTColor(const std::string& text);
// "$BBGGRR", upper-case digits.
std::string TColorToString(TColor colour);
// "(red, green, blue)", each channel in decimal digits.
std::string TColorToRGBText(TColor colour);
// Hexadecimal digits to a number; checks nothing (callers pass six digits).
std::uint32_t HexToInt(const std::string& text);
// Exactly "#" and six digits from 0-9 and A-F.
bool IsHex(const std::string& text);
// One to eight decimal digits, nothing else.
bool IsInteger(const std::string& text);
void MyColorToRGB(TColor colour, std::int32_t& red, std::int32_t& green, std::int32_t& blue);
TColor MyRGBToColor(std::int32_t red, std::int32_t green, std::int32_t blue);
// Per-channel complement, always plain.
TColor InvertColor(TColor colour);

// SPDX-License-Identifier: MIT
#include "color/colorcodes.h"

#include "color/intreading.h"

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// Two upper-case hexadecimal digits, high digit first.
void appendHex2(std::string& out, std::int32_t channel)
{
    out += hexDigits[(channel >> 4) & 0xF];
    out += hexDigits[channel & 0xF];
}

struct Channels {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
};

Channels channelsOf(TColor colour)
{
    Channels c;
    MyColorToRGB(colour, c.red, c.green, c.blue);
    return c;
}

// A lead character and three channels of two digits each.
std::string hexForm(char lead, std::int32_t first, std::int32_t second, std::int32_t third)
{
    std::string text(1, lead);
    appendHex2(text, first);
    appendHex2(text, second);
    appendHex2(text, third);
    return text;
}

} // namespace

void MyColorToRGB(TColor colour, std::int32_t& red, std::int32_t& green, std::int32_t& blue)
{
    // Work on the unsigned pattern so a set top bit (a system colour
    // reference) cannot make the shifts sign-extend.
    const auto bits = static_cast<std::uint32_t>(colour);
    red = static_cast<std::int32_t>(bits & 0xFFu);
    green = static_cast<std::int32_t>((bits >> 8) & 0xFFu);
    blue = static_cast<std::int32_t>((bits >> 16) & 0xFFu);
}

TColor MyRGBToColor(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    // Channels are deliberately not masked; shifting the unsigned patterns
    // gives the same bits as the signed shifts without any overflow.
    const auto bits = static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
                      (static_cast<std::uint32_t>(blue) << 16);
    return static_cast<TColor>(bits);
}

TColor InvertColor(TColor colour)
{
    const Channels c = channelsOf(colour);
    return MyRGBToColor(255 - c.red, 255 - c.green, 255 - c.blue);
}

std::string TColorToWeb(TColor colour)
{
    const Channels c = channelsOf(colour);
    return hexForm('#', c.red, c.green, c.blue);
}

std::string TColorToString(TColor colour)
{
    const Channels c = channelsOf(colour);
    return hexForm('$', c.blue, c.green, c.red);
}

std::string TColorToRGBText(TColor colour)
{
    const Channels c = channelsOf(colour);
    return '(' + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ')';
}

std::string TColorToDec(TColor colour)
{
    // The decimal code is the number whose hexadecimal digits are those of
    // the web form, so it goes through them.
    return std::to_string(HexToInt(TColorToWeb(colour).substr(1)));
}

TColor DecToTColor(const std::string& text)
{
    const auto n = static_cast<std::uint32_t>(ReadInteger(text));
    const auto red = static_cast<std::int32_t>((n >> 16) & 0xFFu);
    const auto green = static_cast<std::int32_t>((n >> 8) & 0xFFu);
    const auto blue = static_cast<std::int32_t>(n & 0xFFu);
    return MyRGBToColor(red, green, blue);
}

TColor ConvCol(const std::string& text)
{
    if (text.empty()) {
        return ReadInteger("$000000");
    }
    // "#RRGGBB" becomes "$BBGGRR". Text shorter than seven characters only
    // gets the moves whose two positions both lie inside it; it can only
    // come from a hand-edited file, and the integer reading then decides.
    std::string moved = text;
    if (moved[0] == '#') {
        moved[0] = '$';
    }
    const auto move = [&](std::size_t to, std::size_t from) {
        if (to <= text.size() && from <= text.size()) {
            moved[to - 1] = text[from - 1];
        }
    };
    move(2, 6);
    move(3, 7);
    move(6, 2);
    move(7, 3);
    return ReadInteger(moved);
}

std::uint32_t HexToInt(const std::string& text)
{
    std::uint32_t result = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto code = static_cast<unsigned char>(text[i]);
        if (code >= 'a' && code <= 'z') {
            code = static_cast<unsigned char>(code - 'a' + 'A');
        }
        // No check for invalid characters: unsigned arithmetic keeps odd
        // input harmless, and digits shifted past bit 31 simply drop out.
        const std::uint32_t d = code <= '9' ? code - 48u : code - 55u;
        const std::size_t shift = 4 * (n - 1 - i);
        if (shift < 32) {
            result |= d << shift;
        }
    }
    return result;
}

bool IsHex(const std::string& text)
{
    if (text.size() != 7 || text[0] != '#') {
        return false;
    }
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool IsInteger(const std::string& text)
{
    if (text.empty() || text.size() > 8) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

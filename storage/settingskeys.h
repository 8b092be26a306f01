// SPDX-License-Identifier: MIT
// The one table of stored keys and their defaults, shared by start-up,
// close, export and import so that they cannot drift apart.
#pragma once

#include "storage/settingslocation.h"
#include "storage/xmlpropstorage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kSettingsFileName = "huelark.cfg";
inline constexpr const char* kKeyWinPosX = "WinPosX";
inline constexpr const char* kKeyWinPosY = "WinPosY";
inline constexpr std::int32_t kDefaultWinPos = 200;
inline constexpr const char* kKeyColor = "Color";
inline constexpr const char* kDefaultColor = "#000000";

struct BoxKeys {
    const char* colorKey;
    const char* defaultColor;
    const char* nameKey;
    const char* defaultName;
};

inline constexpr int kBoxCount = 10;
inline constexpr std::array<BoxKeys, kBoxCount> kBoxKeys{{
    {"Color1", "#00FF00", "Color1Name", "#00FF00 Green"},
    {"Color2", "#FFFF00", "Color2Name", "#FFFF00 Yellow"},
    {"Color3", "#FF6600", "Color3Name", "#FF6600 Orange"},
    {"Color4", "#FF0000", "Color4Name", "#FF0000 Red"},
    {"Color5", "#800080", "Color5Name", "#800080 Purple"},
    {"Color6", "#0000FF", "Color6Name", "#0000FF Blue"},
    {"Color7", "#00FFFF", "Color7Name", "#00FFFF Cyan"},
    {"Color8", "#800000", "Color8Name", "#800000 Dark Red"},
    {"Color9", "#FFFFFF", "Color9Name", "#FFFFFF White"},
    {"Color10", "#000000", "Color10Name", "#000000 Black"},
}};

struct BoxValues {
    std::string colorWeb; // the fill colour as web form text
    std::string hint;
};

// What a palette file holds: the web field's text and the ten boxes.
struct PaletteValues {
    std::string webText;
    std::array<BoxValues, kBoxCount> boxes;
};

// The 21 palette keys in write order: Color, Color1..Color10, Color1Name..Color10Name.
std::vector<KeyValue> PaletteKeyValues(const PaletteValues& palette);
// The read side: the palette as the store holds it, each missing key at its
// factory value. The colours are text as stored; what to do with one that
// cannot be read is the caller's rule. A palette the settings file could
// not hold (window position and all, wherever the window goes) is refused
// with an EPropStorageError, so that whatever the program takes in, from
// the settings or an import, its close can write again.
PaletteValues ReadPalette(const TXMLPropStorage& store);
// The 23 settings keys in write order: WinPosX, WinPosY, then the palette keys.
std::vector<KeyValue> SettingsKeyValues(std::int32_t left, std::int32_t top,
                                        const PaletteValues& palette);

// The palette with every box and the web field at its factory value.
PaletteValues DefaultPalette();

// What start-up takes from the settings file.
struct StoredSettings {
    std::int32_t left = kDefaultWinPos;
    std::int32_t top = kDefaultWinPos;
    PaletteValues palette = DefaultPalette();
};

// Start-up's read: parses the settings file before anything is taken from
// it, so that a bad file is reported before any value is applied, then
// reads the window position and the palette. While the file does not exist
// yet, the earlier releases' file stands in for it, so an upgrade keeps the
// user's palette. Every failure of the store reaches the caller naming the
// file read; another user's file that must be left alone raises
// EOthersFileLeftAlone. However the read ends, the store names the
// settings file again.
StoredSettings ReadSettings(TXMLPropStorage& store, const SettingsLocation& location);

// The close sequence: points the store back at the settings file, makes
// its folder when the first close needs it, and replaces the file with
// exactly the 23 keys. Another user's file there that must be left alone
// is left as it is and nothing is written (false), so that the close
// neither costs that user the file nor fails at every attempt.
bool WriteSettings(TXMLPropStorage& store, const SettingsLocation& location, std::int32_t left,
                   std::int32_t top, const PaletteValues& palette);

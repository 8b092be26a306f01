// SPDX-License-Identifier: MIT
#include "storage/settingskeys.h"

#include <limits>
#include <string>

std::vector<KeyValue> PaletteKeyValues(const PaletteValues& palette)
{
    std::vector<KeyValue> values;
    values.reserve(1 + 2 * kBoxCount);
    values.push_back({kKeyColor, palette.webText});
    for (int i = 0; i < kBoxCount; ++i) {
        values.push_back({kBoxKeys[i].colorKey, palette.boxes[i].colorWeb});
    }
    for (int i = 0; i < kBoxCount; ++i) {
        values.push_back({kBoxKeys[i].nameKey, palette.boxes[i].hint});
    }
    return values;
}

namespace {

// The largest settings file these values can make: every colour is written
// back in its web form, seven characters, and the window may stand at any
// position.
std::size_t largestSettingsFile(const TXMLPropStorage& store, PaletteValues palette)
{
    for (BoxValues& box : palette.boxes) {
        box.colorWeb = kDefaultColor;
    }
    const std::int32_t widest = std::numeric_limits<std::int32_t>::min();
    TXMLPropStorage settings;
    settings.RootNodePath = store.RootNodePath;
    return settings.ReplacedFileSize(SettingsKeyValues(widest, widest, palette));
}

} // namespace

PaletteValues ReadPalette(const TXMLPropStorage& store)
{
    PaletteValues factory;
    factory.webText = kDefaultColor;
    for (int i = 0; i < kBoxCount; ++i) {
        factory.boxes[i] = {kBoxKeys[i].defaultColor, kBoxKeys[i].defaultName};
    }
    // In the order PaletteKeyValues gives them.
    const std::vector<std::string> stored = store.ReadTexts(PaletteKeyValues(factory));
    PaletteValues palette;
    palette.webText = stored[0];
    for (int i = 0; i < kBoxCount; ++i) {
        palette.boxes[i] = {stored[1 + i], stored[1 + kBoxCount + i]};
    }
    if (largestSettingsFile(store, palette) > kMaxStoreFileSize) {
        throw EPropStorageError("The colors and names in \"" + store.FileName +
                                "\" are too long: the settings file could not hold them");
    }
    return palette;
}

std::vector<KeyValue> SettingsKeyValues(std::int32_t left, std::int32_t top,
                                        const PaletteValues& palette)
{
    std::vector<KeyValue> values{{kKeyWinPosX, std::to_string(left)},
                                 {kKeyWinPosY, std::to_string(top)}};
    const std::vector<KeyValue> paletteValues = PaletteKeyValues(palette);
    values.insert(values.end(), paletteValues.begin(), paletteValues.end());
    return values;
}

PaletteValues DefaultPalette()
{
    PaletteValues palette;
    palette.webText = kDefaultColor;
    for (int i = 0; i < kBoxCount; ++i) {
        palette.boxes[i] = {kBoxKeys[i].defaultColor, kBoxKeys[i].defaultName};
    }
    return palette;
}

bool WriteSettings(TXMLPropStorage& store, std::int32_t left, std::int32_t top,
                   const PaletteValues& palette)
{
    // An export or import may have left the store on a palette file.
    if (store.FileName != kSettingsFileName) {
        store.FileName = kSettingsFileName;
    }
    if (store.IsAnotherUsersFile()) {
        return false;
    }
    // One replacement instead of deleting the file and writing each key:
    // the same bytes, but never a moment without a complete file.
    store.ReplaceAll(SettingsKeyValues(left, top, palette));
    return true;
}

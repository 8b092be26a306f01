// SPDX-License-Identifier: MIT
#include "storage/settingskeys.h"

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

void WriteSettings(TXMLPropStorage& store, std::int32_t left, std::int32_t top,
                   const PaletteValues& palette)
{
    // An export or import may have left the store on a palette file.
    if (store.FileName != kSettingsFileName) {
        store.FileName = kSettingsFileName;
    }
    // One replacement instead of deleting the file and writing each key:
    // the same bytes, but never a moment without a complete file.
    store.ReplaceAll(SettingsKeyValues(left, top, palette));
}

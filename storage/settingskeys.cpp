// SPDX-License-Identifier: MIT
#include "storage/settingskeys.h"

#include "storage/fileaccess.h"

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

namespace {

// Points the store at the settings file and minds whose file it is for as
// long as it lives, and at the settings file alone afterwards.
class SettingsFileScope {
public:
    SettingsFileScope(TXMLPropStorage& store, const std::string& file)
        : m_store(store), m_file(file)
    {
        m_store.FileName = m_file;
        m_store.LeavesOthersFiles = true;
    }
    SettingsFileScope(const SettingsFileScope&) = delete;
    SettingsFileScope& operator=(const SettingsFileScope&) = delete;
    ~SettingsFileScope()
    {
        m_store.FileName = m_file;
        m_store.LeavesOthersFiles = false;
    }

private:
    TXMLPropStorage& m_store;
    const std::string& m_file;
};

} // namespace

StoredSettings ReadSettings(TXMLPropStorage& store, const SettingsLocation& location)
{
    const SettingsFileScope scope(store, location.file);
    if (!store.Restore()) {
        store.FileName = location.earlierFile;
        store.Restore();
    }
    StoredSettings stored;
    stored.left = store.ReadNumber(kKeyWinPosX, kDefaultWinPos);
    stored.top = store.ReadNumber(kKeyWinPosY, kDefaultWinPos);
    stored.palette = ReadPalette(store);
    return stored;
}

bool WriteSettings(TXMLPropStorage& store, const SettingsLocation& location, std::int32_t left,
                   std::int32_t top, const PaletteValues& palette)
{
    // An export or import may have left the store on a palette file.
    const SettingsFileScope scope(store, location.file);
    if (store.IsOthersFileToLeave()) {
        return false;
    }
    // A folder that cannot be made fails the save below, naming the file.
    makeFolders(location.folder);
    // One replacement instead of deleting the file and writing each key:
    // the same bytes, but never a moment without a complete file.
    store.ReplaceAll(SettingsKeyValues(left, top, palette));
    return true;
}

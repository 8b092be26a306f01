// SPDX-License-Identifier: MIT
// Any bytes as the settings file: every operation either works or reports
// EPropStorageError, and a file the store has written always reads back.
#include "storage/settingskeys.h"
#include "storage/xmlpropstorage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A folder of this process's own, on a memory file system where there is
// one, because every save flushes to disk.
const std::string& fuzzFolder()
{
    // Never destroyed, so that the clean-up at exit can still name it.
    static const std::string& folder = *new std::string([] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : P_tmpdir;
        std::string pattern = std::string(base) + "/huelark-fuzz-read-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::atexit([] {
            std::remove((fuzzFolder() + "/huelark.cfg").c_str());
            ::rmdir(fuzzFolder().c_str());
        });
        return pattern;
    }());
    return folder;
}

void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TXMLPropStorage store;
    store.BaseDirectory = fuzzFolder();
    store.FileName = kSettingsFileName;
    writeInput(store.ResolvedPath(), data, size);
    try {
        store.Restore();
        store.ReadText("Color", "#000000");
        store.ReadText("Color1Name", "");
        store.ReadNumber("WinPosX", 200);
    } catch (const EPropStorageError&) {
    }
    // A write parses the file too and then writes back whatever else it held.
    bool written = false;
    try {
        store.WriteText("Color", "fuzz\t\"&<");
        written = true;
    } catch (const EPropStorageError&) {
    }
    if (written) {
        store.Restore();
        if (store.ReadText("Color", "") != "fuzz\t\"&<") {
            std::abort();
        }
    }
    return 0;
}

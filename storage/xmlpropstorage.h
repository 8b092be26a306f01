// SPDX-License-Identifier: MIT
// The XML property store: named text values kept as attributes of one
// element of a small XML file. It keeps no document between operations:
// every read parses the file again and every write replaces it whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The largest settings or palette file the store reads or writes. A real
// one holds 22 short values in well under 2 KB; 4 MiB leaves room for hints
// hundreds of times longer than anyone types. A read of a file this large takes
// about 20 ms and six times its size in memory, so even the four reads of
// start-up stay near a tenth of a second.
inline constexpr std::size_t kMaxStoreFileSize = std::size_t{4} << 20;

// Every failure of the store; what() is the text the user is shown.
class EPropStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read that left another user's file alone (LeavesOthersFiles).
class EOthersFileLeftAlone : public EPropStorageError {
public:
    using EPropStorageError::EPropStorageError;
};

struct KeyValue {
    std::string key;
    std::string value;
    bool operator==(const KeyValue&) const = default;
};

class TXMLPropStorage {
public:
    // The file every operation addresses, as the program names it; error
    // messages quote it like this. A relative name is resolved against
    // BaseDirectory, or against the current directory when that is empty.
    std::string FileName;
    // Name of the element under CONFIG whose attributes hold the values.
    std::string RootNodePath = "root";
    std::string BaseDirectory;
    // Set for the settings file: another user's file at the name that this
    // user may not replace (OthersFiles in fileaccess.h) is never read; every
    // read fails with EOthersFileLeftAlone instead, decided on the very
    // descriptor it would read, so that nothing swapped in is taken.
    bool LeavesOthersFiles = false;

    // Parses the file and fails as a read would; a missing file is fine,
    // and then the result is false.
    bool Restore() const;
    std::string ReadText(const std::string& key, const std::string& defaultValue) const;
    // What ReadText gives for each key in turn (a missing one at its
    // default), from one reading of the file: start-up and import ask for
    // 21 values at once, and a file of long hints costs one parse, not 21.
    std::vector<std::string> ReadTexts(const std::vector<KeyValue>& keysAndDefaults) const;
    std::int32_t ReadNumber(const std::string& key, std::int32_t defaultValue) const;
    // Sets one value, keeping the rest of the document; writes only when
    // the value changed.
    void WriteText(const std::string& key, const std::string& value);
    void WriteNumber(const std::string& key, std::int32_t value);
    // Replaces the file by a document holding exactly these values, in one
    // atomic step. A read-only file is left alone when it already holds
    // these values and is an error otherwise.
    void ReplaceAll(const std::vector<KeyValue>& values);

    // The size of the file ReplaceAll would write for these values.
    std::size_t ReplacedFileSize(const std::vector<KeyValue>& values) const;

    // True when what stands at the file's name is another user's that a
    // save must leave alone (OthersFiles in fileaccess.h), whatever
    // LeavesOthersFiles says.
    bool IsOthersFileToLeave() const;

    // The path operations use: FileName resolved against BaseDirectory.
    std::string ResolvedPath() const;

private:
    // The writes themselves; the public ones report running out of memory
    // as a failed write, in the store's own words.
    void writeText(const std::string& key, const std::string& value);
    void replaceAll(const std::vector<KeyValue>& values);
};

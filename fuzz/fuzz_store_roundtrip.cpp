// SPDX-License-Identifier: MIT
// Arbitrary keys and values written one by one and all at once: both files
// are the same bytes, and every value reads back as written, apart from the
// characters XML cannot carry, which become U+FFFD.
#include "storage/xmlpropstorage.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& fuzzFolder()
{
    // Never destroyed, so that the clean-up at exit can still name it.
    static const std::string& folder = *new std::string([] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : P_tmpdir;
        std::string pattern = std::string(base) + "/huelark-fuzz-roundtrip-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::atexit([] {
            std::remove((fuzzFolder() + "/writes.cfg").c_str());
            std::remove((fuzzFolder() + "/replaced.cfg").c_str());
            ::rmdir(fuzzFolder().c_str());
        });
        return pattern;
    }());
    return folder;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Any bytes as an XML name the store accepts.
std::string toKey(const std::string& bytes)
{
    static constexpr std::string_view kFirst =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_:";
    static constexpr std::string_view kRest =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_:0123456789.-";
    if (bytes.empty()) {
        return "k";
    }
    std::string key;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        key += i == 0 ? kFirst[byte % kFirst.size()] : kRest[byte % kRest.size()];
    }
    return key;
}

// The expected stored text, worked out independently of the store: decode
// each UTF-8 sequence in full, then reject overlong forms, surrogates, code
// points past U+10FFFF and characters outside XML's Char production.
std::string expectedText(const std::string& text)
{
    static const std::string kReplacement = "\xEF\xBF\xBD";
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t cp = lead;
        std::uint32_t smallest = 0;
        if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            cp = lead & 0x07U;
            smallest = 0x10000;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            cp = lead & 0x0FU;
            smallest = 0x800;
        } else if (lead >= 0xC0 && lead < 0xE0) {
            length = 2;
            cp = lead & 0x1FU;
            smallest = 0x80;
        } else if (lead >= 0x80) {
            length = 0;
        }
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0U) == 0x80U;
            cp = (cp << 6) | (next & 0x3FU);
        }
        valid = valid && cp >= smallest && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!valid) {
            out += kReplacement;
            ++i;
            continue;
        }
        const bool xmlChar =
            (cp >= 0x20 || cp == 0x09 || cp == 0x0A || cp == 0x0D) && cp != 0xFFFE && cp != 0xFFFF;
        out += xmlChar ? text.substr(i, length) : kReplacement;
        i += length;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::vector<KeyValue> values;
    std::map<std::string, std::string> expected;
    while (input.remaining_bytes() > 0 && values.size() < 40) {
        KeyValue entry{toKey(input.ConsumeRandomLengthString(12)),
                       input.ConsumeRandomLengthString(200)};
        expected[entry.key] = expectedText(entry.value);
        values.push_back(std::move(entry));
    }

    TXMLPropStorage byWrites;
    byWrites.BaseDirectory = fuzzFolder();
    byWrites.FileName = "writes.cfg";
    std::remove(byWrites.ResolvedPath().c_str());
    TXMLPropStorage replaced = byWrites;
    replaced.FileName = "replaced.cfg";

    // Nothing here may fail: the keys are names and every value is storable.
    for (const KeyValue& entry : values) {
        byWrites.WriteText(entry.key, entry.value);
    }
    replaced.ReplaceAll(values);
    const std::string written = readFile(byWrites.ResolvedPath());
    if (!values.empty() && written != readFile(replaced.ResolvedPath())) {
        std::abort();
    }
    for (const auto& [key, value] : expected) {
        if (replaced.ReadText(key, "\x01") != value) {
            std::abort();
        }
    }
    // Writing the same values again changes nothing.
    for (const KeyValue& entry : values) {
        byWrites.WriteText(entry.key, entry.value);
    }
    if (readFile(byWrites.ResolvedPath()) != written) {
        std::abort();
    }
    return 0;
}

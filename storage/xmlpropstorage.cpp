// SPDX-License-Identifier: MIT
#include "storage/xmlpropstorage.h"

#include "color/intreading.h"
#include "storage/atomicfile.h"
#include "storage/fileaccess.h"
#include "storage/xmldocument.h"
#include "storage/xmlreader.h"
#include "storage/xmltext.h"
#include "storage/xmlwriter.h"

#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>

namespace {

constexpr std::string_view kDocumentElement = "CONFIG";

std::string currentDirectory()
{
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(buffer.find('\0'));
            return buffer;
        }
        if (errno != ERANGE) {
            // A removed current directory; the operation then fails where
            // it touches the file, naming it as usual.
            return ".";
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

// A "file:" address of an absolute path, every byte outside the unreserved
// characters and "/" percent-encoded.
std::string fileUrl(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0FU];
        }
    }
    return url;
}

[[noreturn]] void failCreate(const TXMLPropStorage& store)
{
    throw EPropStorageError("Unable to create file \"" + store.FileName + "\"");
}

[[noreturn]] void failParse(const std::string& path, unsigned long line, unsigned long column,
                            const std::string& reason)
{
    throw EPropStorageError("In '" + fileUrl(path) + "' (line " + std::to_string(line) + " pos " +
                            std::to_string(column) + "): " + reason);
}

// The parsed document element, or nothing when no file exists.
std::optional<XmlElement> loadDocument(const TXMLPropStorage& store, const std::string& path)
{
    std::string bytes;
    std::optional<XmlElement> document;
    try {
        const OthersFiles others =
            store.LeavesOthersFiles ? OthersFiles::LeftAloneWhereProtected : OthersFiles::Taken;
        switch (readWholeFile(path, bytes, kMaxStoreFileSize, others)) {
        case ReadResult::Read:
            break;
        case ReadResult::Missing:
            return std::nullopt;
        case ReadResult::LeftAlone:
            throw EOthersFileLeftAlone("\"" + store.FileName +
                                       "\" belongs to another user: it is left as it is, and the "
                                       "settings are not saved when the window closes");
        case ReadResult::Unreadable:
            throw EPropStorageError("Unable to open file \"" + store.FileName + "\"");
        case ReadResult::TooLarge:
            failParse(path, 1, 1, "file is too large");
        }
        document.emplace(parseXmlDocument(bytes));
    } catch (const XmlSyntaxError& error) {
        failParse(path, error.line(), error.column(), error.what());
    } catch (const std::bad_alloc&) {
        bytes = std::string();
        failParse(path, 1, 1, "out of memory");
    }
    if (document->name() != kDocumentElement) {
        throw EPropStorageError("XML file has wrong root element name");
    }
    return document;
}

// Where a save must go, once it is clear that the store may write there.
// Names the store cannot write as XML names, and files it must leave alone,
// fail before anything is touched.
FileLocation writableTarget(const TXMLPropStorage& store, const std::string& path,
                            std::string_view key)
{
    if (!isXmlName(store.RootNodePath) || !isXmlName(key)) {
        failCreate(store);
    }
    std::optional<FileLocation> target = saveTarget(path);
    if (!target || isReadOnlyFile(*target)) {
        failCreate(store);
    }
    return std::move(*target);
}

void save(const TXMLPropStorage& store, const FileLocation& target, const XmlElement& document)
{
    // Running out of memory here is reported by WriteText and ReplaceAll.
    const std::string bytes = serializeXmlDocument(document);
    // A save never leaves a file behind that cannot be read: not one the
    // next read would refuse as too large (an import close to the limit
    // plus the window position would be), and not one that does not parse,
    // as a name that expat took from a file in another encoding need not be
    // a name in UTF-8.
    if (bytes.size() > kMaxStoreFileSize) {
        failCreate(store);
    }
    try {
        parseXmlDocument(bytes);
    } catch (const XmlSyntaxError&) {
        failCreate(store);
    }
    if (!replaceFileAtomically(target, bytes)) {
        failCreate(store);
    }
}

} // namespace

std::string TXMLPropStorage::ResolvedPath() const
{
    if (!FileName.empty() && FileName.front() == '/') {
        return FileName;
    }
    std::string folder = BaseDirectory;
    if (folder.empty()) {
        folder = currentDirectory();
    } else if (folder.front() != '/') {
        folder = joinPath(currentDirectory(), folder);
    }
    return joinPath(folder, FileName);
}

std::size_t TXMLPropStorage::ReplacedFileSize(const std::vector<KeyValue>& values) const
{
    XmlElement document{std::string(kDocumentElement)};
    XmlElement& root = document.appendChild(RootNodePath);
    for (const KeyValue& entry : values) {
        root.setAttribute(entry.key, toXmlText(entry.value));
    }
    return serializeXmlDocument(document).size();
}

bool TXMLPropStorage::IsOthersFileToLeave() const
{
    return isOthersFileToLeave(ResolvedPath());
}

bool TXMLPropStorage::Restore() const
{
    return loadDocument(*this, ResolvedPath()).has_value();
}

std::string TXMLPropStorage::ReadText(const std::string& key, const std::string& defaultValue) const
{
    const std::optional<XmlElement> document = loadDocument(*this, ResolvedPath());
    const XmlElement* root = document ? document->firstChild(RootNodePath) : nullptr;
    const std::string* value = root ? root->attribute(key) : nullptr;
    return value ? *value : defaultValue;
}

std::vector<std::string>
TXMLPropStorage::ReadTexts(const std::vector<KeyValue>& keysAndDefaults) const
{
    const std::optional<XmlElement> document = loadDocument(*this, ResolvedPath());
    const XmlElement* root = document ? document->firstChild(RootNodePath) : nullptr;
    std::vector<std::string> values;
    values.reserve(keysAndDefaults.size());
    for (const KeyValue& entry : keysAndDefaults) {
        const std::string* value = root ? root->attribute(entry.key) : nullptr;
        values.push_back(value ? *value : entry.value);
    }
    return values;
}

std::int32_t TXMLPropStorage::ReadNumber(const std::string& key, std::int32_t defaultValue) const
{
    // The colour codes' integer rule is the one the stored numbers follow.
    return TryReadInteger(ReadText(key, std::to_string(defaultValue))).value_or(defaultValue);
}

void TXMLPropStorage::WriteText(const std::string& key, const std::string& value)
{
    try {
        writeText(key, value);
    } catch (const std::bad_alloc&) {
        failCreate(*this);
    }
}

void TXMLPropStorage::writeText(const std::string& key, const std::string& value)
{
    const std::string path = ResolvedPath();
    // Compared as it would be stored, so that rewriting a value that needed
    // replacements is no change.
    std::string clean = toXmlText(value);
    std::optional<XmlElement> document = loadDocument(*this, path);
    if (!document) {
        document.emplace(std::string(kDocumentElement));
    }
    XmlElement* root = document->firstChild(RootNodePath);
    const std::string* current = root ? root->attribute(key) : nullptr;
    if (current != nullptr && *current == clean) {
        return;
    }
    const FileLocation target = writableTarget(*this, path, key);
    if (root == nullptr) {
        root = &document->appendChild(RootNodePath);
    }
    root->setAttribute(key, std::move(clean));
    save(*this, target, *document);
}

void TXMLPropStorage::WriteNumber(const std::string& key, std::int32_t value)
{
    WriteText(key, std::to_string(value));
}

void TXMLPropStorage::ReplaceAll(const std::vector<KeyValue>& values)
{
    try {
        replaceAll(values);
    } catch (const std::bad_alloc&) {
        failCreate(*this);
    }
}

void TXMLPropStorage::replaceAll(const std::vector<KeyValue>& values)
{
    const std::string path = ResolvedPath();
    XmlElement document{std::string(kDocumentElement)};
    XmlElement& root = document.appendChild(RootNodePath);
    for (const KeyValue& entry : values) {
        if (!isXmlName(entry.key)) {
            failCreate(*this);
        }
        root.setAttribute(entry.key, toXmlText(entry.value));
    }
    if (!isXmlName(RootNodePath)) {
        failCreate(*this);
    }
    const std::optional<FileLocation> target = saveTarget(path);
    if (!target) {
        failCreate(*this);
    }
    if (isReadOnlyFile(*target, LeavesOthersFiles ? OthersFiles::LeftAloneWhereProtected
                                                  : OthersFiles::Taken)) {
        // Deleting the file first would fail here, so each value would be
        // compared with the file's own, and only a difference is an error.
        const std::optional<XmlElement> old = loadDocument(*this, path);
        const XmlElement* oldRoot = old ? old->firstChild(RootNodePath) : nullptr;
        for (const XmlAttribute& attribute : root.attributes()) {
            const std::string* current = oldRoot ? oldRoot->attribute(attribute.name) : nullptr;
            if (current == nullptr || *current != attribute.value) {
                failCreate(*this);
            }
        }
        return;
    }
    save(*this, *target, document);
}

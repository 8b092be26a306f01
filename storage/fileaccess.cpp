// SPDX-License-Identifier: MIT
#include "storage/fileaccess.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

namespace {

// The kernel's own limit on links in one lookup.
constexpr int kMaxLinks = 40;

bool mayFollow(const struct stat& link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// The parts of a path between its slashes, without the empty ones and ".".
std::deque<std::string> partsOf(std::string_view path)
{
    std::deque<std::string> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return parts;
}

FdGuard openForLookups(int folder, const char* name)
{
    return FdGuard(::openat(folder, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The text of the link open at fd.
std::optional<std::string> linkText(int fd, const struct stat& status)
{
    std::string target(static_cast<std::size_t>(status.st_size) + 256, '\0');
    const ssize_t length = ::readlinkat(fd, "", target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

// Why a lookup stopped: nothing there (ENOENT, ENOTDIR and the like) or a
// link the rule does not follow (EACCES, as the kernel reports it).
struct Lookup {
    std::optional<FdGuard> folder;
    int error = 0;
};

// The folder that path names from start, each of its links followed under
// the rule; hops counts the links of the whole lookup.
Lookup walkFolders(FdGuard start, std::string_view path, int& hops)
{
    if (!path.empty() && path.front() == '/') {
        start = openForLookups(AT_FDCWD, "/");
    }
    FdGuard current = std::move(start);
    std::deque<std::string> pending = partsOf(path);
    while (!pending.empty()) {
        if (!current.valid()) {
            return {std::nullopt, errno};
        }
        const std::string part = std::move(pending.front());
        pending.pop_front();
        FdGuard next(::openat(current.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (!next.valid() || ::fstat(next.get(), &status) != 0) {
            return {std::nullopt, errno};
        }
        if (S_ISDIR(status.st_mode)) {
            current = std::move(next);
            continue;
        }
        if (!S_ISLNK(status.st_mode)) {
            return {std::nullopt, ENOTDIR};
        }
        if (!mayFollow(status)) {
            return {std::nullopt, EACCES};
        }
        const std::optional<std::string> text = linkText(next.get(), status);
        if (++hops > kMaxLinks || !text) {
            return {std::nullopt, ELOOP};
        }
        if (text->front() == '/') {
            current = openForLookups(AT_FDCWD, "/");
        }
        std::deque<std::string> parts = partsOf(*text);
        pending.insert(pending.begin(), parts.begin(), parts.end());
    }
    return {std::move(current), 0};
}

// The folder of path and its last part; a path that ends in a folder's
// name ("..", or a slash) is that folder's ".".
struct Split {
    std::string_view folder;
    std::string name;
};

Split split(std::string_view path)
{
    const auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        return {path, "."};
    }
    return {slash == std::string_view::npos ? std::string_view()
            : slash == 0                    ? path.substr(0, 1)
                                            : path.substr(0, slash),
            std::string(name)};
}

struct Located {
    std::optional<FileLocation> location;
    int error = 0;
};

Located locate(FdGuard start, std::string_view path, int& hops)
{
    const Split parts = split(path);
    Lookup folder = walkFolders(std::move(start), parts.folder, hops);
    if (!folder.folder) {
        return {std::nullopt, folder.error};
    }
    return {FileLocation{std::move(*folder.folder), parts.name}, 0};
}

Located locate(const std::string& path)
{
    int hops = 0;
    return locate(openForLookups(AT_FDCWD, "."), path, hops);
}

// Where the chain of links from at ends, each link and every link in its
// folders followed under the rule; status is what stands there (st_mode 0
// for nothing). Nothing, with the reason, where the rule stops the chain.
Located followChain(FileLocation at, struct stat& status)
{
    int hops = 0;
    for (;;) {
        status = {};
        FdGuard entry(::openat(at.folder.get(), at.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid()) {
            if (errno != ENOENT) {
                return {std::nullopt, errno};
            }
            return {std::move(at), 0};
        }
        if (::fstat(entry.get(), &status) != 0) {
            return {std::nullopt, errno};
        }
        if (!S_ISLNK(status.st_mode)) {
            return {std::move(at), 0};
        }
        if (!mayFollow(status)) {
            return {std::nullopt, EACCES};
        }
        const std::optional<std::string> text = linkText(entry.get(), status);
        if (++hops > kMaxLinks || !text) {
            return {std::nullopt, ELOOP};
        }
        Located next = locate(openForLookups(at.folder.get(), "."), *text, hops);
        if (!next.location) {
            return next;
        }
        at = std::move(*next.location);
    }
}

// The rule of OthersFiles::LeftAloneWhereProtected for what stands in
// folder, as status describes it (not followed).
bool isOthersToLeave(int folder, const struct stat& status)
{
    const uid_t self = ::geteuid();
    if (self == 0 || status.st_uid == self) {
        return false;
    }
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        return true;
    }
    // In a sticky folder only the file's owner and the folder's may
    // replace the name; elsewhere the folder's write permission decides,
    // as it does for the user's own files.
    struct stat folderStatus {};
    if (::fstat(folder, &folderStatus) != 0) {
        return true;
    }
    return (folderStatus.st_mode & S_ISVTX) != 0 && folderStatus.st_uid != self;
}

bool isOthersToLeave(const FileLocation& location)
{
    struct stat status {};
    return ::fstatat(location.folder.get(), location.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) ==
               0 &&
           isOthersToLeave(location.folder.get(), status);
}

} // namespace

ReadResult readWholeFile(const std::string& path, std::string& content, std::size_t maxSize,
                         OthersFiles others)
{
    const bool leaveOthers = others == OthersFiles::LeftAloneWhereProtected;
    Located found = locate(path);
    if (found.location && leaveOthers && isOthersToLeave(*found.location)) {
        return ReadResult::LeftAlone;
    }
    struct stat named {};
    if (found.location) {
        found = followChain(std::move(*found.location), named);
    }
    if (!found.location) {
        // A folder on the way that is not one holds no file either.
        return found.error == ENOENT || found.error == ENOTDIR ? ReadResult::Missing
                                                               : ReadResult::Unreadable;
    }
    const FileLocation& at = *found.location;
    if (leaveOthers && named.st_mode != 0 && isOthersToLeave(at.folder.get(), named)) {
        return ReadResult::LeftAlone;
    }
    // Opening some devices has effects of its own, so they are not even
    // opened; the descriptor's own type is what counts in the end.
    if (named.st_mode == 0 || S_ISDIR(named.st_mode)) {
        return ReadResult::Missing;
    }
    if (!S_ISREG(named.st_mode)) {
        return ReadResult::Unreadable;
    }
    const FdGuard fd(::openat(at.folder.get(), at.name.c_str(),
                              O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd.valid()) {
        // Gone since it was looked up: as missing as it would have been a
        // moment later.
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return ReadResult::Unreadable;
    }
    if (leaveOthers && isOthersToLeave(at.folder.get(), status)) {
        return ReadResult::LeftAlone;
    }
    if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxSize) {
        return ReadResult::TooLarge;
    }
    content.clear();
    content.reserve(static_cast<std::size_t>(status.st_size));
    // Not cleared first: every read of the store comes here, and clearing
    // 64 KB each time cost more than reading a settings file.
    constexpr std::size_t kChunk = 64 * 1024;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.get(), kChunk);
        if (got == 0) {
            return ReadResult::Read;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ReadResult::Unreadable;
        }
        if (static_cast<std::size_t>(got) > maxSize - content.size()) {
            return ReadResult::TooLarge;
        }
        content.append(buffer.get(), static_cast<std::size_t>(got));
    }
}

std::string parentDirectory(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::optional<FileLocation> saveTarget(const std::string& path)
{
    Located named = locate(path);
    if (!named.location) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstatat(named.location->folder.get(), named.location->name.c_str(), &status,
                  AT_SYMLINK_NOFOLLOW) != 0) {
        // Nothing there yet; a lookup that fails otherwise fails again
        // where the save touches the folder.
        return std::move(named.location);
    }
    if (S_ISREG(status.st_mode)) {
        return std::move(named.location);
    }
    if (!S_ISLNK(status.st_mode)) {
        return std::nullopt;
    }
    FileLocation link{FdGuard(::dup(named.location->folder.get())), named.location->name};
    if (!link.folder.valid()) {
        return std::nullopt;
    }
    struct stat end {};
    Located chain = followChain(std::move(*named.location), end);
    if (chain.location && (end.st_mode == 0 || S_ISREG(end.st_mode))) {
        return std::move(chain.location);
    }
    // A chain into a folder that does not exist ends at nothing, where the
    // save then fails; one the rule stops, or that loops, is not followed.
    if (!chain.location && chain.error == ENOENT) {
        return std::nullopt;
    }
    return link;
}

bool isReadOnlyFile(const FileLocation& location, OthersFiles others)
{
    struct stat status {};
    if (::fstatat(location.folder.get(), location.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) !=
            0 ||
        !S_ISREG(status.st_mode)) {
        return false;
    }
    if (others == OthersFiles::LeftAloneWhereProtected && ::geteuid() != 0 &&
        status.st_uid != ::geteuid()) {
        return false;
    }
    if (::faccessat(location.folder.get(), location.name.c_str(), W_OK, AT_EACCESS) != 0) {
        return true;
    }
    return ::geteuid() == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool isOthersFileToLeave(const std::string& path)
{
    const Located named = locate(path);
    if (!named.location) {
        // The save then fails where it reaches the folder, in its own words.
        return false;
    }
    if (isOthersToLeave(*named.location)) {
        return true;
    }
    const std::optional<FileLocation> target = saveTarget(path);
    return target && isOthersToLeave(*target);
}

bool makeFolders(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        return S_ISDIR(status.st_mode);
    }
    if (errno != ENOENT || path.empty() || path.front() != '/') {
        return false;
    }
    const std::string parent = parentDirectory(path);
    if (parent != path && !makeFolders(parent)) {
        return false;
    }
    // Another copy of the program may have made it meanwhile.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

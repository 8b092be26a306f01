// SPDX-License-Identifier: MIT
#include "storage/fileaccess.h"

#include "storage/fdguard.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

ReadResult readWholeFile(const std::string& path, std::string& content, std::size_t maxSize)
{
    // Opening some devices has effects of its own, so they are not even
    // opened; the descriptor's own type is what counts in the end.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0 || S_ISDIR(named.st_mode)) {
        return ReadResult::Missing;
    }
    if (!S_ISREG(named.st_mode)) {
        return ReadResult::Unreadable;
    }
    const FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat status {};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return ReadResult::Unreadable;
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

namespace {

// The text of the link at path, or nothing when it cannot be read.
std::optional<std::string> linkText(const std::string& path, const struct stat& status)
{
    std::string target(static_cast<std::size_t>(status.st_size) + 256, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

} // namespace

std::optional<std::string> saveTarget(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        // Nothing there yet, or a file the save may replace; a lookup that
        // fails otherwise fails again where the save touches the folder.
        return path;
    }
    if (!S_ISLNK(status.st_mode)) {
        return std::nullopt;
    }
    // The kernel's own limit on links in one lookup.
    constexpr int kMaxLinks = 40;
    const uid_t self = ::geteuid();
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        if (::lstat(current.c_str(), &status) != 0) {
            return errno == ENOENT ? current : path;
        }
        if (S_ISREG(status.st_mode)) {
            return current;
        }
        if (!S_ISLNK(status.st_mode) || (status.st_uid != self && status.st_uid != 0)) {
            return path;
        }
        const std::optional<std::string> target = linkText(current, status);
        if (!target) {
            return path;
        }
        current = target->front() == '/' ? *target : parentDirectory(current) + "/" + *target;
    }
    return path;
}

bool isReadOnlyFile(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return true;
    }
    return ::geteuid() == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

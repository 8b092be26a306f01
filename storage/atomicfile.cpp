// SPDX-License-Identifier: MIT
#include "storage/atomicfile.h"

#include "storage/fdguard.h"
#include "storage/fileaccess.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for the suffix within the usual 255-byte limit of one name.
constexpr std::size_t kMaxBaseInTempName = 200;
// Far longer than a save takes, even of the largest file on a slow disk.
constexpr std::chrono::minutes kStaleTempAge{1};

// Temporary files are named "." + base + "." + pid + "." + counter + "." +
// ticks in hex + ".tmp".
std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char text[64];
    std::snprintf(text, sizeof text, ".%ld.%u.%llx.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1), static_cast<unsigned long long>(ticks));
    return text;
}

bool writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Removes the new file unless it has become the target.
class TempFileRemover {
public:
    TempFileRemover(int folder, std::string name) : m_folder(folder), m_name(std::move(name)) {}
    TempFileRemover(const TempFileRemover&) = delete;
    TempFileRemover& operator=(const TempFileRemover&) = delete;
    ~TempFileRemover()
    {
        if (!m_name.empty()) {
            ::unlinkat(m_folder, m_name.c_str(), 0);
        }
    }
    void release() { m_name.clear(); }

private:
    int m_folder;
    std::string m_name;
};

bool allDigits(std::string_view text, bool hex)
{
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(hex && c >= 'a' && c <= 'f')) {
            return false;
        }
    }
    return true;
}

// The process id in a temporary file name of ours for base, or 0 when the
// name is not one.
long tempFileOwner(std::string_view name, const std::string& base)
{
    const std::string prefix = "." + base + ".";
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix) {
        return 0;
    }
    name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto first = name.find('.');
    const auto second = first == std::string_view::npos ? first : name.find('.', first + 1);
    if (second == std::string_view::npos || !allDigits(name.substr(0, first), false) ||
        !allDigits(name.substr(first + 1, second - first - 1), false) ||
        !allDigits(name.substr(second + 1), true) || first > 9) {
        return 0;
    }
    return std::stol(std::string(name.substr(0, first)));
}

// Removes what saves of base killed before they finished left in the
// folder: our own regular files of that name pattern whose process is gone,
// or that are older than any save takes (a reused process id). A file of a
// save running now in another copy of the program is young and stays.
void removeStaleTempFiles(int folder, const std::string& base)
{
    // One descriptor, opened close-on-exec, for the listing and the
    // lookups beside it; closed however the scope ends.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) {
        return;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(listed), &::closedir);
    if (!listing) {
        ::close(listed);
        return;
    }
    const int folderFd = ::dirfd(listing.get());
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = ::readdir(listing.get())) {
        const long pid = tempFileOwner(entry->d_name, base);
        struct stat status {};
        if (pid <= 0 || pid == ::getpid() ||
            ::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
            continue;
        }
        const bool gone = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        const auto modified = std::chrono::system_clock::from_time_t(status.st_mtime);
        if (gone || now - modified > kStaleTempAge) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
}

} // namespace

bool replaceFileAtomically(const FileLocation& target, std::string_view content)
{
    const int folder = target.folder.get();
    const std::string& name = target.name;
    const std::string base = name.substr(0, kMaxBaseInTempName);

    // Only a regular file is replaced with its metadata kept; a link is
    // replaced as a link, and anything else not at all.
    struct stat old {};
    const bool hadOld = ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (hadOld && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
        return false;
    }
    const bool keepMetadata = hadOld && S_ISREG(old.st_mode);
    removeStaleTempFiles(folder, base);

    FdGuard fd;
    std::string tempName;
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        tempName = "." + base + uniqueSuffix();
        fd.reset(::openat(folder, tempName.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666));
        if (!fd.valid() && errno != EEXIST) {
            return false;
        }
    }
    if (!fd.valid()) {
        return false;
    }
    TempFileRemover remover(folder, tempName);

    if (keepMetadata) {
        // chown clears set-id bits, so the mode comes after it.
        if (::geteuid() == 0 && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            return false;
        }
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) {
            return false;
        }
    }
    if (!writeAll(fd.get(), content) || ::fsync(fd.get()) != 0 || !fd.close()) {
        return false;
    }
    if (::renameat(folder, tempName.c_str(), folder, name.c_str()) != 0) {
        return false;
    }
    remover.release();

    // Makes the rename itself durable. The new content is in place by now,
    // so a folder that cannot be synced (some file systems refuse) is no
    // reason to report a failed save.
    const FdGuard folderFd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.valid()) {
        ::fsync(folderFd.get());
    }
    return true;
}

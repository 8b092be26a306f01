// SPDX-License-Identifier: MIT
#include "storage/atomicfile.h"

#include "storage/fdguard.h"
#include "storage/fileaccess.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for the suffix within the usual 255-byte limit of one name.
constexpr std::size_t kMaxBaseInTempName = 200;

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
    explicit TempFileRemover(std::string path) : m_path(std::move(path)) {}
    TempFileRemover(const TempFileRemover&) = delete;
    TempFileRemover& operator=(const TempFileRemover&) = delete;
    ~TempFileRemover()
    {
        if (!m_path.empty()) {
            ::unlink(m_path.c_str());
        }
    }
    void release() { m_path.clear(); }

private:
    std::string m_path;
};

} // namespace

bool replaceFileAtomically(const std::string& path, std::string_view content)
{
    const std::string folder = parentDirectory(path);
    const auto slash = path.rfind('/');
    const std::string base =
        path.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, kMaxBaseInTempName);

    struct stat old {};
    const bool hadOld = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    FdGuard fd;
    std::string tempPath;
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        tempPath = folder + "/." + base + uniqueSuffix();
        fd.reset(
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (!fd.valid() && errno != EEXIST) {
            return false;
        }
    }
    if (!fd.valid()) {
        return false;
    }
    TempFileRemover remover(tempPath);

    if (hadOld) {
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
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        return false;
    }
    remover.release();

    // Makes the rename itself durable. The new content is in place by now,
    // so a folder that cannot be synced (some file systems refuse) is no
    // reason to report a failed save.
    const FdGuard folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.valid()) {
        ::fsync(folderFd.get());
    }
    return true;
}

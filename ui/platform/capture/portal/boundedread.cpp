// SPDX-License-Identifier: MIT
#include "capture/portal/boundedread_p.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// Not in every kernel's linux/magic.h.
constexpr long kConfigFsMagic = 0x62656570;
constexpr long kFuseControlMagic = 0x65735543;

} // namespace

// A type missing from the list counts as ordinary storage, so for its files readBounded relies on
// the size check and the bound alone.
bool isPseudoFileSystem(long type)
{
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case BINFMTFS_MAGIC:
    case NSFS_MAGIC:
    case kConfigFsMagic:
    case kFuseControlMagic:
        return true;
    default:
        return false;
    }
}

// The checks run from cheapest to last resort: kind of file, file system, claimed size, then the
// bytes themselves. Each failure returns with only the error set, so a caller sees either the
// whole file or no bytes.
BoundedRead readBounded(int fd, std::size_t limit)
{
    BoundedRead result;
    struct stat status {};
    struct statfs system {};
    // Both calls ask about the open descriptor rather than a path, so what they tell holds for the
    // very file that is read below.
    if (::fstat(fd, &status) != 0 || ::fstatfs(fd, &system) != 0) {
        result.error = BoundedReadError::Failed;
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.error = BoundedReadError::NotRegular;
        return result;
    }
    if (isPseudoFileSystem(long(system.f_type))) {
        result.error = BoundedReadError::PseudoFileSystem;
        return result;
    }
    if (status.st_size < 0 || std::uintmax_t(status.st_size) > limit) {
        result.error = BoundedReadError::TooLarge;
        return result;
    }

    // One byte more than the bound tells a file that grew past it.
    const std::size_t most = limit < SIZE_MAX ? limit + 1 : limit;
    std::vector<char>& bytes = result.bytes;
    // The extra byte lets a file of the size it claims reach its end without growing the buffer:
    // 100 bytes under a limit of 1000 get a buffer of 101, the first read fills 100 and the next
    // returns 0. It also keeps the buffer from being empty for an empty file, where doubling would
    // get nowhere.
    bytes.resize(std::min(most, std::size_t(status.st_size) + 1));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() == most)
                break;
            // A file that grows while it is read; each step at most doubles.
            bytes.resize(std::min(most, bytes.size() * 2));
        }
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
        if (n > 0) {
            got += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = {};
            result.error = BoundedReadError::Failed;
            return result;
        }
        break;
    }
    // With a limit of 1000 the buffer stops at 1001 bytes, so a file of exactly 1000 passes and
    // one that fills the last byte is refused.
    if (got > limit) {
        result = {};
        result.error = BoundedReadError::TooLarge;
        return result;
    }
    bytes.resize(got);
    return result;
}

// SPDX-License-Identifier: MIT
// The file-system questions the store asks before it reads or writes, and
// the one rule for the symbolic links on the way.
//
// The link rule, for every part of a path, on read and on save alike: a
// link is followed only when it belongs to this user or to root, the rule
// of the kernel's fs.protected_symlinks whatever that setting is, applied
// everywhere and not only in sticky folders. Another user's link could
// otherwise steer a read or a save into a file of that user's choice. A
// file once found is used through its open folder, so that a link swapped
// in after the lookup steers nothing.
#pragma once

#include "storage/fdguard.h"

#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

enum class ReadResult {
    Read,
    Missing,    // nothing, or only a folder, at path (links followed, so a
                // dangling one counts as no file)
    Unreadable, // cannot be opened, is no regular file, a link on the way
                // that the rule does not follow, or a read fails
    TooLarge,   // holds more than the caller's limit
};

// The whole content of the regular file at path, if it holds at most
// maxSize bytes. Never blocks: a FIFO or a device is refused unread, and a
// file that grows while it is read is refused once it passes the limit.
ReadResult readWholeFile(const std::string& path, std::string& content, std::size_t maxSize);

// A name in an open folder (opened for lookups only).
struct FileLocation {
    FdGuard folder;
    std::string name;
};

// Where a save of path may put its new file, or nothing when path is a
// device, FIFO, socket or folder, which a save must never replace, or when
// its folder cannot be reached under the link rule. A link at the name is
// followed where every link of its chain, folders included, may be
// followed and the chain ends at a regular file or at nothing; any other
// link is itself the target, so replacing it keeps another user's planted
// link from steering the save.
std::optional<FileLocation> saveTarget(const std::string& path);

// True when a regular file stands at the location and the store must leave
// it alone: no write permission, an immutable file or a read-only mount.
// Root may write almost anything, so for root a mode without any write bit
// also counts.
bool isReadOnlyFile(const FileLocation& location);

// The owner of what stands at the location (a link itself, not followed),
// or nothing when nothing is there.
std::optional<uid_t> ownerOf(const FileLocation& location);

// The folder part of an absolute path.
std::string parentDirectory(const std::string& path);

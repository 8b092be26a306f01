// SPDX-License-Identifier: MIT
// The file-system questions the store asks before it reads or writes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

enum class ReadResult {
    Read,
    Missing,    // nothing, or only a folder, at path (links followed, so a
                // dangling one counts as no file)
    Unreadable, // cannot be opened, is no regular file, or a read fails
    TooLarge,   // holds more than the caller's limit
};

// The whole content of the regular file at path, if it holds at most
// maxSize bytes. Never blocks: a FIFO or a device is refused unread, and a
// file that grows while it is read is refused once it passes the limit.
ReadResult readWholeFile(const std::string& path, std::string& content, std::size_t maxSize);

// Where a save of path may put its new file, or nothing when path is a
// device, FIFO, socket or folder, which a save must never replace. A
// symbolic link is followed only where every link of the chain belongs to
// this user or to root and the chain ends at a regular file or at nothing
// (the rule of the kernel's fs.protected_symlinks, whatever that setting
// is); any other link is itself the target, so replacing it keeps another
// user's planted link from steering the save into a file of its choice.
std::optional<std::string> saveTarget(const std::string& path);

// True when a regular file exists at path and the store must leave it alone: no
// write permission, an immutable file or a read-only mount. Root may write
// almost anything, so for root a mode without any write bit also counts.
bool isReadOnlyFile(const std::string& path);

// The folder part of an absolute path.
std::string parentDirectory(const std::string& path);

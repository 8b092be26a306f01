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
                // dangling one counts as no file); so does a folder on
                // the way that does not exist or is no folder
    Unreadable, // cannot be opened, is no regular file, a link on the way
                // that the rule does not follow, or any other error of the
                // lookup or the read: only "no such file" is a missing file,
                // so a failing disk is never taken for a first start
    TooLarge,   // holds more than the caller's limit
    LeftAlone,  // another user's, which this user must leave alone (below)
};

// Whether a read or save minds whose file stands at the name. The settings
// file does: another user's file there is the user's settings when the
// user may replace it (their own folder, or any folder without the sticky
// bit, where the save's rename replaces the name and never writes that
// file), and is left alone where they may not: in a sticky folder that is
// not theirs. Another user's FIFO, socket, device or folder is left alone
// wherever it is, as a save could never replace it. Root's saves keep the
// owner, so for root nothing is left alone. Palette files are taken from
// anyone.
enum class OthersFiles { Taken, LeftAloneWhereProtected };

// The whole content of the regular file at path, if it holds at most
// maxSize bytes. Never blocks: a FIFO or a device is refused unread, and a
// file that grows while it is read is refused once it passes the limit.
// Type and owner are checked on the descriptor that is then read, so
// nothing swapped in after a check is ever read.
ReadResult readWholeFile(const std::string& path, std::string& content, std::size_t maxSize,
                         OthersFiles others = OthersFiles::Taken);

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
// also counts. Under OthersFiles::LeftAloneWhereProtected another user's
// file is never read-only: the save's rename replaces the name and never
// writes their file, which is not this user's to mark read-only.
bool isReadOnlyFile(const FileLocation& location, OthersFiles others = OthersFiles::Taken);

// True when a save of path must leave what stands there alone under
// OthersFiles::LeftAloneWhereProtected: at the name itself (a link not
// followed included) or at the end of the links a save follows.
bool isOthersFileToLeave(const std::string& path);

// Makes the folder at the absolute path and the missing folders above it,
// each with mode 0700, as a folder of the user's own configuration is
// made. True when the folder is there afterwards.
bool makeFolders(const std::string& path);

// The folder part of an absolute path.
std::string parentDirectory(const std::string& path);

// SPDX-License-Identifier: MIT
// The file-system questions the store asks before it reads or writes.
#pragma once

#include <string>

// True when something other than a directory exists at path; symbolic
// links are followed, so a dangling one counts as no file.
bool fileExists(const std::string& path);

// The whole content of the regular file at path. False when it cannot be
// opened, is not a regular file (a FIFO would block) or a read fails.
bool readWholeFile(const std::string& path, std::string& content);

// The path with symbolic links followed to the file they finally name,
// which need not exist yet. Replacing that path keeps the links as links.
std::string followSymlinks(const std::string& path);

// True when a file exists at path and the store must leave it alone: no
// write permission, an immutable file or a read-only mount. Root may write
// almost anything, so for root a mode without any write bit also counts.
bool isReadOnlyFile(const std::string& path);

// The folder part of an absolute path.
std::string parentDirectory(const std::string& path);

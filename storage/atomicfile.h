// SPDX-License-Identifier: MIT
// Replacing a file so that it holds either its old or its new content
// whatever happens meanwhile: a full disk, a crash, a kill.
#pragma once

#include "storage/fileaccess.h"

#include <string_view>

// Writes content to a new file in target's folder, flushes it to disk and
// renames it over target's name, all through the open folder. The old file's permission bits are
// kept, and for root its owner and group too. False on any failure; the old file is then exactly as
// it was and the new file is removed. Only a killed process leaves one behind, under a hidden name;
// the next save of that name removes it. A symbolic link at target is itself replaced (see
// saveTarget); a device, FIFO, socket or folder there is never replaced and makes the save fail.
bool replaceFileAtomically(const FileLocation& target, std::string_view content);

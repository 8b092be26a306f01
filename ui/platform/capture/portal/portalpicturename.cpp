// SPDX-License-Identifier: MIT
#include "capture/portal/portalpicturename_p.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// Decides from folder and name together whether a file is a portal's picture. folderRoles matches
// the open folder's device and inode against the configured paths, and isPortalPictureName then
// accepts each naming pattern only under its own roles. One folder may hold several roles at once,
// as when home and pictures are the same.
bool sameFolder(const struct stat& open, const std::string& path)
{
    struct stat other {};
    return !path.empty() && ::stat(path.c_str(), &other) == 0 && S_ISDIR(other.st_mode) &&
           other.st_dev == open.st_dev && other.st_ino == open.st_ino;
}

bool allDigits(std::string_view text)
{
    // all_of holds for an empty range, so without the first test "Screenshot-.png" would reach
    // front() on an empty number.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "Screenshot.png" or "Screenshot-N.png", N counting from 1.
bool isGnomeName(std::string_view name)
{
    if (name == "Screenshot.png")
        return true;
    if (!startsWith(name, "Screenshot-") || !endsWith(name, ".png"))
        return false;
    // Drops the 11 characters of "Screenshot-" and the 4 of ".png": "Screenshot-12.png" has 17,
    // which leaves the 2 of "12".
    const std::string_view number = name.substr(11, name.size() - 11 - 4);
    return allDigits(number) && number.front() != '0';
}

// "Screenshot_YYYYMMDD_hhmmss.png".
bool isKdeName(std::string_view name)
{
    // 11 + 8 + 1 + 6 + 4 = 30; testing the length first keeps the fixed positions in range.
    return name.size() == 30 && startsWith(name, "Screenshot_") && endsWith(name, ".png") &&
           allDigits(name.substr(11, 8)) && name[19] == '_' && allDigits(name.substr(20, 6));
}

} // namespace

FolderRoles folderRoles(int folder, const PortalFolders& folders)
{
    struct stat open {};
    // With no roles no name matches, so the file stays.
    if (::fstat(folder, &open) != 0 || !S_ISDIR(open.st_mode))
        return {};
    return {sameFolder(open, folders.home), sameFolder(open, folders.pictures),
            sameFolder(open, folders.systemTemp)};
}

bool isPortalPictureName(std::string_view name, FolderRoles roles)
{
    return ((roles.home || roles.pictures) && isGnomeName(name)) ||
           (roles.pictures && isKdeName(name)) || (roles.systemTemp && name == "out.png");
}

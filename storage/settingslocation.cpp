// SPDX-License-Identifier: MIT
#include "storage/settingslocation.h"

#include "storage/settingskeys.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Builds the settings paths purely as text from two environment values, falling back on the user
// database for the home folder; nothing here checks that a folder exists or creates one.
constexpr const char* kFolderName = "huelark";

bool isAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

std::string homeFolder(const char* home)
{
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    // getpwuid returns static storage that a later call may overwrite, so the folder is copied
    // into the returned string.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir) {
        return entry->pw_dir;
    }
    // No home at all: the paths stay relative to the current folder, and
    // every message still names the file as it was tried.
    return ".";
}

// Trailing slashes are dropped, but a lone "/" stays: "/home/u//" with ".config" gives
// "/home/u/.config", and "/" gives "/.config".
std::string inside(std::string folder, const std::string& name)
{
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder == "/" ? folder + name : folder + "/" + name;
}

} // namespace

SettingsLocation SettingsLocationFor(const char* configHome, const char* home)
{
    const std::string homePath = homeFolder(home);
    const std::string config = isAbsolute(configHome) ? configHome : inside(homePath, ".config");
    SettingsLocation location;
    location.folder = inside(config, kFolderName);
    location.file = inside(location.folder, kSettingsFileName);
    // Built on the home folder, so an absolute XDG_CONFIG_HOME does not move it.
    location.earlierFile = inside(homePath, kSettingsFileName);
    return location;
}

SettingsLocation CurrentSettingsLocation()
{
    return SettingsLocationFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// SPDX-License-Identifier: MIT
// Where the settings file lives: one per user, in the user's own
// configuration folder, whatever folder the program is started in, so
// that the palette follows the user and no project folder collects copies.
#pragma once

#include <string>

struct SettingsLocation {
    // $XDG_CONFIG_HOME/huelark, or ~/.config/huelark when that variable is
    // unset, empty or not absolute (as the XDG base directory rules say).
    std::string folder;
    // folder/huelark.cfg: the file start-up reads and the close writes.
    std::string file;
    // ~/huelark.cfg, where earlier releases kept the file when started
    // from the desktop menu (which started them in the home folder). It is
    // read while the new file does not exist yet, and never written.
    std::string earlierFile;
};

// The location for these values of XDG_CONFIG_HOME and HOME (either may be
// null); without a home folder, the one the user database gives.
SettingsLocation SettingsLocationFor(const char* configHome, const char* home);

// The location for this process's environment.
SettingsLocation CurrentSettingsLocation();

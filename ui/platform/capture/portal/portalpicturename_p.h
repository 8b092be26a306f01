// SPDX-License-Identifier: MIT
// Which file is a portal's own picture, to be removed once read. The
// request's answer may name any file of the user's; its time of birth
// alone would let a portal have a file of the user's removed that was made
// meanwhile. So a file goes only where the portals put their pictures,
// under the names they give them:
//  - GNOME Shell: "Screenshot.png", then "Screenshot-1.png", "-2" and so
//    on past those that exist, in the pictures folder or, without one, in
//    the home folder;
//  - KDE's portal: "Screenshot_" with the date and time
//    ("Screenshot_20240131_235959.png") in the pictures folder;
//  - the wlroots portal: "out.png" in /tmp, always the same file.
// Every other file the portal names is read, and left where it is.
#pragma once

#include <string>
#include <string_view>

// The folders where portals write, as this user has them.
struct PortalFolders {
    std::string home;
    std::string pictures;
    std::string systemTemp = "/tmp";
};

// What a folder is, by its identity on disk (a link to it, or another
// spelling of its path, is the same folder).
struct FolderRoles {
    bool home = false;
    bool pictures = false;
    bool systemTemp = false;
};

// The roles of the open folder `folder` among `folders`.
FolderRoles folderRoles(int folder, const PortalFolders& folders);

// Whether `name` is what a portal names its picture in a folder of those
// roles.
bool isPortalPictureName(std::string_view name, FolderRoles roles);

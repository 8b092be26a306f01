// SPDX-License-Identifier: MIT
// The program's fixed addresses and credits, kept in one place.
#pragma once

// The project's web page, where users get support and news (Help > Visit Website).
inline constexpr const char* kProjectWebPage = "https://huelark.github.io/";
// The program's homepage, shown and opened by the About window's link.
inline constexpr const char* kHomePage = "https://github.com/huelark/huelark";
// The folder below kHomePage that holds the program's own icon set, from
// which the menu and button pictures come.
inline constexpr const char* kIconSetFolder = "/tree/main/resources";
// The author, as the About window names them.
inline constexpr const char* kAuthorName = "The Huelark team";
// The address users write to.
inline constexpr const char* kContactAddress = "huelark@users.noreply.github.com";

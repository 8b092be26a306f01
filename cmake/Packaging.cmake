# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in a configured build folder makes
# huelark_<version>_<arch>.deb from what Install.cmake installs. Its
# dependencies are worked out by dpkg-shlibdeps from the libraries the built
# program links, so they follow whatever Qt and expat the build machine has.
set(CPACK_PACKAGE_NAME huelark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Huelark developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# One line each, as the package's control data shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Huelark is a small color picker with one window and one current color,"
  "edited with red, green and blue sliders, a web color field (#RRGGBB), a"
  "decimal field or the system color dialog. It takes the color of any pixel"
  "on the screen under an eyedropper, keeps ten named colors in a palette,"
  "copies colors to the clipboard as #RRGGBB, (R, G, B) or $BBGGRR text"
  "(blue first), and exports and imports palettes.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/huelark/huelark")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "The Huelark developers <huelark@users.noreply.github.com>")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Qt looks a theme icon up through the theme's index.theme, which the hicolor
# package provides; without it the window keeps the built-in icon. On a
# Wayland desktop the sniff takes the screen through the desktop portal, and
# a native Wayland window needs Qt's Wayland platform plugin; on X11 the
# program works without either.
# Help > Visit Website and the About window's link go through Qt to
# xdg-open wherever no desktop portal opens them; without it they do nothing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "hicolor-icon-theme, xdg-desktop-portal, qt6-wayland, xdg-utils")
# The keyboard shortcut that the manual page and --help give pipes the
# colour to wl-copy (Wayland) or xclip (X11).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wl-clipboard | xclip")
# Debian's own extras (compressed manual page, copyright, changelog) are
# added to the staged tree only, so `cmake --install` stays plain.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianPackageFiles.cmake)
# The archive's own member modes, as dpkg-deb writes them, whatever the umask.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianArchiveModes.cmake)
set(CPACK_HUELARK_RELEASE_DATE ${HUELARK_RELEASE_DATE})
set(CPACK_HUELARK_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)

# SPDX-License-Identifier: MIT
# Where `cmake --install` puts the program and its desktop files, following the
# freedesktop layout: the desktop entry and the AppStream metainfo carry the
# application id, the icons go into the hicolor theme, the manual page into
# section 1 and the licence beside the documentation.
include(GNUInstallDirs)

set(HUELARK_APP_ID io.github.huelark.Huelark)

install(TARGETS huelark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${HUELARK_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# KWin's screenshot service serves the program at the path that this hidden
# entry names, so the path is filled in at install time from the prefix
# being installed to: the one given to `cmake --install`, or the package's
# (CPack stages the tree under DESTDIR with the prefix /usr).
set(kwin_entry ${PROJECT_BINARY_DIR}/packaging/${HUELARK_APP_ID}.kwin.desktop)
install(CODE "
  set(HUELARK_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/huelark\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/${HUELARK_APP_ID}.kwin.desktop.in\"
    \"${kwin_entry}\" @ONLY)
")
install(FILES ${kwin_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${HUELARK_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 16 32 48 128)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/png/hicolor/${size}x${size}/${HUELARK_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/svg/${HUELARK_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The metainfo's newest release (listed first) dates the manual page and the
# package's changelog, so the date is kept in one place.
file(READ ${PROJECT_SOURCE_DIR}/packaging/${HUELARK_APP_ID}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]+)\" date=\"([0-9]+-[0-9]+-[0-9]+)\"")
  message(FATAL_ERROR "${HUELARK_APP_ID}.metainfo.xml lists no release with a date")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(WARNING "the metainfo's newest release is ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(HUELARK_RELEASE_DATE ${CMAKE_MATCH_2})

configure_file(${PROJECT_SOURCE_DIR}/packaging/huelark.1.in
  ${PROJECT_BINARY_DIR}/packaging/huelark.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/huelark.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

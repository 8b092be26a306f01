# SPDX-License-Identifier: MIT
# Run by CPack on the staged tree just before it makes the Debian package:
# the files Debian's policy asks of every package and that a plain
# `cmake --install` has no use for. The manual page is compressed, the licence
# moves into /usr/share/doc/huelark/copyright, and a changelog names the
# release. gzip -n leaves out time stamps, and CPack dates every file of the
# package with SOURCE_DATE_EPOCH, which defaults here to the commit's time
# (from git, or in a source tarball from the file git archive fills in): two
# builds of one commit give the same package, byte for byte, wherever they are
# built and whether or not from a git checkout.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
execute_process(
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/source-date-epoch.sh ${CPACK_HUELARK_SOURCE_DIR}
  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot work out SOURCE_DATE_EPOCH")
endif()
if(epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
else()
  message(WARNING "neither git nor the source tarball gives the commit's time and "
    "SOURCE_DATE_EPOCH is not set: the package is dated now and is not reproducible")
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

function(gzip_in_place file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

gzip_in_place("${root}/share/man/man1/huelark.1")

file(READ "${CPACK_RESOURCE_FILE_LICENSE}" licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
set(holder "${CMAKE_MATCH_1}")
# In the copyright format a licence text is indented, and an empty line is " .".
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REPLACE "\n" "\n " licence " ${licence}")
string(REPLACE "\n \n" "\n .\n" licence "${licence}")
string(REPLACE "\n \n" "\n .\n" licence "${licence}")
file(WRITE "${doc}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Huelark\n"
  "Source: ${CPACK_PACKAGE_HOMEPAGE_URL}\n\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  "${licence}\n")
file(REMOVE "${doc}/LICENSE")

execute_process(COMMAND date -u -R -d "${CPACK_HUELARK_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the release date '${CPACK_HUELARK_RELEASE_DATE}'")
endif()
file(WRITE "${doc}/changelog"
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) stable; urgency=medium\n\n"
  "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
  " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${stamp}\n")
gzip_in_place("${doc}/changelog")

# The staged tree has the modes the builder's umask gave the folders CMake
# made and the files written above (0700 and 0600 under umask 077, 0775
# under 002), and the package takes them as they are. A package's modes are
# Debian's, as dh_fixperms sets them: folders 0755, programs 0755, every
# other file 0644, whoever built it.
file(CHMOD_RECURSE "${CPACK_TEMPORARY_DIRECTORY}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
file(GLOB programs "${root}/bin/*")
file(CHMOD ${programs}
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

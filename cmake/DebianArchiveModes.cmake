# SPDX-License-Identifier: MIT
# Run by CPack after it has made the Debian package. A .deb is an ar archive
# of three members (debian-binary, control.tar.gz, data.tar.gz), and ar
# records each member's file mode; CPack writes the members from files it
# made under the builder's umask, so under umask 077 they read 0600 and the
# package differs from one built under 022. dpkg-deb writes 0644 whatever
# the umask, and so does this: each member header's mode field (8 bytes at
# offset 40 of its 60) is set to 100644 in place.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(READ "${deb}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${deb} is not an ar archive")
  endif()
  file(SIZE "${deb}" total)
  set(offset 8)
  while(offset LESS total)
    file(READ "${deb}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no member size at byte ${offset}")
    endif()
    math(EXPR at "${offset} + 40")
    execute_process(
      COMMAND sh -c "printf '100644  ' | dd of=\"$1\" bs=1 seek=\"$2\" conv=notrunc status=none"
        sh "${deb}" ${at}
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot set the member modes of ${deb}")
    endif()
    # Members start on even offsets.
    math(EXPR offset "${offset} + 60 + ${size} + (${size} % 2)")
  endwhile()
endforeach()

# SPDX-License-Identifier: MIT
# Debian's hardening flags for release builds: stack protector, FORTIFY,
# read-only relocations with immediate binding, and a position-independent
# program. They come from dpkg-buildflags where it is present, so a packager's
# DEB_BUILD_MAINT_OPTIONS and DEB_*FLAGS_APPEND settings still apply; elsewhere
# the same flags are set by hand.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

find_program(HUELARK_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(HUELARK_DPKG_BUILDFLAGS)
if(HUELARK_DPKG_BUILDFLAGS)
  # Immediate binding is not among Debian 12's defaults; +all asks for it.
  set(options "hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}")
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${options}"
        ${HUELARK_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    # It maps the folder it runs in, which is neither the source nor the
    # build folder; the maps below take its place.
    string(REGEX REPLACE "-ffile-prefix-map=[^ ]*" "" flags "${flags}")
    set(hardening_${kind} "${flags}")
  endforeach()
else()
  set(hardening_CPPFLAGS "-D_FORTIFY_SOURCE=2")
  set(hardening_CFLAGS "-fstack-protector-strong -Wformat -Werror=format-security")
  set(hardening_CXXFLAGS "${hardening_CFLAGS}")
  set(hardening_LDFLAGS "-Wl,-z,relro -Wl,-z,now")
endif()

# Newer dpkg-buildflags and hardening-check also ask for stack clash
# protection and control-flow protection; Debian 12's dpkg-buildflags does not
# give them yet, so they are added where the compiler knows them.
include(CheckCCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection -mbranch-protection=standard)
  string(MAKE_C_IDENTIFIER "HUELARK_HAS${flag}" known)
  check_c_compiler_flag(${flag} ${known})
  if(${known} AND NOT hardening_CFLAGS MATCHES "(^| )${flag}")
    string(APPEND hardening_CFLAGS " ${flag}")
    string(APPEND hardening_CXXFLAGS " ${flag}")
  endif()
endforeach()

# Folder names must not reach the program, or two builds of one commit in
# different folders would differ. The build folder is named last because GCC
# tries the last map first, and the build folder may lie inside the source.
set(prefix_maps
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
string(APPEND CMAKE_C_FLAGS " ${hardening_CPPFLAGS} ${hardening_CFLAGS} ${prefix_maps}")
string(APPEND CMAKE_CXX_FLAGS " ${hardening_CPPFLAGS} ${hardening_CXXFLAGS} ${prefix_maps}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${hardening_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${hardening_LDFLAGS}")

# SPDX-License-Identifier: MIT
# Each library is a room: its headers are included by the room's name
# ("platform/services.h"), and only by a target that links the room.
#
# huelark_room(<target> <room>) puts on the target's public include path a
# folder of the build tree that holds nothing but a link named <room> to the
# room's sources. A room therefore sees another room's headers only through
# the rooms it links, and the links run one way: a lower room that names a
# higher room's header does not compile.
#
# The room's own folder is on its private path as well, for Qt's moc: the
# code it makes then includes a header by its bare name (CMake's
# AUTOMOC_PATH_PREFIX) instead of by its path relative to the build folder,
# which would reach the debug information and differ with the build folder.
function(huelark_room target room)
  set(root ${PROJECT_BINARY_DIR}/rooms/${room})
  file(MAKE_DIRECTORY ${root})
  file(REMOVE ${root}/${room})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${room} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

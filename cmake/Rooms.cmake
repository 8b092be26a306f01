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
# huelark_room(<target> <room> PRIVATE <header>...) keeps the headers named
# off that path, and so does a header anywhere in the room whose name ends
# in _p.h (a back end's, in a folder of its own): the folder then holds a
# link for each of the room's other headers instead of one to the whole
# room, and the room's own files include a private header by its path in
# the room ("frmmainfit.h", "x11/x11connection_p.h"). The room's own tests
# and benchmarks reach its private headers through <target>_private, by
# the room's name ("platform/x11/x11connection_p.h").
#
# The room's own folder is on its private path as well, for Qt's moc: the
# code it makes then includes a header by its bare name (CMake's
# AUTOMOC_PATH_PREFIX) instead of by its path relative to the build folder,
# which would reach the debug information and differ with the build folder.
function(huelark_room target room)
  cmake_parse_arguments(PARSE_ARGV 2 ROOM "" "" PRIVATE)
  set(root ${PROJECT_BINARY_DIR}/rooms/${room})
  file(MAKE_DIRECTORY ${root})
  file(REMOVE_RECURSE ${root}/${room})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(private IN LISTS ROOM_PRIVATE)
    if(NOT private IN_LIST headers)
      message(FATAL_ERROR "${room}: no private header ${private}")
    endif()
  endforeach()
  set(backends ${headers})
  list(FILTER backends INCLUDE REGEX "_p\\.h$")
  list(APPEND ROOM_PRIVATE ${backends})
  if(ROOM_PRIVATE)
    file(MAKE_DIRECTORY ${root}/${room})
    list(REMOVE_ITEM headers ${ROOM_PRIVATE})
    foreach(header IN LISTS headers)
      get_filename_component(folder ${root}/${room}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${room}/${header} SYMBOLIC)
    endforeach()
    set(inside ${PROJECT_BINARY_DIR}/rooms-private/${room})
    file(MAKE_DIRECTORY ${inside})
    file(REMOVE_RECURSE ${inside}/${room})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${inside}/${room} SYMBOLIC)
    add_library(${target}_private INTERFACE)
    target_include_directories(${target}_private INTERFACE ${inside})
    target_link_libraries(${target}_private INTERFACE ${target})
  else()
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${room} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

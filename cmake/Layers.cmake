# The layers as the compiler sees them. A target is never given the repository root: each
# layer's headers are reached through a folder of its own, <build>/layers/<name>/, which holds
# one link, <name> -> the layer's source folder. A layer's target exports its folder, so what
# links it sees it and the layers below; `#include "game/..."` in the engine finds no file.
# The engine's device backends are kept out of its folder the same way: only what links a
# backend sees `engine/backend/`. tests/layers checks that, and scans the includes as a
# second net.

# Makes `link` a symbolic link to `target`, replacing a link to anything else (a build folder
# that was moved or made by another checkout points at the wrong sources).
function(grove_layer_link link target)
  set(current "")
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
  elseif(EXISTS ${link})
    message(FATAL_ERROR "layers: ${link} should be a link to ${target}; remove it and configure again")
  endif()
  if(NOT current STREQUAL target)
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${target} ${link} SYMBOLIC)
  endif()
endfunction()

# Subfolders of a layer that are left out of its include folder: they have one of their own.
set(GROVE_LAYER_APART_engine backend)

# Sets `out` to the include folder of the source folder `name`: a top-level folder, or a
# folder kept apart (engine/backend).
function(grove_layer_root name out)
  set(apart ${GROVE_LAYER_APART_${name}})
  string(REPLACE "/" "-" root_name ${name})
  set(root ${CMAKE_BINARY_DIR}/layers/${root_name})
  set(source ${PROJECT_SOURCE_DIR}/${name})
  if(NOT IS_DIRECTORY ${source})
    message(FATAL_ERROR "layers: no source folder ${source}")
  endif()
  if(NOT apart)
    grove_layer_link(${root}/${name} ${source})
    set(${out} ${root} PARENT_SCOPE)
    return()
  endif()
  # A real folder with a link per subfolder that is not kept apart.
  set(folder ${root}/${name})
  if(IS_SYMLINK ${folder})
    file(REMOVE ${folder})
  endif()
  file(MAKE_DIRECTORY ${folder})
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${source} ${source}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${source}/${entry} AND NOT entry IN_LIST apart)
      grove_layer_link(${folder}/${entry} ${source}/${entry})
    endif()
  endforeach()
  # Links left from a folder that is gone or now kept apart.
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${folder} ${folder}/*)
  foreach(entry IN LISTS present)
    if(IS_SYMLINK ${folder}/${entry} AND
       (NOT IS_DIRECTORY ${source}/${entry} OR entry IN_LIST apart))
      file(REMOVE ${folder}/${entry})
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

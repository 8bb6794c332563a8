# The layers as the compiler sees them. A target is never given the repository root: each
# layer's headers are reached through a folder of its own, <build>/layers/<name>/, which holds
# one link, <name> -> the layer's source folder. A layer's target exports its folder, so what
# links it sees it and the layers below; `#include "game/..."` in the engine finds no file.
# tests/layers checks that, and scans the includes as a second net.

# Sets `out` to the include folder of the top-level source folder `name`.
function(grove_layer_root name out)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  set(link ${root}/${name})
  set(source ${PROJECT_SOURCE_DIR}/${name})
  if(NOT IS_DIRECTORY ${source})
    message(FATAL_ERROR "layers: no source folder ${source}")
  endif()
  set(current "")
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
  elseif(EXISTS ${link})
    message(FATAL_ERROR "layers: ${link} should be a link to ${source}; remove it and configure again")
  endif()
  # A build folder that was moved or made by another checkout points at the wrong sources.
  if(NOT current STREQUAL source)
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# The browser build (Emscripten). Its sysroot does not see /usr/include, so the header-only
# packages the build uses get a folder of their own, linked from the system's copies, and
# stand-in CMake and pkg-config packages point at the sysroot's own GL, AL and GLFW.
set(GROVE_WEB_DEPS ${CMAKE_BINARY_DIR}/web-deps/include)
file(MAKE_DIRECTORY ${GROVE_WEB_DEPS})
foreach(dir nlohmann glm stb fmt)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "web: /usr/include/${dir} is missing (run `make bootstrap`)")
  endif()
  if(NOT EXISTS ${GROVE_WEB_DEPS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${GROVE_WEB_DEPS}/${dir} SYMBOLIC)
  endif()
endforeach()

list(PREPEND CMAKE_PREFIX_PATH ${CMAKE_CURRENT_LIST_DIR})
list(PREPEND CMAKE_FIND_ROOT_PATH ${CMAKE_CURRENT_LIST_DIR})
set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_CURRENT_LIST_DIR}/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(STB_INCLUDE_DIR ${GROVE_WEB_DEPS} CACHE PATH "stb headers" FORCE)
# fmt is included by one file only, header-only; natively it comes from /usr/include.
include_directories(SYSTEM ${GROVE_WEB_DEPS})

# Its compiler has only the experimental coroutine header (aliased in engine/routines) and
# says so at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Without exceptions every error path would end the program.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

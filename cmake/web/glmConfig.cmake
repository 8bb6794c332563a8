# Stand-in for the browser build: the headers linked into GROVE_WEB_DEPS.
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  target_include_directories(glm::glm SYSTEM INTERFACE ${GROVE_WEB_DEPS})
endif()

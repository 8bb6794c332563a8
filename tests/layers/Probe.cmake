# Run by ctest (tests/layers): `HEADER` must build with the include folders of the target it
# belongs to (OWNER_INCLUDES) and be unknown to the include folders of a target that must not
# see it (LOWER_INCLUDES): a lower layer's, or the engine core's for a device backend. Folder
# lists are separated by '|'.
cmake_minimum_required(VERSION 3.21)
foreach(var COMPILER STD HEADER LOWER OWNER LOWER_INCLUDES OWNER_INCLUDES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "Probe.cmake: ${var} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK})
set(probe ${WORK}/probe.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")

function(compile includes result_var output_var)
  string(REPLACE "|" ";" dirs "${includes}")
  list(TRANSFORM dirs PREPEND -I)
  execute_process(COMMAND ${COMPILER} ${STD} -fsyntax-only ${dirs} ${probe}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

compile("${OWNER_INCLUDES}" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} does not build for its own target ${OWNER}, so this "
                      "check proves nothing:\n${output}")
endif()

compile("${LOWER_INCLUDES}" result output)
# GCC and clang word a missing include differently.
string(FIND "${output}" "${HEADER}: No such file or directory" gcc_missing)
string(FIND "${output}" "'${HEADER}' file not found" clang_missing)
if(result EQUAL 0 OR (gcc_missing EQUAL -1 AND clang_missing EQUAL -1))
  message(FATAL_ERROR "${LOWER} can include ${HEADER}, which it must not see "
                      "(exit ${result}):\n${output}")
endif()
message(STATUS "${LOWER} cannot include ${HEADER}; ${OWNER} can")

# SPDX-License-Identifier: MIT
# Runs PROGRAM --calc - on INPUT twice, the field method's loops on the processor's widest
# vectors and then on the baseline's (LAYERWIND_VECTORS=baseline), and fails unless the two
# write the same bytes.
foreach(way widest baseline)
  if(way STREQUAL "baseline")
    set(command ${CMAKE_COMMAND} -E env LAYERWIND_VECTORS=baseline ${PROGRAM})
  else()
    set(command ${PROGRAM})
  endif()
  execute_process(COMMAND ${command} --calc - INPUT_FILE ${INPUT}
    OUTPUT_VARIABLE ${way} ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "--calc - on the ${way} vectors ended with ${status}: ${errors}")
  endif()
endforeach()
if(NOT widest STREQUAL baseline)
  message(FATAL_ERROR "the widest vectors and the baseline's give different figures")
endif()
string(LENGTH "${widest}" bytes)
message(STATUS "the same ${bytes} bytes either way")

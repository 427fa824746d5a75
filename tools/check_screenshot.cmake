# SPDX-License-Identifier: MIT
# Draws one of the README's pictures afresh and fails when it differs from the committed one.
# cmake "-DDRAW=<program;arguments...>" -DCOMMITTED=<svg> -DFRESH=<svg> -P check_screenshot.cmake
# runs the program with its arguments and then FRESH, the file it draws the picture in.
execute_process(COMMAND ${DRAW} ${FRESH} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${DRAW} ${FRESH} failed with status ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${FRESH}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR
    "${COMMITTED} no longer shows what the program draws (see ${FRESH}).\n"
    "Run `make screenshot` to redraw it, look at it, and commit it.")
endif()

# Draws the results-screen picture afresh and fails when it differs from the committed one.
# cmake -DSCREENSHOT_TOOL=<program> -DCOMMITTED=<svg> -DFRESH=<svg> -P check_screenshot.cmake
execute_process(COMMAND ${SCREENSHOT_TOOL} ${FRESH} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCREENSHOT_TOOL} failed with status ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${FRESH}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR
    "${COMMITTED} no longer shows what the program draws (see ${FRESH}).\n"
    "Run `make screenshot` to redraw it, look at it, and commit it.")
endif()

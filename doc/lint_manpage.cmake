# SPDX-License-Identifier: MIT
# Fails when the manual page draws any complaint from mandoc (style level included) or
# from groff with all its warnings on, as `man` would format it.
# cmake -DMANDOC=<program> -DGROFF=<program or empty> -DPAGE=<file> -P lint_manpage.cmake
execute_process(COMMAND ${MANDOC} -T lint -W style ${PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "mandoc finds fault with ${PAGE}:\n${out}${err}")
endif()
if(GROFF)
  execute_process(COMMAND ${GROFF} -ww -man -z ${PAGE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "groff finds fault with ${PAGE}:\n${out}${err}")
  endif()
endif()

# SPDX-License-Identifier: MIT
# Runs the installed-style program with ARGS (a ;-list), INPUT as standard input when given,
# and fails unless the exit status, standard output and standard error are as expected.
# cmake -DPROGRAM=... -DARGS=... [-DINPUT=file] -DSTATUS=n -DOUTPUT=file -DERROR=text -P ...
set(input_option)
if(INPUT)
  set(input_option INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${PROGRAM} ${ARGS} ${input_option}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${OUTPUT} expected_out)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}; standard error:\n${err}")
endif()
if(NOT out STREQUAL expected_out)
  message(FATAL_ERROR "standard output differs from ${OUTPUT}:\n${out}")
endif()
if(NOT err STREQUAL ERROR)
  message(FATAL_ERROR "standard error is:\n${err}\nexpected:\n${ERROR}")
endif()

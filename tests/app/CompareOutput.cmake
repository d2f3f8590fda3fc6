# SPDX-License-Identifier: GPL-3.0-or-later
# Runs PROGRAM with ARGS and fails unless what it prints on standard output
# is EXPECTED's text, byte for byte, and it ends with status 0. The path it
# was started by is written as "trevalo1".
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND "${PROGRAM}" ${args} OUTPUT_VARIABLE out RESULT_VARIABLE status)
cmake_path(GET PROGRAM FILENAME name)
string(REPLACE "${PROGRAM}" "${name}" out "${out}")
file(READ "${EXPECTED}" expected)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${ARGS} ended with ${status}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} ${ARGS} printed:\n${out}\ninstead of:\n${expected}")
endif()

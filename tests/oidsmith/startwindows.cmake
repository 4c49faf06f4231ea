# Starts a copy of the program (PROGRAM) without arguments in the fresh folder
# WORK: with no windows program beside it, it fails with the reason; with one,
# that program takes over the process (its output and exit code are the
# program's) and gets no arguments added.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${PROGRAM}" DESTINATION "${WORK}")
get_filename_component(_name "${PROGRAM}" NAME)
set(_program "${WORK}/${_name}")

execute_process(COMMAND "${_program}" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out
                ERROR_VARIABLE _err)
set(_expected "The windows cannot be opened: ${WORK}/oidsmith-windows: No such file or directory\n")
if(NOT _rc EQUAL 1 OR NOT _err STREQUAL _expected OR NOT _out STREQUAL "")
  message(FATAL_ERROR "without windows: exit ${_rc}, stdout '${_out}', stderr '${_err}'")
endif()

file(WRITE "${WORK}/oidsmith-windows" "#!/bin/sh\necho \"windows with $# arguments\"\nexit 3\n")
file(CHMOD "${WORK}/oidsmith-windows" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND "${_program}" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out
                ERROR_VARIABLE _err)
if(NOT _rc EQUAL 3 OR NOT _out STREQUAL "windows with 0 arguments\n" OR NOT _err STREQUAL "")
  message(FATAL_ERROR "with windows: exit ${_rc}, stdout '${_out}', stderr '${_err}'")
endif()
file(REMOVE_RECURSE "${WORK}")

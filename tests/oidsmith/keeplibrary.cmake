# An import run whose every module fails leaves the library named by -o as
# it was (content and permissions) and says so; the exit code stays 1. A run
# that imports entries then replaces it, keeping its permissions.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(_library "${WORK}/kept.oidlib")
file(WRITE "${_library}" "<?xml the old library\n")
file(CHMOD "${_library}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)

execute_process(COMMAND "${PROGRAM}" -o "${_library}" "${WORK}/NO-SUCH-MIB.mib"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
file(READ "${_library}" _after)
if(NOT _rc EQUAL 1 OR NOT _after STREQUAL "<?xml the old library\n"
   OR NOT _out MATCHES "No entries imported: ${_library} left as it was")
  message(FATAL_ERROR "failed run: exit ${_rc}, library '${_after}', stdout '${_out}', stderr '${_err}'")
endif()
file(GLOB _left "${WORK}/*")
if(NOT _left STREQUAL "${_library}")
  message(FATAL_ERROR "files left beside the library: ${_left}")
endif()

execute_process(COMMAND "${PROGRAM}" -o "${_library}" "${MODULE}"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
file(READ "${_library}" _after)
execute_process(COMMAND stat -c %a "${_library}" OUTPUT_VARIABLE _mode
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _rc EQUAL 0 OR NOT _after MATCHES "<oidlist>" OR NOT _mode STREQUAL "640")
  message(FATAL_ERROR "good run: exit ${_rc}, mode ${_mode}, stdout '${_out}', stderr '${_err}'")
endif()
file(REMOVE_RECURSE "${WORK}")

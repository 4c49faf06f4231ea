# Fails when PROGRAM needs Qt Widgets: ldd must run, list Qt Core (so the
# program is linked against Qt at all) and list no Qt Widgets.
#   cmake -DPROGRAM=<file> -P nowidgets.cmake
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0 OR NOT _out MATCHES "libQt6Core")
  message(FATAL_ERROR "ldd ${PROGRAM} failed or lists no Qt Core:\n${_out}${_err}")
endif()
if(_out MATCHES "libQt6Widgets")
  message(FATAL_ERROR "${PROGRAM} needs Qt Widgets:\n${_out}")
endif()
message(STATUS "${PROGRAM} needs no Qt Widgets")

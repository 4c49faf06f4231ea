# Configures a fuzz build (clang) in BINARY and checks that the libraries the
# fuzz programs run through are compiled with the sanitizers and coverage,
# not only the library under test. Run by ctest with cmake -P.
foreach(_v SOURCE BINARY)
  if(NOT ${_v})
    message(FATAL_ERROR "${_v} not given")
  endif()
endforeach()
file(REMOVE_RECURSE ${BINARY})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DHALVEX_BUILD_FUZZ=ON
          -DHALVEX_BUILD_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "fuzz configuration failed: ${_err}")
endif()
file(READ ${BINARY}/compile_commands.json _commands)
string(JSON _count LENGTH ${_commands})
math(EXPR _last "${_count} - 1")
set(_bad)
set(_checked 0)
foreach(_i RANGE ${_last})
  string(JSON _file GET ${_commands} ${_i} file)
  string(JSON _command GET ${_commands} ${_i} command)
  # The floors the fuzz programs link, directly or through another library:
  # the alarm core reaches the user interface only through interfaces it is
  # handed, so core/ui and platform are not among them.
  foreach(_lib core/base core/db core/snmp core/alarm oidsmith)
    if(_file MATCHES "${SOURCE}/${_lib}/[^/]+\\.cpp$" AND NOT _file MATCHES "/main\\.cpp$")
      math(EXPR _checked "${_checked} + 1")
      if(NOT _command MATCHES "-fsanitize=fuzzer-no-link" OR NOT _command MATCHES "-fsanitize=address,undefined")
        list(APPEND _bad ${_file})
      endif()
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${BINARY})
if(_checked EQUAL 0)
  message(FATAL_ERROR "no library sources found in the compile commands")
endif()
if(_bad)
  string(REPLACE ";" "\n  " _bad "${_bad}")
  message(FATAL_ERROR "built without fuzzing instrumentation:\n  ${_bad}")
endif()
message(STATUS "${_checked} library sources instrumented")

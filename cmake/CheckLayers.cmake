# The lower floors never reach up into the console: no file under core/,
# platform/, panels/, notify/ or oidsmith/ includes a header of console/, and
# no module there links a console library.
#   cmake -DROOT=<source tree> -P CheckLayers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P CheckLayers.cmake")
endif()

# Adds "file: line" to _found for every line of the files matching the pattern.
function(find_lines files pattern)
  foreach(_file ${files})
    file(STRINGS ${_file} _lines REGEX "${pattern}")
    foreach(_line ${_lines})
      file(RELATIVE_PATH _rel ${ROOT} ${_file})
      string(STRIP "${_line}" _line)
      list(APPEND _found "${_rel}: ${_line}")
    endforeach()
  endforeach()
  set(_found "${_found}" PARENT_SCOPE)
endfunction()

set(_found "")
foreach(_floor core platform panels notify oidsmith)
  file(GLOB_RECURSE _sources LIST_DIRECTORIES false
       ${ROOT}/${_floor}/*.h ${ROOT}/${_floor}/*.hpp ${ROOT}/${_floor}/*.cpp ${ROOT}/${_floor}/*.c)
  find_lines("${_sources}" "^[ \t]*#[ \t]*include[ \t]*[<\"](\\.\\./)*console/")
  file(GLOB_RECURSE _lists LIST_DIRECTORIES false ${ROOT}/${_floor}/CMakeLists.txt)
  find_lines("${_lists}" "[ (]console(_[A-Za-z0-9]+)?([ )]|$)")
endforeach()

if(_found)
  list(JOIN _found "\n  " _text)
  message(FATAL_ERROR "lower floors reach into the console:\n  ${_text}")
endif()
message(STATUS "no lower floor reaches into the console")

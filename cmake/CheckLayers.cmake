# The floors of the tree and what each may use (docs/architecture.md explains
# them), checked at two levels: the headers of the tree a source file includes
# (and the folders a CMakeLists.txt puts on an include path, through which a
# header is named without its folder) and the libraries a CMakeLists.txt
# links. A folder uses its own files and the floors its row names, nothing
# else. A floor without widgets includes no Qt Widgets header and links no
# library that brings Qt Widgets, directly or through another library of the
# tree. Tests and benchmarks are held to their
# own rows (TEST_FLOORS) at the include level. A link written through a
# variable of the same file or a generator expression counts as the library it
# names; one the check cannot read is an offence of its own.
#   cmake -DROOT=<source tree> [-DWIDGET_HEADERS=<dir>[,<dir>...]] -P CheckLayers.cmake
# WIDGET_HEADERS are Qt's QtWidgets and QtPrintSupport include folders; the
# headers named there count as widget headers (without it only includes
# spelled <QtWidgets/...> or <QtPrintSupport/...> do). Every offence is
# listed with its file and, for links, its library; the script fails if
# there is one.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> [-DWIDGET_HEADERS=<dirs>] -P CheckLayers.cmake")
endif()

# folder | floors it may use | widgets. The first row whose folder holds a
# file's folder applies to it, so a folder stands before its parent;
# "panels/*" is each folder below panels/. A floor it may use is one folder,
# or with "/**" a folder and all below it; a folder always uses its own files.
set(FLOORS
  "core/base        |                                                | no"
  "platform/filedialog | core/base                                    | yes"
  "platform/fonts   |                                                | no"
  "platform         | core/base                                      | no"
  "core/db/initdb   | core/base core/db                              | no"
  "core/db          | core/base                                      | no"
  "core/snmp        | core/base                                      | no"
  "core/alarm       | core/base core/db core/snmp                    | no"
  "core/ui          | core/base core/db core/alarm platform          | yes"
  "core/devices     | core/base core/db core/snmp core/ui            | yes"
  "core/generic     | core/base core/db core/snmp                    | yes"
  "core/jobs        | core/base core/db core/snmp core/ui core/devices | yes"
  "core             | core/**                                        | yes"
  "panels/common    | core/** platform platform/filedialog           | yes"
  "panels/*         | core/** platform panels/common                 | yes"
  "panels           | core/** platform panels/**                     | yes"
  "notify/sms/forms | core/** platform notify/sms                    | yes"
  "notify/sms       | core/** platform                               | no"
  "notify/sheets    | core/** platform platform/filedialog           | yes"
  "notify/reports   | core/** platform notify/sheets                 | yes"
  "notify           | core/** platform notify/**                     | yes"
  "console          | core/** platform platform/filedialog platform/fonts panels/** notify/** console/** | yes"
  "oidsmith/reader  | oidsmith                                       | no"
  "oidsmith/ui      | oidsmith oidsmith/reader platform platform/filedialog platform/fonts | yes"
  "oidsmith/windows | oidsmith/ui                                    | yes"
  "oidsmith         |                                                | no")

# Tests and benchmarks, at the include level (their link lines are the
# product's libraries and the tests' support, not checked). A test folder
# mirrors the folder it tests: tests/<folder> uses that folder and those below
# it, the floors of its row, the test folders of those floors and
# tests/support (each row of FLOORS gives one such row, after these). tests/support, shared by the tests
# and the benchmarks, uses only the lowest floors. A benchmark uses every
# floor and tests/support, never a test folder. Folders in NOT_CHECKED are
# trees of their own (the layer check's fixture).
set(TEST_FLOORS
  "tests/support    | core/base core/db core/snmp                    | yes"
  "tests/fuzz       | core/** oidsmith tests/support                 | yes"
  "tests/gallery    | core/** platform/** panels/** notify/** console/** oidsmith/** tests/** | yes"
  "tests/layers     | core/**                                        | yes"
  "bench            | core/** platform/** panels/** notify/** console/** oidsmith/** tests/support | yes")
set(NOT_CHECKED tests/layers/fixture)
# What a mirrored test row uses besides, where a test shows two floors
# meeting that may not use each other, with why.
set(TEST_ALSO
  # the library files the tool writes, read back by the station's reader
  "tests/oidsmith/ui       | core/generic"
  # the SMS forms run on the console tests' station fixture
  "tests/notify/sms/forms  | tests/console")

set(WIDGET_LIBRARIES Qt6::Widgets Qt::Widgets Qt6::PrintSupport Qt::PrintSupport
    Qt6::OpenGLWidgets Qt::OpenGLWidgets Qt6::SvgWidgets Qt::SvgWidgets)
set(_widget_headers "")
string(REPLACE "," ";" WIDGET_HEADERS "${WIDGET_HEADERS}")
foreach(_dir ${WIDGET_HEADERS})
  file(GLOB _names RELATIVE ${_dir} ${_dir}/*)
  list(APPEND _widget_headers ${_names})
endforeach()

# Splits the table once: _floor_<i>_pattern (a regex on a folder),
# _floor_<i>_uses, _floor_<i>_widgets, _floor_<i>_tests (a mirrored test row:
# it also uses the folder its test folder mirrors).
# A row's folder and the list of what it uses.
function(_split_row row folder_var uses_var)
  string(REPLACE "|" ";" _cells "${row}")
  list(GET _cells 0 _f)
  list(GET _cells 1 _u)
  string(STRIP "${_f}" _f)
  separate_arguments(_u UNIX_COMMAND "${_u}")
  set(${folder_var} "${_f}" PARENT_SCOPE)
  set(${uses_var} "${_u}" PARENT_SCOPE)
endfunction()

set(_rows ${FLOORS} ${TEST_FLOORS})
foreach(_row ${FLOORS})
  _split_row("${_row}" _folder _uses)
  set(_mirrored "")
  foreach(_use ${_uses})
    list(APPEND _mirrored ${_use} tests/${_use})
  endforeach()
  foreach(_also ${TEST_ALSO})
    _split_row("${_also}" _also_folder _also_uses)
    if(_also_folder STREQUAL "tests/${_folder}")
      list(APPEND _mirrored ${_also_uses})
    endif()
  endforeach()
  list(JOIN _mirrored " " _mirrored)
  list(APPEND _rows "tests/${_folder} | ${_mirrored} tests/support | yes | tests")
endforeach()
list(APPEND _rows "tests | tests/support | yes")

set(_floor_count 0)
foreach(_row ${_rows})
  string(REPLACE "|" ";" _cells "${_row}")
  list(GET _cells 0 _folder)
  list(GET _cells 1 _uses)
  list(GET _cells 2 _widgets)
  list(LENGTH _cells _cell_count)
  set(_tests FALSE)
  if(_cell_count GREATER 3)
    set(_tests TRUE)
  endif()
  string(STRIP "${_folder}" _folder)
  string(STRIP "${_uses}" _uses)
  string(STRIP "${_widgets}" _widgets)
  string(REPLACE "*" "[^/]+" _pattern "${_folder}")
  set(_pattern "^${_pattern}(/.*)?$")
  separate_arguments(_uses UNIX_COMMAND "${_uses}")
  set(_floor_${_floor_count}_name "${_folder}")
  set(_floor_${_floor_count}_pattern "${_pattern}")
  set(_floor_${_floor_count}_uses "${_uses}")
  set(_floor_${_floor_count}_widgets "${_widgets}")
  set(_floor_${_floor_count}_tests ${_tests})
  math(EXPR _floor_count "${_floor_count} + 1")
endforeach()
math(EXPR _floor_last "${_floor_count} - 1")

# _skip is true when folder (relative to ROOT) lies in one of NOT_CHECKED.
function(not_checked folder)
  set(_skip FALSE PARENT_SCOPE)
  foreach(_own ${NOT_CHECKED})
    if(folder STREQUAL _own OR folder MATCHES "^${_own}/")
      set(_skip TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# The row of a folder (relative to ROOT) in _row, -1 when none holds it.
function(floor_of folder)
  foreach(_i RANGE ${_floor_last})
    if(folder MATCHES "${_floor_${_i}_pattern}")
      set(_row ${_i} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(_row -1 PARENT_SCOPE)
endfunction()

# _may is true when a file of folder may use target (both relative folders).
function(may_use folder target)
  set(_may FALSE PARENT_SCOPE)
  if(target STREQUAL folder)
    set(_may TRUE PARENT_SCOPE)
    return()
  endif()
  floor_of("${folder}")
  if(_row LESS 0)
    return()
  endif()
  # A test folder uses the folder it tests and those below it, whose tests
  # it may hold (tests/platform: platform and platform/filedialog).
  if(_floor_${_row}_tests AND folder MATCHES "^tests/(.+)$")
    if(target STREQUAL CMAKE_MATCH_1 OR target MATCHES "^${CMAKE_MATCH_1}/")
      set(_may TRUE PARENT_SCOPE)
      return()
    endif()
  endif()
  foreach(_use ${_floor_${_row}_uses})
    if(_use MATCHES "^(.*)/\\*\\*$")
      if(target STREQUAL CMAKE_MATCH_1 OR target MATCHES "^${CMAKE_MATCH_1}/")
        set(_may TRUE PARENT_SCOPE)
        return()
      endif()
    elseif(target STREQUAL _use)
      set(_may TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# _bare is true when folder's floor takes no widgets.
function(without_widgets folder)
  floor_of("${folder}")
  if(_row GREATER_EQUAL 0 AND _floor_${_row}_widgets STREQUAL "no")
    set(_bare TRUE PARENT_SCOPE)
  else()
    set(_bare FALSE PARENT_SCOPE)
  endif()
endfunction()

set(_found "")
file(GLOB _tops LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
# The product's top folders (both levels are checked there) and beside them
# the tests' and benchmarks' (the include level only).
set(_floor_tops "")
set(_include_tops "")
foreach(_i RANGE ${_floor_last})
  string(REGEX REPLACE "/.*" "" _top "${_floor_${_i}_name}")
  list(APPEND _include_tops ${_top})
  if(NOT _top MATCHES "^(tests|bench)$")
    list(APPEND _floor_tops ${_top})
  endif()
endforeach()
list(REMOVE_DUPLICATES _floor_tops)
list(REMOVE_DUPLICATES _include_tops)

# ---- Include level ----
foreach(_top ${_include_tops})
  file(GLOB_RECURSE _sources LIST_DIRECTORIES false
       ${ROOT}/${_top}/*.h ${ROOT}/${_top}/*.hpp ${ROOT}/${_top}/*.cpp ${ROOT}/${_top}/*.c)
  foreach(_file ${_sources})
    file(RELATIVE_PATH _rel ${ROOT} ${_file})
    get_filename_component(_folder ${_rel} DIRECTORY)
    not_checked("${_folder}")
    if(_skip)
      continue()
    endif()
    without_widgets("${_folder}")
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(_line ${_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" _header "${_line}")
      string(STRIP "${_line}" _shown)
      # A relative include ("./", "../") names a file from the including
      # file's folder, and so does a quoted one found beside it, as the
      # compiler reads them: it is resolved against that folder before the
      # rule is applied ("../ui/runlog.h" in core/alarm is core/ui/runlog.h).
      # One that leads out of the floors is none of their business.
      if(_header MATCHES "^\\.\\.?/" OR
         (_line MATCHES "include[ \t]*\"" AND EXISTS "${ROOT}/${_folder}/${_header}"))
        cmake_path(SET _header NORMALIZE "${_folder}/${_header}")
        if(_header MATCHES "^\\.\\./" OR NOT _header MATCHES "/")
          continue()
        endif()
      endif()
      # The tests' own folder is on their include path too: "console/x.h"
      # there may be tests/console/x.h.
      if(_rel MATCHES "^(tests|bench)/" AND NOT EXISTS "${ROOT}/${_header}" AND
         EXISTS "${ROOT}/tests/${_header}")
        set(_header "tests/${_header}")
      endif()
      if(_header MATCHES "/")
        string(REGEX REPLACE "/.*" "" _head "${_header}")
        if(_head IN_LIST _include_tops OR (_head IN_LIST _tops AND IS_DIRECTORY ${ROOT}/${_head}))
          get_filename_component(_used ${_header} DIRECTORY)
          may_use("${_folder}" "${_used}")
          if(NOT _may)
            list(APPEND _found "${_rel}: ${_shown} (${_folder} may not use ${_used})")
          endif()
          continue()
        endif()
      endif()
      if(_bare)
        string(REGEX REPLACE "^Qt(Widgets|PrintSupport)/" "" _name "${_header}")
        if(NOT _name STREQUAL _header OR _name IN_LIST _widget_headers)
          list(APPEND _found "${_rel}: ${_shown} (a widget header in ${_folder})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

# ---- Link level ----
# A link item as CMake names the library: ${x} from a set() of the same file
# above it, $<TARGET_NAME:x>, $<LINK_ONLY:x> and the like by their value, and
# $<condition:x> as x (linked whenever the condition holds). _names: the
# libraries; _readable: false when the item is none of these (a variable set
# elsewhere or by another command, any other generator expression).
function(read_link_item item)
  set(_readable FALSE PARENT_SCOPE)
  set(_names "" PARENT_SCOPE)
  set(_text "${item}")
  while(_text MATCHES "\\$\\{([A-Za-z0-9_.+-]+)\\}")
    set(_name "${CMAKE_MATCH_1}")
    if(NOT DEFINED _var_${_name})
      return()
    endif()
    string(REPLACE "\${${_name}}" "${_var_${_name}}" _text "${_text}")
  endwhile()
  set(_result "")
  foreach(_one ${_text})
    while(_one MATCHES "^\\$<")
      if(_one MATCHES "^\\$<(TARGET_NAME|LINK_ONLY|BUILD_INTERFACE|BUILD_LOCAL_INTERFACE|INSTALL_INTERFACE|COMPILE_ONLY|0|1):(.*)>$")
        set(_one "${CMAKE_MATCH_2}")
      elseif(_one MATCHES "^\\$<\\$<")
        # $<$<condition>:value>: the value stands after the condition's end.
        string(LENGTH "${_one}" _length)
        set(_depth 1)
        set(_at 4)
        while(_at LESS _length AND _depth GREATER 0)
          string(SUBSTRING "${_one}" ${_at} 2 _two)
          string(SUBSTRING "${_one}" ${_at} 1 _char)
          if(_two STREQUAL "$<")
            math(EXPR _depth "${_depth} + 1")
            math(EXPR _at "${_at} + 2")
          else()
            if(_char STREQUAL ">")
              math(EXPR _depth "${_depth} - 1")
            endif()
            math(EXPR _at "${_at} + 1")
          endif()
        endwhile()
        string(SUBSTRING "${_one}" ${_at} -1 _rest)
        if(NOT _rest MATCHES "^:(.*)>$")
          return()
        endif()
        set(_one "${CMAKE_MATCH_1}")
      else()
        return()
      endif()
    endwhile()
    if(_one STREQUAL "" OR _one MATCHES "[][$<>{},\"]")
      return()
    endif()
    list(APPEND _result "${_one}")
  endforeach()
  set(_names "${_result}" PARENT_SCOPE)
  set(_readable TRUE PARENT_SCOPE)
endfunction()

# A file's variables are its own: those read_call followed are forgotten
# before the next file.
macro(forget_file_variables)
  foreach(_v ${_file_vars})
    unset(_var_${_v})
  endforeach()
  set(_file_vars "")
endmacro()

# Splits _call (a command of a CMakeLists.txt) into _command, _target (its
# first argument) and _args (the others). It follows the variables an item
# may name: what set() gives them; one that another command changes can no
# longer be read. _followed is true when the call was one of those.
macro(read_call)
  string(REGEX REPLACE "^[^a-z]" "" _call "${_call}")
  string(REGEX REPLACE "^([a-z_]+)[ \t]*\\((.*)\\)$" "\\1" _command "${_call}")
  string(REGEX REPLACE "^([a-z_]+)[ \t]*\\((.*)\\)$" "\\2" _args "${_call}")
  string(REPLACE "\"" "" _args "${_args}")
  string(REGEX REPLACE "[ \t\r\n]+" ";" _args "${_args}")
  list(FILTER _args EXCLUDE REGEX "^$")
  list(POP_FRONT _args _target)
  set(_followed TRUE)
  if(_command STREQUAL "set")
    list(REMOVE_ITEM _args PARENT_SCOPE)
    if("CACHE" IN_LIST _args)
      unset(_var_${_target})
    else()
      set(_var_${_target} "${_args}")
      list(APPEND _file_vars ${_target})
    endif()
  elseif(_command STREQUAL "unset" OR _command STREQUAL "foreach")
    unset(_var_${_target})
  elseif(_command STREQUAL "list")
    list(LENGTH _args _count)
    if(_count GREATER 0 AND NOT _target MATCHES "^(LENGTH|GET|JOIN|SUBLIST|FIND)$")
      list(GET _args 0 _changed)
      unset(_var_${_changed})
    endif()
  else()
    set(_followed FALSE)
  endif()
endmacro()

# Every target of the tree: _folder_of_<target> is the folder of its sources
# (halvex_module: the folder of its CMakeLists.txt; add_executable and
# add_library: the folder of its first source, else of the CMakeLists.txt).
set(_targets "")
set(_edges "") # "<target>|<library>|<CMakeLists.txt>|<as written>"
set(_file_vars "")
foreach(_top ${_floor_tops})
  file(GLOB_RECURSE _lists LIST_DIRECTORIES false ${ROOT}/${_top}/CMakeLists.txt)
  foreach(_list ${_lists})
    file(RELATIVE_PATH _rel ${ROOT} ${_list})
    get_filename_component(_folder ${_rel} DIRECTORY)
    forget_file_variables()
    file(READ ${_list} _text)
    string(REGEX REPLACE "#[^\n]*" "" _text "${_text}")
    string(REGEX MATCHALL
           "(^|[^A-Za-z0-9_])(halvex_module|add_library|add_executable|target_link_libraries|set|unset|list|foreach)[ \t]*\\([^)]*\\)"
           _calls "${_text}")
    foreach(_call ${_calls})
      read_call()
      if(_followed)
        continue()
      endif()
      if(_target MATCHES "\\$")
        read_link_item("${_target}")
        list(LENGTH _names _count)
        if(_readable AND _count EQUAL 1)
          set(_target "${_names}")
        endif()
      endif()
      if(_command STREQUAL "halvex_module")
        set(_folder_of_${_target} "${_folder}")
        list(APPEND _targets ${_target})
        list(FIND _args DEPS _at)
        if(_at GREATER_EQUAL 0)
          math(EXPR _at "${_at} + 1")
          list(SUBLIST _args ${_at} -1 _deps)
        else()
          set(_deps "")
        endif()
      elseif(_command STREQUAL "target_link_libraries")
        set(_deps ${_args})
        list(FILTER _deps EXCLUDE REGEX
             "^(PUBLIC|PRIVATE|INTERFACE|LINK_PUBLIC|LINK_PRIVATE|LINK_INTERFACE_LIBRARIES|debug|optimized|general)$")
      else()
        set(_where "${_folder}")
        list(FILTER _args EXCLUDE REGEX "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE|IMPORTED|ALIAS|GLOBAL|WIN32|EXCLUDE_FROM_ALL)$")
        if(_args)
          list(GET _args 0 _source)
          if(NOT _source MATCHES "[$<]")
            get_filename_component(_dir "${_source}" DIRECTORY)
            if(_dir)
              set(_where "${_folder}/${_dir}")
            endif()
          endif()
        endif()
        set(_folder_of_${_target} "${_where}")
        list(APPEND _targets ${_target})
        set(_deps "")
      endif()
      foreach(_dep ${_deps})
        if(NOT _dep MATCHES "\\$")
          list(APPEND _edges "${_target}|${_dep}|${_rel}|")
          continue()
        endif()
        read_link_item("${_dep}")
        if(NOT _readable)
          list(APPEND _found "${_rel}: ${_target} links ${_dep} (a link item the check cannot read: name the library)")
          continue()
        endif()
        foreach(_name ${_names})
          list(APPEND _edges "${_target}|${_name}|${_rel}|${_dep}")
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# The folder of a library: a target of the tree's own, else the folder its
# name spells (console_devices: console/devices), else empty (outside).
function(library_folder library)
  if(DEFINED _folder_of_${library})
    set(_lib_folder "${_folder_of_${library}}" PARENT_SCOPE)
    return()
  endif()
  set(_lib_folder "" PARENT_SCOPE)
  if(library MATCHES "::|[$<]")
    return()
  endif()
  string(REPLACE "_" "/" _spelled "${library}")
  string(REGEX REPLACE "/.*" "" _head "${_spelled}")
  if(_head IN_LIST _floor_tops)
    set(_lib_folder "${_spelled}" PARENT_SCOPE)
  endif()
endfunction()

set(_links_widgets "") # targets that link a widget library themselves
foreach(_edge ${_edges})
  string(REPLACE "|" ";" _parts "${_edge}")
  list(GET _parts 0 _target)
  list(GET _parts 1 _dep)
  list(GET _parts 2 _list)
  list(GET _parts 3 _written)
  if(_written)
    set(_written " (written ${_written})")
  endif()
  list(APPEND _deps_of_${_target} ${_dep})
  set(_folder "${_folder_of_${_target}}")
  if(_dep IN_LIST WIDGET_LIBRARIES)
    list(APPEND _links_widgets ${_target})
    without_widgets("${_folder}")
    if(_bare)
      list(APPEND _found "${_list}: ${_target} links ${_dep}${_written} (a widget library in ${_folder})")
    endif()
    continue()
  endif()
  library_folder(${_dep})
  if(_lib_folder)
    may_use("${_folder}" "${_lib_folder}")
    if(NOT _may)
      list(APPEND _found "${_list}: ${_target} links ${_dep}${_written} (${_folder} may not use ${_lib_folder})")
    endif()
  endif()
endforeach()

# Widgets through another library: a breadth-first walk from each target of a
# floor without widgets, naming the way to the first library that links them.
list(REMOVE_DUPLICATES _targets)
foreach(_start ${_targets})
  without_widgets("${_folder_of_${_start}}")
  if(NOT _bare)
    continue()
  endif()
  set(_seen ${_start})
  set(_queue ${_deps_of_${_start}})
  set(_named "")
  foreach(_dep ${_queue})
    set(_way_${_dep} "${_start} -> ${_dep}")
    list(APPEND _named ${_dep})
  endforeach()
  while(_queue)
    list(POP_FRONT _queue _lib)
    if(_lib IN_LIST _seen OR NOT DEFINED _folder_of_${_lib})
      continue()
    endif()
    list(APPEND _seen ${_lib})
    if(_lib IN_LIST _links_widgets)
      list(APPEND _found "${_start} links Qt Widgets through ${_way_${_lib}}")
      break()
    endif()
    foreach(_next ${_deps_of_${_lib}})
      if(NOT _next IN_LIST _named)
        set(_way_${_next} "${_way_${_lib}} -> ${_next}")
        list(APPEND _named ${_next})
      endif()
      list(APPEND _queue ${_next})
    endforeach()
  endwhile()
  foreach(_lib ${_named})
    unset(_way_${_lib})
  endforeach()
endforeach()

# ---- Include folders ----
# A folder put on an include path lets a header be named without its folder
# ("mainfrm.h"), which the include level cannot place; so the folder counts
# as used by whoever gets it: include_directories() the folders of the
# CMakeLists.txt and of those below it, target_include_directories() the
# target's folder and, for PUBLIC and INTERFACE ones, the folder of every
# target that links it, directly or through other libraries. The tree's root
# (headers named with their folder), folders outside the tree and the build's
# own are every floor's. Read like links (a variable of the same file, the
# source and build folders' variables, generator expressions); one the check
# cannot read, an INCLUDE_DIRECTORIES property set directly and -I among
# compile options are offences of their own.
set(_include_lists "")
if(EXISTS ${ROOT}/CMakeLists.txt)
  list(APPEND _include_lists ${ROOT}/CMakeLists.txt)
endif()
file(GLOB _modules ${ROOT}/cmake/*.cmake)
list(APPEND _include_lists ${_modules})
foreach(_top ${_include_tops})
  file(GLOB_RECURSE _lists LIST_DIRECTORIES false ${ROOT}/${_top}/CMakeLists.txt)
  list(APPEND _include_lists ${_lists})
endforeach()
# The folders an include_directories() of a folder reaches.
set(_list_folders "")
foreach(_list ${_include_lists})
  file(RELATIVE_PATH _rel ${ROOT} ${_list})
  get_filename_component(_folder ${_rel} DIRECTORY)
  not_checked("${_folder}")
  if(NOT _skip AND _list MATCHES "/CMakeLists.txt$" AND NOT _folder STREQUAL "")
    list(APPEND _list_folders "${_folder}")
  endif()
endforeach()
set(_include_uses "") # "<folder or target>|<used folder>|<CMakeLists.txt>|<as written>|<how>"
foreach(_list ${_include_lists})
  file(RELATIVE_PATH _rel ${ROOT} ${_list})
  get_filename_component(_folder ${_rel} DIRECTORY)
  not_checked("${_folder}")
  if(_skip)
    continue()
  endif()
  forget_file_variables()
  # A module of cmake/ is called from any folder.
  set(_here "${ROOT}/${_folder}")
  if(_folder MATCHES "^cmake(/|$)")
    set(_here "@anywhere@")
  endif()
  set(_var_PROJECT_SOURCE_DIR "${ROOT}")
  set(_var_CMAKE_SOURCE_DIR "${ROOT}")
  set(_var_CMAKE_CURRENT_SOURCE_DIR "${_here}")
  set(_var_CMAKE_CURRENT_LIST_DIR "${_here}")
  foreach(_build PROJECT_BINARY_DIR CMAKE_BINARY_DIR CMAKE_CURRENT_BINARY_DIR)
    set(_var_${_build} "@build@")
  endforeach()
  file(READ ${_list} _text)
  string(REGEX REPLACE "#[^\n]*" "" _text "${_text}")
  string(REGEX MATCHALL
         "(^|[^A-Za-z0-9_])(include_directories|target_include_directories|set_property|set_target_properties|add_compile_options|target_compile_options|set|unset|list|foreach)[ \t]*\\([^)]*\\)"
         _calls "${_text}")
  foreach(_call ${_calls})
    read_call()
    if(_followed)
      continue()
    elseif(_command MATCHES "^set_")
      if("${_target};${_args}" MATCHES "INCLUDE_DIRECTORIES")
        list(APPEND _found "${_rel}: ${_command} sets INCLUDE_DIRECTORIES (an include folder the check cannot read: use target_include_directories)")
      endif()
      continue()
    elseif(_command MATCHES "compile_options$")
      foreach(_arg ${_target} ${_args})
        if(_arg MATCHES "^(\\$<.*:)?-(I|isystem|iquote|idirafter)")
          list(APPEND _found "${_rel}: ${_command} ${_arg} (an include folder the check cannot read: use target_include_directories)")
        endif()
      endforeach()
      continue()
    endif()
    set(_how DIRECTORY)
    if(_command STREQUAL "include_directories")
      list(PREPEND _args ${_target})
      set(_target "")
    else()
      set(_how PRIVATE)
      if(_target MATCHES "\\$")
        read_link_item("${_target}")
        list(LENGTH _names _count)
        if(_readable AND _count EQUAL 1)
          set(_target "${_names}")
        endif()
      endif()
    endif()
    foreach(_item ${_args})
      if(_item MATCHES "^(SYSTEM|AFTER|BEFORE)$")
        continue()
      elseif(_item MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
        if(NOT _how STREQUAL "DIRECTORY")
          set(_how ${_item})
        endif()
        continue()
      endif()
      read_link_item("${_item}")
      if(NOT _readable)
        list(APPEND _found "${_rel}: ${_command} ${_item} (an include folder the check cannot read: name the folder)")
        continue()
      endif()
      foreach(_dir ${_names})
        if(_dir MATCHES "^@build@")
          continue()
        endif()
        if(NOT IS_ABSOLUTE "${_dir}")
          set(_dir "${_here}/${_dir}")
        endif()
        if(_dir MATCHES "^@anywhere@")
          # The calling folder's own, or below it: a module cannot tell.
          list(APPEND _found "${_rel}: ${_command} ${_item} (an include folder the check cannot read: name the folder)")
          continue()
        endif()
        cmake_path(SET _dir NORMALIZE "${_dir}")
        cmake_path(IS_PREFIX ROOT "${_dir}" NORMALIZE _inside)
        if(NOT _inside)
          continue()
        endif()
        file(RELATIVE_PATH _used ${ROOT} ${_dir})
        string(REGEX REPLACE "/$" "" _used "${_used}")
        string(REGEX REPLACE "/.*" "" _head "${_used}")
        if(_used STREQUAL "" OR NOT (_head IN_LIST _include_tops OR (_head IN_LIST _tops AND IS_DIRECTORY ${ROOT}/${_head})))
          continue()
        endif()
        if(_here STREQUAL "@anywhere@")
          # What a module adds reaches every folder that calls it.
          list(APPEND _include_uses "|${_used}|${_rel}|${_item}|DIRECTORY|")
        else()
          list(APPEND _include_uses "${_target}|${_used}|${_rel}|${_item}|${_how}|${_folder}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# Who gets a folder and what may not use it.
foreach(_use ${_include_uses})
  string(REPLACE "|" ";" _parts "${_use}")
  list(GET _parts 0 _target)
  list(GET _parts 1 _used)
  list(GET _parts 2 _list)
  list(GET _parts 3 _written)
  list(GET _parts 4 _how)
  list(GET _parts 5 _folder)
  set(_says " (written ${_written})")
  set(_users "")
  if(_how STREQUAL "DIRECTORY")
    foreach(_below ${_list_folders})
      if(_below STREQUAL _folder OR _folder STREQUAL "" OR _below MATCHES "^${_folder}/")
        if(NOT _below STREQUAL "")
          list(APPEND _users "${_below}|${_list}: ${_below} has ${_used} on its include path${_says}")
        endif()
      endif()
    endforeach()
  else()
    set(_own "${_folder}")
    if(DEFINED _folder_of_${_target})
      set(_own "${_folder_of_${_target}}")
    endif()
    list(APPEND _users "${_own}|${_list}: ${_target} has ${_used} on its include path${_says}")
    if(NOT _how STREQUAL "PRIVATE" AND DEFINED _folder_of_${_target})
      # Every target reached backwards through the links.
      set(_reached ${_target})
      set(_queue ${_target})
      while(_queue)
        list(POP_FRONT _queue _lib)
        foreach(_edge ${_edges})
          string(REPLACE "|" ";" _parts "${_edge}")
          list(GET _parts 0 _linker)
          list(GET _parts 1 _dep)
          if(_dep STREQUAL _lib AND NOT _linker IN_LIST _reached)
            list(APPEND _reached ${_linker})
            list(APPEND _queue ${_linker})
            list(APPEND _users "${_folder_of_${_linker}}|${_list}: ${_linker} has ${_used} on its include path through ${_target}${_says}")
          endif()
        endforeach()
      endwhile()
    endif()
  endif()
  foreach(_user ${_users})
    string(REGEX REPLACE "\\|.*" "" _by "${_user}")
    string(REGEX REPLACE "^[^|]*\\|" "" _text "${_user}")
    may_use("${_by}" "${_used}")
    if(NOT _may)
      list(APPEND _found "${_text} (${_by} may not use ${_used})")
    endif()
  endforeach()
endforeach()

if(_found)
  list(JOIN _found "\n  " _text)
  message(FATAL_ERROR "files and libraries that break the floors:\n  ${_text}")
endif()
message(STATUS "every floor uses only the floors below it")

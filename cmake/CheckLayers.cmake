# The floors of the tree and what each may use (docs/architecture.md explains
# them), checked at two levels: the headers of the tree a source file includes
# and the libraries a CMakeLists.txt links. A folder uses its own files and
# the floors its row names, nothing else. A floor without widgets includes no Qt Widgets header and links no library
# that brings Qt Widgets, directly or through another library of the tree.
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
  "platform/filedialog |                                              | yes"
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

set(WIDGET_LIBRARIES Qt6::Widgets Qt::Widgets Qt6::PrintSupport Qt::PrintSupport
    Qt6::OpenGLWidgets Qt::OpenGLWidgets Qt6::SvgWidgets Qt::SvgWidgets)
set(_widget_headers "")
string(REPLACE "," ";" WIDGET_HEADERS "${WIDGET_HEADERS}")
foreach(_dir ${WIDGET_HEADERS})
  file(GLOB _names RELATIVE ${_dir} ${_dir}/*)
  list(APPEND _widget_headers ${_names})
endforeach()

# Splits the table once: _floor_<i>_pattern (a regex on a folder),
# _floor_<i>_uses, _floor_<i>_widgets.
set(_floor_count 0)
foreach(_row ${FLOORS})
  string(REPLACE "|" ";" _cells "${_row}")
  list(GET _cells 0 _folder)
  list(GET _cells 1 _uses)
  list(GET _cells 2 _widgets)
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
  math(EXPR _floor_count "${_floor_count} + 1")
endforeach()
math(EXPR _floor_last "${_floor_count} - 1")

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
set(_floor_tops "")
foreach(_i RANGE ${_floor_last})
  string(REGEX REPLACE "/.*" "" _top "${_floor_${_i}_name}")
  list(APPEND _floor_tops ${_top})
endforeach()
list(REMOVE_DUPLICATES _floor_tops)

# ---- Include level ----
foreach(_top ${_floor_tops})
  file(GLOB_RECURSE _sources LIST_DIRECTORIES false
       ${ROOT}/${_top}/*.h ${ROOT}/${_top}/*.hpp ${ROOT}/${_top}/*.cpp ${ROOT}/${_top}/*.c)
  foreach(_file ${_sources})
    file(RELATIVE_PATH _rel ${ROOT} ${_file})
    get_filename_component(_folder ${_rel} DIRECTORY)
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
      if(_header MATCHES "/")
        string(REGEX REPLACE "/.*" "" _head "${_header}")
        if(_head IN_LIST _floor_tops OR (_head IN_LIST _tops AND IS_DIRECTORY ${ROOT}/${_head}))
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
# Every target of the tree: _folder_of_<target> is the folder of its sources
# (halvex_module: the folder of its CMakeLists.txt; add_executable and
# add_library: the folder of its first source, else of the CMakeLists.txt).
set(_targets "")
set(_edges "") # "<target>|<library>|<CMakeLists.txt>"
foreach(_top ${_floor_tops})
  file(GLOB_RECURSE _lists LIST_DIRECTORIES false ${ROOT}/${_top}/CMakeLists.txt)
  foreach(_list ${_lists})
    file(RELATIVE_PATH _rel ${ROOT} ${_list})
    get_filename_component(_folder ${_rel} DIRECTORY)
    file(READ ${_list} _text)
    string(REGEX REPLACE "#[^\n]*" "" _text "${_text}")
    string(REGEX MATCHALL "(halvex_module|add_library|add_executable|target_link_libraries)[ \t]*\\([^)]*\\)"
           _calls "${_text}")
    foreach(_call ${_calls})
      string(REGEX REPLACE "^([a-z_]+)[ \t]*\\((.*)\\)$" "\\1" _command "${_call}")
      string(REGEX REPLACE "^([a-z_]+)[ \t]*\\((.*)\\)$" "\\2" _args "${_call}")
      string(REGEX REPLACE "[ \t\r\n]+" ";" _args "${_args}")
      list(FILTER _args EXCLUDE REGEX "^$")
      list(POP_FRONT _args _target)
      set(_shown "${_command}(${_target} ...)")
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
        list(FILTER _deps EXCLUDE REGEX "^(PUBLIC|PRIVATE|INTERFACE)$")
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
        list(APPEND _edges "${_target}|${_dep}|${_rel}")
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
  list(APPEND _deps_of_${_target} ${_dep})
  set(_folder "${_folder_of_${_target}}")
  if(_dep IN_LIST WIDGET_LIBRARIES)
    list(APPEND _links_widgets ${_target})
    without_widgets("${_folder}")
    if(_bare)
      list(APPEND _found "${_list}: ${_target} links ${_dep} (a widget library in ${_folder})")
    endif()
    continue()
  endif()
  library_folder(${_dep})
  if(_lib_folder)
    may_use("${_folder}" "${_lib_folder}")
    if(NOT _may)
      list(APPEND _found "${_list}: ${_target} links ${_dep} (${_folder} may not use ${_lib_folder})")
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

if(_found)
  list(JOIN _found "\n  " _text)
  message(FATAL_ERROR "files and libraries that break the floors:\n  ${_text}")
endif()
message(STATUS "every floor uses only the floors below it")

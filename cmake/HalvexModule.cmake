# One library per source folder: every .cpp/.h in the folder (not below it)
# except files named main.cpp. A folder without sources yet becomes an
# INTERFACE library so dependants link the same way from day one.
function(halvex_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(_src)
    add_library(${name} STATIC ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Every *_test.cpp in the calling folder becomes its own test program
# (so ctest runs them in parallel), linked to LIBS plus GoogleTest.
# Extra sources shared by the folder's tests may be listed in SUPPORT.
function(halvex_tests)
  cmake_parse_arguments(ARG "" "PREFIX" "LIBS;SUPPORT;LABELS;PROPERTIES" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    set(_target ${ARG_PREFIX}${_n})
    add_executable(${_target} ${_t} ${ARG_SUPPORT})
    target_link_libraries(${_target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock halvex_test_main)
    gtest_discover_tests(${_target}
      TEST_PREFIX "${_target}."
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 LABELS "${ARG_LABELS}" ${ARG_PROPERTIES})
  endforeach()
endfunction()

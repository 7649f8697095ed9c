# Helpers shared by the library, host and test build files.

# Builds NAME (STATIC or SHARED) from every .cpp/.c file below DIR.
function(qmt_add_library_from_tree name kind dir)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(NOT _sources)
    # An empty library is not allowed: keep the target alive with a stub.
    set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_stub} "namespace { [[maybe_unused]] int qmtEmptyLibrary = 0; }\n")
    set(_sources ${_stub})
  endif()
  add_library(${name} ${kind} ${_sources})
endfunction()

# One test program per folder below ROOT that holds .cpp files:
# tests/qmtfilesdk/base/core -> test_qmtfilesdk_base_core.
# Each program links the given libraries and GoogleTest's main, and its
# cases are registered one by one with CTest. Fixtures beside the tests are
# found through the QMT_TEST_DATA_DIR definition (the test's own folder).
function(qmt_add_test_programs root)
  set(_libs ${ARGN})
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${root}/*.cpp)
  set(_dirs "")
  foreach(_f IN LISTS _all)
    get_filename_component(_d ${_f} DIRECTORY)
    list(APPEND _dirs ${_d})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  foreach(_d IN LISTS _dirs)
    file(GLOB _files CONFIGURE_DEPENDS ${_d}/*.cpp)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/tests ${_d})
    string(REPLACE "/" "_" _name "test_${_rel}")
    add_executable(${_name} ${_files})
    target_link_libraries(${_name} PRIVATE ${_libs} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${_name} PRIVATE QMT_TEST_DATA_DIR="${_d}")
    # The test code itself is built without optimisation in Debug builds:
    # it compiles in half the time, and a run spends its time in the
    # libraries, which keep their own flags.
    target_compile_options(${_name} PRIVATE $<$<CONFIG:Debug>:-O0>)
    gtest_discover_tests(${_name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

# Helpers shared by the library, host and test build files.

include(${CMAKE_CURRENT_LIST_DIR}/QmtLayerFolders.cmake)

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

# Library targets compile their sources in batches (one translation unit per
# QMT_UNITY_BATCH sources) when QMT_UNITY_BUILD is on: each header is parsed
# once per batch instead of once per source. File-local names must therefore
# be unique across a target.
function(qmt_unity_build target)
  if(QMT_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QMT_UNITY_BATCH})
    # A source's private types (in an anonymous namespace) may be members of
    # its other private types; in a batch every source reads as a header,
    # which the compiler would take for a cross-file use.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# In a sanitized build the test code itself is compiled without the
# undefined-behaviour checks on null and misaligned pointers: at -O0 they go
# on every pointer a test or an inline GoogleTest function touches and take
# about a quarter of a test source's compile time. A null dereference in test
# code still stops the program with AddressSanitizer's report; the library,
# the host and the plug-in keep every check.
function(qmt_test_sanitizer_options target)
  if(QMT_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=null,alignment)
  endif()
endfunction()

# The test programs share one precompiled header (GoogleTest and the
# standard headers they all use), built once with the test programs' flags.
function(qmt_test_precompiled_header target)
  if(NOT QMT_TEST_PCH)
    return()
  endif()
  if(NOT TARGET qmt_test_pch)
    # A program of its own, so that the header is built with the flags of
    # a program (position-independent executable code).
    set(_source ${CMAKE_BINARY_DIR}/qmt_test_pch.cpp)
    file(WRITE ${_source} "int main() { return 0; }\n")
    add_executable(qmt_test_pch ${_source})
    target_link_libraries(qmt_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_compile_options(qmt_test_pch PRIVATE $<$<CONFIG:Debug>:-O0>)
    qmt_test_sanitizer_options(qmt_test_pch)
    target_precompile_headers(qmt_test_pch PRIVATE
      <gtest/gtest.h> <gmock/gmock.h>
      <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <fstream> <functional> <map> <memory>
      <set> <sstream> <string> <utility> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM qmt_test_pch)
endfunction()

# The library's layers. Each layer is a static library made of its folders
# below QMT_LAYER_ROOT and links only the layers right below it, so that a
# call upwards fails to link. A folder inside another layer's folder (a
# layer below it, such as vqmtio/fieldstream under vqmtio) is declared first
# and its sources stay out of the outer layer.
#   qmt_add_layer(NAME FOLDERS folder... [BELOW layer...] [LIBS library...] [WHOLE])
# WHOLE: the layer installs itself in a lower one when the program starts (a
# seam filled from its static initialisers), so it is always linked whole;
# link it through qmt_layer_link_item.
function(qmt_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "WHOLE" "" "FOLDERS;BELOW;LIBS")
  get_property(_taken GLOBAL PROPERTY QMT_LAYER_FOLDERS)
  set(_sources "")
  foreach(_folder IN LISTS _arg_FOLDERS)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${QMT_LAYER_ROOT}/${_folder}/*.cpp ${QMT_LAYER_ROOT}/${_folder}/*.c)
    foreach(_other IN LISTS _taken)
      string(REPLACE "=" ";" _pair ${_other})
      list(GET _pair 0 _other_folder)
      string(FIND "${_other_folder}/" "${_folder}/" _at)
      if(_at EQUAL 0 AND NOT _other_folder STREQUAL _folder)
        list(FILTER _found EXCLUDE REGEX "^${QMT_LAYER_ROOT}/${_other_folder}/")
      endif()
    endforeach()
    list(APPEND _sources ${_found})
    set_property(GLOBAL APPEND PROPERTY QMT_LAYER_FOLDERS "${_folder}=${name}")
  endforeach()
  if(NOT _sources)
    set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_stub} "namespace { [[maybe_unused]] int qmtEmptyLibrary = 0; }\n")
    set(_sources ${_stub})
  endif()
  add_library(${name} STATIC ${_sources})
  qmt_unity_build(${name})
  target_include_directories(${name} PUBLIC ${QMT_LAYER_ROOT})
  target_link_libraries(${name} PUBLIC ${_arg_BELOW} ${_arg_LIBS})
  set_property(GLOBAL APPEND PROPERTY QMT_LAYERS ${name})
  set_property(GLOBAL PROPERTY QMT_LAYER_LINKS_${name} ${_arg_BELOW})
  if(_arg_WHOLE)
    set_property(GLOBAL APPEND PROPERTY QMT_WHOLE_LAYERS ${name})
  endif()
endfunction()

# LAYER and every layer it links, directly or through others.
function(qmt_layer_closure layer out)
  set(_closure ${layer})
  set(_todo ${layer})
  while(_todo)
    list(POP_FRONT _todo _next)
    get_property(_links GLOBAL PROPERTY QMT_LAYER_LINKS_${_next})
    foreach(_link IN LISTS _links)
      if(NOT _link IN_LIST _closure)
        list(APPEND _closure ${_link})
        list(APPEND _todo ${_link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_closure} PARENT_SCOPE)
endfunction()

# The item by which a program or library links LAYER: the layer itself, or
# the whole archive for a layer declared WHOLE.
function(qmt_layer_link_item layer out)
  get_property(_whole GLOBAL PROPERTY QMT_WHOLE_LAYERS)
  if(layer IN_LIST _whole)
    set(${out} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>" PARENT_SCOPE)
  else()
    set(${out} ${layer} PARENT_SCOPE)
  endif()
endfunction()

# The layer that holds FOLDER (relative to QMT_LAYER_ROOT): the one declared
# for the longest folder that contains it; empty when none does.
function(qmt_layer_of folder out)
  get_property(_taken GLOBAL PROPERTY QMT_LAYER_FOLDERS)
  qmt_longest_folder("${folder}" "${_taken}" _layer _folder)
  set(${out} ${_layer} PARENT_SCOPE)
endfunction()

# One test program per folder below ROOT that holds .cpp files:
# tests/qmtfilesdk/base/core -> test_qmtfilesdk_base_core.
# Each program links the given libraries and GoogleTest's main, and its
# cases are registered one by one with CTest. Fixtures beside the tests are
# found through the QMT_TEST_DATA_DIR definition (the test's own folder).
# Below tests/qmtfilesdk a program links the layer of its folder instead
# (and through it the layers below), the layer's class support for tests
# when it has one (qmt_layer_test_classes), and those of the given libraries
# (test helpers) whose layers its own layer holds.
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
    set(_own_libs ${_libs})
    file(RELATIVE_PATH _below ${CMAKE_SOURCE_DIR}/tests/qmtfilesdk ${_d})
    if(NOT _below MATCHES "^\\.\\.")
      qmt_layer_of(${_below} _layer)
      if(_layer)
        qmt_layer_link_item(${_layer} _own_libs)
        get_property(_classes GLOBAL PROPERTY QMT_LAYER_TEST_CLASSES_${_layer})
        list(APPEND _own_libs ${_classes})
        qmt_layer_closure(${_layer} _closure)
        get_property(_layers GLOBAL PROPERTY QMT_LAYERS)
        foreach(_helper IN LISTS _libs)
          get_target_property(_helper_links ${_helper} LINK_LIBRARIES)
          set(_fits TRUE)
          foreach(_link IN LISTS _helper_links)
            if(_link IN_LIST _layers AND NOT _link IN_LIST _closure)
              set(_fits FALSE)
            endif()
          endforeach()
          if(_fits)
            list(APPEND _own_libs ${_helper})
          endif()
        endforeach()
        set_property(GLOBAL APPEND PROPERTY QMT_LAYER_TEST_PROGRAMS "${_name}=${_layer}")
      endif()
    endif()
    add_executable(${_name} ${_files})
    target_link_libraries(${_name} PRIVATE ${_own_libs} ZLIB::ZLIB GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${_name} PRIVATE QMT_TEST_DATA_DIR="${_d}")
    # The test code itself is built without optimisation in Debug builds:
    # it compiles in half the time, and a run spends its time in the
    # libraries, which keep their own flags.
    target_compile_options(${_name} PRIVATE $<$<CONFIG:Debug>:-O0>)
    qmt_test_sanitizer_options(${_name})
    qmt_test_precompiled_header(${_name})
    # The test sources of a program are compiled in batches too: most of a
    # test source's time goes to the library headers it includes.
    if(QMT_UNITY_BUILD AND QMT_TEST_UNITY_BATCH GREATER 1)
      set_target_properties(${_name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QMT_TEST_UNITY_BATCH})
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${_name} PRIVATE -Wno-subobject-linkage)
      endif()
    endif()
    # Test programs start once per batch of cases: without position-independent
    # code the loader has no relocations to apply to a large program.
    target_link_options(${_name} PRIVATE -no-pie)
    qmt_add_test_batches(${_name})
  endforeach()
endfunction()

# Registers the cases of the test program TARGET with CTest, QMT_TEST_BATCH
# cases per CTest test (one process each): a program under the sanitizers
# takes about a second to start, which a run of one process per case paid
# thousands of times. The cases are listed right after the program is
# linked, so that the listing runs in parallel with the rest of the build.
function(qmt_add_test_batches target)
  set(_batches ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches.cmake)
  math(EXPR _timeout "${QMT_TEST_BATCH} * 60 + 240")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target} -DOUTPUT=${_batches}
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR} -DBATCH=${QMT_TEST_BATCH} -DTIMEOUT=${_timeout}
            -P ${CMAKE_SOURCE_DIR}/cmake/QmtTestBatches.cmake
    BYPRODUCTS ${_batches}
    VERBATIM)
  # Before the program is built CTest shows a failing test in its place.
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${_include}
    "if(EXISTS \"${_batches}\")\n"
    "  include(\"${_batches}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# What the test programs of LAYER link to have the classes of their layer
# (and of the layers below) registered with the manager: TARGET, an object
# library whose static initialiser installs them. Declare it before the
# programs.
function(qmt_layer_test_classes layer target)
  set_property(GLOBAL PROPERTY QMT_LAYER_TEST_CLASSES_${layer} ${target})
endfunction()

# A test, NAME, that fails when a test program of a layer (declared by
# qmt_add_test_programs) links a layer that its own layer does not hold,
# read from the link lines of the generated build files.
function(qmt_add_layer_link_test name)
  get_property(_programs GLOBAL PROPERTY QMT_LAYER_TEST_PROGRAMS)
  get_property(_layers GLOBAL PROPERTY QMT_LAYERS)
  set(_manifest "")
  foreach(_entry IN LISTS _programs)
    string(REPLACE "=" ";" _pair ${_entry})
    list(GET _pair 0 _program)
    list(GET _pair 1 _layer)
    qmt_layer_closure(${_layer} _closure)
    set(_foreign "")
    foreach(_other IN LISTS _layers)
      if(NOT _other IN_LIST _closure)
        list(APPEND _foreign "$<TARGET_FILE_NAME:${_other}>")
      endif()
    endforeach()
    list(JOIN _foreign "," _foreign)
    string(APPEND _manifest "${_program}:${_layer}:${_foreign}\n")
  endforeach()
  set(_file ${CMAKE_BINARY_DIR}/${name}.txt)
  file(GENERATE OUTPUT ${_file} CONTENT "${_manifest}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAMS=${_file} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -P ${CMAKE_SOURCE_DIR}/cmake/QmtLayerLinkCheck.cmake)
endfunction()

cmake_minimum_required(VERSION 3.25)

# Runs the link line check (QmtLayerLinkCheck.cmake) on made-up build files
# and fails when it lets a program that links a layer above its own pass,
# or stops a program that links only what it may.
# Run as a test:  cmake -DWORK_DIR=<folder> -P QmtLayerLinkCheckTest.cmake

set(_check ${CMAKE_CURRENT_LIST_DIR}/QmtLayerLinkCheck.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# A shared library whose link line comes first, then four programs: one on
# base, one that also links the scene, one that takes the catalogue whole,
# and one with no libraries of its own (its line must not be borrowed).
file(WRITE ${WORK_DIR}/build.ninja [=[
build libplugin.so: CXX_SHARED_LIBRARY_LINKER__plugin_Debug a.o
  LINK_LIBRARIES = libqmtscene.a  libqmtbase.a
build tests/test_base: CXX_EXECUTABLE_LINKER__test_base_Debug b.o || libqmtbase.a
  FLAGS = -O1
  LINK_LIBRARIES = libqmtbase.a  /usr/lib/libgtest.a
build tests/test_upward: CXX_EXECUTABLE_LINKER__test_upward_Debug c.o
  LINK_LIBRARIES = libqmtobject.a  libqmtscene.a  libqmtbase.a
build tests/test_whole: CXX_EXECUTABLE_LINKER__test_whole_Debug d.o
  LINK_LIBRARIES = -Wl,--push-state,--whole-archive  libqmtcatalogue.a  -Wl,--pop-state  libqmtobject.a
build tests/test_bare: CXX_EXECUTABLE_LINKER__test_bare_Debug e.o
  FLAGS = -O1
build tests/test_after: CXX_EXECUTABLE_LINKER__test_after_Debug f.o
  LINK_LIBRARIES = libqmtbase.a
]=])

# program lines of the check, whether it must pass, and a text its failure
# must name.
set(_cases
  "test_base:qmtbase:libqmtobject.a,libqmtscene.a|PASS|"
  "test_bare:qmtbase:libqmtscene.a|PASS|"
  "test_upward:qmtobject:libqmtscene.a,libqmtcatalogue.a|FAIL|test_upward (layer qmtobject) links libqmtscene.a"
  "test_whole:qmtobject:libqmtscene.a,libqmtcatalogue.a|FAIL|test_whole (layer qmtobject) links libqmtcatalogue.a"
  "test_missing:qmtbase:libqmtscene.a|FAIL|test_missing: no link line found"
  "test_after:qmtbase:libqmtscene.a|PASS|")

set(_failures "")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _line)
  list(GET _parts 1 _expected)
  list(GET _parts 2 _named)
  file(WRITE ${WORK_DIR}/programs.txt "${_line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAMS=${WORK_DIR}/programs.txt -DBUILD_DIR=${WORK_DIR} -P ${_check}
                  RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
  if(_expected STREQUAL "PASS" AND NOT _result EQUAL 0)
    list(APPEND _failures "'${_line}' should pass:\n${_output}")
  elseif(_expected STREQUAL "FAIL")
    string(REGEX REPLACE "[ \t\n]+" " " _flat "${_output}")
    string(FIND "${_flat}" "${_named}" _at)
    if(_result EQUAL 0 OR _at LESS 0)
      list(APPEND _failures "'${_line}' should fail naming '${_named}':\n${_output}")
    endif()
  endif()
endforeach()

if(_failures)
  list(JOIN _failures "\n" _text)
  message(FATAL_ERROR "The link line check answers wrongly:\n${_text}")
endif()

cmake_minimum_required(VERSION 3.25)

# Runs the batching of test cases (QmtTestBatches.cmake) on a made-up case
# list and fails when a case that runs is left out or named twice, a
# disabled case is asked for, or a batch holds more cases than it may.
# Run as a test:  cmake -DWORK_DIR=<folder> -P QmtTestBatchesTest.cmake

set(_script ${CMAKE_CURRENT_LIST_DIR}/QmtTestBatches.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# GoogleTest's own note first, a typed suite, a parameterised suite whose
# parameters print with spaces, disabled cases and a disabled suite.
file(WRITE ${WORK_DIR}/listing.txt [=[
Running main() from ./googletest/src/gtest_main.cc
Plain.
  First
  DISABLED_Off
  Second
Typed/0.  # TypeParam = int
  Works
Typed/1.  # TypeParam = std::vector<int, std::allocator<int> >
  Works
EveryWriter/Crash.
  KilledExport/QMTascii  # GetParam() = (1, "a b")
  KilledExport/OBJ  # GetParam() = (2, "c")
DISABLED_Gone.
  Anything
Last.
  Only
]=])
set(_expected Plain.First Plain.Second Typed/0.Works Typed/1.Works
              EveryWriter/Crash.KilledExport/QMTascii EveryWriter/Crash.KilledExport/OBJ Last.Only)

# Runs the script with a batch size; sets _added to the cases the batches
# ask for and _tests to the number of tests, and checks each batch's size.
function(batches size)
  execute_process(COMMAND ${CMAKE_COMMAND} -DLISTING=${WORK_DIR}/listing.txt -DPROGRAM=/bin/prog -DNAME=test_prog
                          -DOUTPUT=${WORK_DIR}/out.cmake -DWORK_DIR=${WORK_DIR} -DBATCH=${size} -DTIMEOUT=60
                          -P ${_script}
                  RESULT_VARIABLE _result ERROR_VARIABLE _errors)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Batches of ${size} failed: ${_errors}")
  endif()
  file(STRINGS ${WORK_DIR}/out.cmake _lines REGEX "^add_test")
  set(_added "")
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "--gtest_filter=([^]]*)]=]\\)$")
      continue()
    endif()
    string(REPLACE ":" ";" _filter "${CMAKE_MATCH_1}")
    list(LENGTH _filter _count)
    if(_count GREATER size)
      message(FATAL_ERROR "Batches of ${size}: a batch runs ${_count} cases: '${_line}'")
    endif()
    list(APPEND _added ${_filter})
  endforeach()
  list(LENGTH _lines _tests)
  set(_added ${_added} PARENT_SCOPE)
  set(_tests ${_tests} PARENT_SCOPE)
endfunction()

# size, number of tests it must make
foreach(_case IN ITEMS 1:7 3:3 10:1)
  string(REPLACE ":" ";" _case ${_case})
  list(GET _case 0 _size)
  list(GET _case 1 _want)
  batches(${_size})
  if(NOT _added STREQUAL _expected)
    message(FATAL_ERROR "Batches of ${_size} ask for\n  ${_added}\ninstead of\n  ${_expected}")
  endif()
  if(NOT _tests EQUAL _want)
    message(FATAL_ERROR "Batches of ${_size}: ${_tests} tests instead of ${_want}")
  endif()
endforeach()

# A program with no cases gets a test that fails rather than none at all.
file(WRITE ${WORK_DIR}/listing.txt "Running main() from gtest_main.cc\n")
batches(5)
if(NOT _tests EQUAL 1 OR _added)
  message(FATAL_ERROR "A program with no cases made ${_tests} tests asking for '${_added}'")
endif()
message(STATUS "Test cases are batched whole and once")

# Registers the cases of one GoogleTest program with CTest in batches: each
# CTest test runs up to BATCH cases of the program in one process (a filter
# naming them), so that a run starts a few hundred processes instead of one
# per case. Every case still runs; a failing batch names its failing cases in
# its output.
#
# Run after the program is linked:
#   cmake -DPROGRAM=path -DNAME=program-name -DOUTPUT=file.cmake
#         -DWORK_DIR=dir -DBATCH=n -DTIMEOUT=s -P QmtTestBatches.cmake
# or, with LISTING=file instead of PROGRAM, on a saved --gtest_list_tests
# output (the check of this script does so).
# OUTPUT receives the add_test() calls, included by CTest.

foreach(_var NAME OUTPUT WORK_DIR BATCH TIMEOUT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "QmtTestBatches: ${_var} is not set")
  endif()
endforeach()
if(NOT BATCH MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "QmtTestBatches: BATCH must be a positive number, not '${BATCH}'")
endif()

if(DEFINED LISTING)
  file(READ ${LISTING} _listing)
else()
  execute_process(COMMAND ${PROGRAM} --gtest_list_tests
                  WORKING_DIRECTORY ${WORK_DIR}
                  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors
                  RESULT_VARIABLE _result TIMEOUT 120)
  if(NOT _result EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "Listing the cases of ${PROGRAM} failed (${_result}):\n${_listing}\n${_errors}")
  endif()
endif()

# The listing: a suite per line ("Suite." or "Suite.  # TypeParam = ..."),
# then its cases indented by two spaces ("  Case" or "  Case  # GetParam() = ...").
# Semicolons would split the CMake lists below; no test name holds one.
string(REPLACE ";" "," _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_cases "")
set(_suite "")
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE "  #.*$" "" _line "${_line}")
  string(REGEX REPLACE "[ \r]+$" "" _line "${_line}")
  if(_line MATCHES "^  ([^ ]+)$")
    set(_case ${CMAKE_MATCH_1})
    if(_suite STREQUAL "")
      message(FATAL_ERROR "QmtTestBatches: case '${_case}' of ${NAME} comes before any suite")
    endif()
    # Disabled cases do not run unless asked for; they are left out as
    # GoogleTest leaves them out.
    if(NOT _case MATCHES "^DISABLED_" AND NOT _suite MATCHES "^DISABLED_|/DISABLED_")
      list(APPEND _cases "${_suite}.${_case}")
    endif()
  elseif(_line MATCHES "^([^ ]+)\\.$")
    set(_suite ${CMAKE_MATCH_1})
  endif()
  # Other lines (the note of GoogleTest's main, output of the program's own
  # start) name no case.
endforeach()

list(LENGTH _cases _count)
set(_content "# Cases of ${NAME} in batches of at most ${BATCH} (made by QmtTestBatches.cmake)\n")
if(_count EQUAL 0)
  string(APPEND _content "add_test([=[${NAME}.NO_CASES]=] [=[${NAME}.NO_CASES]=])\n")
else()
  math(EXPR _batches "(${_count} + ${BATCH} - 1) / ${BATCH}")
  set(_index 0)
  set(_batch 0)
  while(_index LESS _count)
    math(EXPR _batch "${_batch} + 1")
    math(EXPR _end "${_index} + ${BATCH}")
    if(_end GREATER _count)
      set(_end ${_count})
    endif()
    set(_filter "")
    while(_index LESS _end)
      list(GET _cases ${_index} _case)
      list(APPEND _filter ${_case})
      math(EXPR _index "${_index} + 1")
    endwhile()
    list(GET _filter 0 _first)
    list(LENGTH _filter _size)
    # The name says the program, the batch and its first case.
    set(_name "${NAME}:${_batch}/${_batches}:${_first}")
    if(_size GREATER 1)
      math(EXPR _more "${_size} - 1")
      string(APPEND _name "+${_more}")
    endif()
    list(JOIN _filter ":" _filter)
    string(APPEND _content
      "add_test([=[${_name}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${_filter}]=])\n"
      "set_tests_properties([=[${_name}]=] PROPERTIES WORKING_DIRECTORY [=[${WORK_DIR}]=] TIMEOUT ${TIMEOUT})\n")
  endwhile()
endif()
file(WRITE ${OUTPUT} "${_content}")

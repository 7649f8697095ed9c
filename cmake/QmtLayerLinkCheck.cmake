cmake_minimum_required(VERSION 3.25)

# Checks that no test program of a layer links a library of a layer that its
# own layer does not hold, reading the link lines of the generated build
# files (Ninja's build.ninja, or a Makefile build's link.txt files).
# Run as a test:  cmake -DPROGRAMS=<file> -DBUILD_DIR=<build folder> -P QmtLayerLinkCheck.cmake
# PROGRAMS holds one line per program: "program:layer:archive,archive,..."
# (the archives of the layers it must not link).

file(STRINGS "${PROGRAMS}" _programs)
if(NOT _programs)
  message(FATAL_ERROR "No test program of a layer is listed in ${PROGRAMS}")
endif()

# The link libraries of every program, from build.ninja: a program's link
# statement ("build <path>/<program>: CXX_EXECUTABLE_LINKER__...") is
# followed by its variables, among them LINK_LIBRARIES; the statements of
# shared libraries are read too, so that none lends a program its line.
set(_ninja "${BUILD_DIR}/build.ninja")
if(EXISTS "${_ninja}")
  file(STRINGS "${_ninja}" _lines REGEX "^build [^:]+: [A-Z]+_(EXECUTABLE|SHARED_LIBRARY|MODULE)_LINKER__|^  LINK_LIBRARIES = ")
  set(_current "")
  foreach(_line IN LISTS _lines)
    # The program is the statement's first output; a program whose link
    # also writes its list of test batches names that list after it.
    if(_line MATCHES "^build ([^ :]+)[^:]*: ")
      get_filename_component(_current "${CMAKE_MATCH_1}" NAME)
      set(_linked_${_current} "")
      set(_seen_${_current} TRUE)
    elseif(_current AND _line MATCHES "^  LINK_LIBRARIES = (.*)$")
      set(_linked_${_current} "${CMAKE_MATCH_1}")
      set(_current "")
    endif()
  endforeach()
endif()

set(_failures "")
foreach(_entry IN LISTS _programs)
  if(NOT _entry MATCHES "^([^:]+):([^:]+):(.*)$")
    continue()
  endif()
  set(_program "${CMAKE_MATCH_1}")
  set(_layer "${CMAKE_MATCH_2}")
  string(REPLACE "," ";" _foreign "${CMAKE_MATCH_3}")
  if(NOT _seen_${_program})
    file(GLOB_RECURSE _link_txt "${BUILD_DIR}/*/CMakeFiles/${_program}.dir/link.txt")
    if(NOT _link_txt)
      list(APPEND _failures "${_program}: no link line found")
      continue()
    endif()
    list(GET _link_txt 0 _link_txt)
    file(READ "${_link_txt}" _linked_${_program})
  endif()
  string(REGEX REPLACE "[ \t\n]+" ";" _items "${_linked_${_program}}")
  set(_wrong "")
  foreach(_item IN LISTS _items)
    get_filename_component(_item_name "${_item}" NAME)
    if(_item_name IN_LIST _foreign)
      list(APPEND _wrong "${_item_name}")
    endif()
  endforeach()
  if(_wrong)
    list(REMOVE_DUPLICATES _wrong)
    list(JOIN _wrong ", " _wrong)
    list(APPEND _failures "${_program} (layer ${_layer}) links ${_wrong}")
  endif()
endforeach()

if(_failures)
  list(JOIN _failures "\n  " _text)
  message(FATAL_ERROR "Test programs linking layers above their own:\n  ${_text}")
endif()
list(LENGTH _programs _count)
message(STATUS "${_count} test programs link their own layer and those below it only")

# Checks that no source of the library includes a header of a higher layer.
# Run as a test:  cmake -DROOT=<qmtfilesdk> -DORDER=<ranks> -DALLOWED=<file> -P QmtLayerCheck.cmake
# ORDER lists "folder=rank" pairs (a folder inside another is its own
# layer); two folders of the same rank may not include each other either.
# ALLOWED lists the upward includes still to be cut, one "source -> header"
# per line; any other upward include fails the check, and so does a listed
# one that no longer exists in a source that does (so the list only
# shrinks; a tree without some folders still passes).

string(REPLACE "," ";" ORDER "${ORDER}")

include(${CMAKE_CURRENT_LIST_DIR}/QmtLayerFolders.cmake)

set(_allowed "")
if(EXISTS "${ALLOWED}")
  file(STRINGS "${ALLOWED}" _lines)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^[^#].* -> ")
      list(APPEND _allowed "${_line}")
    endif()
  endforeach()
endif()

file(GLOB_RECURSE _files RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp" "${ROOT}/*.c")
set(_found "")
set(_failures "")
foreach(_file IN LISTS _files)
  qmt_longest_folder("${_file}" "${ORDER}" _rank _folder)
  if(_rank STREQUAL "")
    continue()
  endif()
  file(STRINGS "${ROOT}/${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _header "${_line}")
    if(NOT EXISTS "${ROOT}/${_header}")
      continue()
    endif()
    qmt_longest_folder("${_header}" "${ORDER}" _header_rank _header_folder)
    if(_header_rank STREQUAL "" OR _header_folder STREQUAL _folder)
      continue()
    endif()
    if(_header_rank GREATER_EQUAL _rank)
      set(_tie "${_file} -> ${_header}")
      list(FIND _allowed "${_tie}" _at)
      if(_at LESS 0)
        list(APPEND _failures "${_tie}")
      else()
        list(APPEND _found "${_tie}")
      endif()
    endif()
  endforeach()
endforeach()

foreach(_tie IN LISTS _allowed)
  list(FIND _found "${_tie}" _at)
  string(REGEX REPLACE " -> .*" "" _source "${_tie}")
  if(_at LESS 0 AND EXISTS "${ROOT}/${_source}")
    list(APPEND _failures "${_tie} (listed as allowed but gone: take it off the list)")
  endif()
endforeach()

if(_failures)
  list(JOIN _failures "\n  " _text)
  message(FATAL_ERROR "Includes across layers:\n  ${_text}")
endif()

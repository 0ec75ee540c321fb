# The two forms of the exported surface agree: every name of the mapfile (src/exports.mapfile,
# Solaris link-editor, version 2 syntax, which takes exact names only) matches a global pattern
# of the version script (src/exports.map, GNU ld, gold, lld), every pattern matches a name of
# the mapfile, and both make everything else local. (The test exported_symbols compares the
# mapfile's names with the built library's dynamic symbol table.)
#
# Included by tests/CMakeLists.txt, this file registers the test; run with `cmake -P`, it
# performs the check.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_test(NAME linker_maps
           COMMAND ${CMAKE_COMMAND}
                   -DZELCI_VERSION_SCRIPT=${PROJECT_SOURCE_DIR}/src/exports.map
                   -DZELCI_MAPFILE=${PROJECT_SOURCE_DIR}/src/exports.mapfile
                   -P "${CMAKE_CURRENT_LIST_FILE}")
  set_tests_properties(linker_maps PROPERTIES LABELS "package")
  return()
endif()

# ---- script mode -------------------------------------------------------------------------

cmake_policy(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/linker_maps_read.cmake")

set(_errors "")
zelci_read_version_script("${ZELCI_VERSION_SCRIPT}" _patterns _script_local)
zelci_read_mapfile("${ZELCI_MAPFILE}" _names _mapfile_local)
foreach(_which _script_local _mapfile_local)
  if(NOT ${_which} STREQUAL "*")
    string(APPEND _errors "  ${_which}: local must be * alone, found [${${_which}}]\n")
  endif()
endforeach()

# A glob of the version script as a regular expression: * any run, ? one character.
function(zelci_glob_regex glob out_var)
  string(REGEX REPLACE "([][.+^$()|\\\\])" "\\\\\\1" re "${glob}")
  string(REPLACE "*" ".*" re "${re}")
  string(REPLACE "?" "." re "${re}")
  set(${out_var} "^${re}$" PARENT_SCOPE)
endfunction()

set(_used_patterns "")
foreach(_name IN LISTS _names)
  set(_matched FALSE)
  foreach(_pattern IN LISTS _patterns)
    zelci_glob_regex("${_pattern}" _re)
    if(_name MATCHES "${_re}")
      set(_matched TRUE)
      list(APPEND _used_patterns "${_pattern}")
    endif()
  endforeach()
  if(NOT _matched)
    string(APPEND _errors "  the mapfile exports ${_name}, which the version script does not\n")
  endif()
endforeach()
foreach(_pattern IN LISTS _patterns)
  if(NOT _pattern IN_LIST _used_patterns)
    string(APPEND _errors "  the version script exports ${_pattern}, of which the mapfile names nothing\n")
  endif()
endforeach()

if(_errors)
  message(FATAL_ERROR "the linker maps differ:\n${_errors}")
endif()
list(LENGTH _names _count)
list(LENGTH _patterns _pattern_count)
message(STATUS "the mapfile's ${_count} names are what the version script's ${_pattern_count} patterns export")

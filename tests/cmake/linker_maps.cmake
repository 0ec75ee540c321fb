# The two forms of the exported surface name the same symbols: the global and local patterns of
# the version script (src/exports.map, GNU ld, gold, lld) equal those of the mapfile
# (src/exports.mapfile, Solaris link-editor, version 2 syntax), in the same order.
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

# The entries of one scope block ("global:" or "local:") of a map's text, in order.
function(zelci_scope_entries text scope out_var)
  if(NOT text MATCHES "${scope}:([^:]*)(local:|})")
    message(FATAL_ERROR "no ${scope}: section")
  endif()
  string(REGEX REPLACE "[ \t\n]" "" block "${CMAKE_MATCH_1}")
  if(NOT block MATCHES ";$")
    message(FATAL_ERROR "${scope}: the last entry has no ';'")
  endif()
  string(REGEX REPLACE ";$" "" names "${block}")
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

file(READ "${ZELCI_VERSION_SCRIPT}" _script)
file(READ "${ZELCI_MAPFILE}" _mapfile)
# Comments: /* ... */ in the version script, # to the end of the line in the mapfile.
string(REGEX REPLACE "/\\*([^*]|\\*[^/])*\\*/" "" _script "${_script}")
string(REGEX REPLACE "#[^\n]*" "" _mapfile "${_mapfile}")

set(_errors "")
if(NOT _mapfile MATCHES "^[ \t\n]*\\$mapfile_version 2[ \t]*\n[ \t\n]*SYMBOL_SCOPE[ \t\n]*{")
  string(APPEND _errors "  the mapfile does not start with $mapfile_version 2 and SYMBOL_SCOPE {\n")
endif()
if(_script MATCHES "extern")
  string(APPEND _errors "  the version script has a language block; the mapfile cannot say that\n")
endif()
foreach(_scope global local)
  zelci_scope_entries("${_script}" ${_scope} _from_script)
  zelci_scope_entries("${_mapfile}" ${_scope} _from_mapfile)
  if(NOT _from_script STREQUAL _from_mapfile)
    string(REPLACE ";" " " _from_script "${_from_script}")
    string(REPLACE ";" " " _from_mapfile "${_from_mapfile}")
    string(APPEND _errors "  ${_scope}: version script [${_from_script}], mapfile [${_from_mapfile}]\n")
  endif()
endforeach()
zelci_scope_entries("${_script}" local _local)
if(NOT _local STREQUAL "*")
  string(APPEND _errors "  local: must be * alone, found [${_local}]\n")
endif()
if(_errors)
  message(FATAL_ERROR "the linker maps differ:\n${_errors}")
endif()
zelci_scope_entries("${_script}" global _global)
list(LENGTH _global _count)
message(STATUS "the version script and the mapfile export the same ${_count} patterns")

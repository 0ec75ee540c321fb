# Readers of the two linker maps, for the checks linker_maps.cmake and exports.cmake (not a test
# of its own: it registers nothing when included by tests/CMakeLists.txt).

if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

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

# The global patterns and the local entries of a version script (/* */ comments).
function(zelci_read_version_script path global_var local_var)
  file(READ "${path}" text)
  string(REGEX REPLACE "/\\*([^*]|\\*[^/])*\\*/" "" text "${text}")
  if(text MATCHES "extern")
    message(FATAL_ERROR "${path}: a language block; keep to mangled patterns")
  endif()
  zelci_scope_entries("${text}" global global)
  zelci_scope_entries("${text}" local local)
  set(${global_var} "${global}" PARENT_SCOPE)
  set(${local_var} "${local}" PARENT_SCOPE)
endfunction()

# The global names and the local entries of a version 2 mapfile with one SYMBOL_SCOPE (#
# comments).
function(zelci_read_mapfile path global_var local_var)
  file(READ "${path}" text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  if(NOT text MATCHES "^[ \t\n]*\\$mapfile_version 2[ \t]*\n[ \t\n]*SYMBOL_SCOPE[ \t\n]*{")
    message(FATAL_ERROR "${path} does not start with $mapfile_version 2 and SYMBOL_SCOPE {")
  endif()
  zelci_scope_entries("${text}" global global)
  zelci_scope_entries("${text}" local local)
  foreach(name IN LISTS global)
    # Solaris 10's link-editor takes exact names; an unquoted name is letters, digits, _ and $.
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_$]*$")
      message(FATAL_ERROR "${path}: '${name}' is no plain symbol name")
    endif()
  endforeach()
  set(${global_var} "${global}" PARENT_SCOPE)
  set(${local_var} "${local}" PARENT_SCOPE)
endfunction()

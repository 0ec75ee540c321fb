# The exported surface of the shared library: its dynamic symbol table holds the namespace
# zelclientinteractionlib (with the type information and virtual tables of its classes) and the
# log section tovinteraction_log, nothing else, and every operation of the public headers; it
# is exactly what the Solaris mapfile (src/exports.mapfile) names, compared by demangled name
# with the standard library's inline namespace left out, so that every build can compare; the
# libraries carry their versioned SONAMEs; pugixml stays inside the XML component.
#
# Included by tests/CMakeLists.txt, this file registers the test; run with `cmake -P`, it
# performs the check.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  find_program(ZELCI_NM nm)
  find_program(ZELCI_READELF readelf)
  find_program(ZELCI_CXXFILT c++filt)
  if(NOT ZELCI_NM OR NOT ZELCI_READELF OR NOT ZELCI_CXXFILT)
    message(STATUS "exported_symbols skipped: nm, readelf or c++filt (binutils) not found")
    return()
  endif()
  add_test(NAME exported_symbols
           COMMAND ${CMAKE_COMMAND}
                   -DZELCI_NM=${ZELCI_NM} -DZELCI_READELF=${ZELCI_READELF}
                   -DZELCI_CXXFILT=${ZELCI_CXXFILT}
                   -DZELCI_MAPFILE=${PROJECT_SOURCE_DIR}/src/exports.mapfile
                   -DZELCI_LIBRARY=$<TARGET_FILE:ZelClientInteractionLib>
                   -DZELCI_COMMONLIB=$<TARGET_FILE:zelci_platform_common>
                   -DZELCI_MODELLIB=$<TARGET_FILE:zelci_platform_model>
                   -DZELCI_MAJOR=${PROJECT_VERSION_MAJOR}
                   -P "${CMAKE_CURRENT_LIST_FILE}")
  set_tests_properties(exported_symbols PROPERTIES LABELS "package")
  return()
endif()

# ---- script mode -------------------------------------------------------------------------

cmake_policy(VERSION 3.16)

set(_errors "")
macro(zelci_error text)
  string(APPEND _errors "  ${text}\n")
endmacro()

function(zelci_exec out_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# The demangled names of the defined dynamic symbols of a library, one list entry each.
function(zelci_dynamic_symbols library out_var)
  zelci_exec(text ${ZELCI_NM} -D --defined-only -C "${library}")
  # Entries may hold ';' (never in C++ names) and brackets; keep them out of list splitting.
  string(REPLACE "[" "<lbr>" text "${text}")
  string(REPLACE "]" "<rbr>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
      set(name "${CMAKE_MATCH_1}")
      string(REPLACE "<lbr>" "[" name "${name}")
      string(REPLACE "<rbr>" "]" name "${name}")
      list(APPEND names "${name}")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "unexpected nm line: ${line}")
    endif()
  endforeach()
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

# SONAMEs.
foreach(_pair "${ZELCI_LIBRARY}=libZelClientInteractionLib" "${ZELCI_COMMONLIB}=libCommonLib"
              "${ZELCI_MODELLIB}=libTebModelLib")
  string(REGEX REPLACE "=[^=]*$" "" _file "${_pair}")
  string(REGEX REPLACE "^.*=" "" _stem "${_pair}")
  zelci_exec(_dynamic ${ZELCI_READELF} -d "${_file}")
  if(NOT _dynamic MATCHES "\\(SONAME\\)[^\n]*\\[([^]\n]*)\\]")
    zelci_error("${_file}: no SONAME")
  elseif(NOT CMAKE_MATCH_1 STREQUAL "${_stem}.so.${ZELCI_MAJOR}")
    zelci_error("${_file}: SONAME ${CMAKE_MATCH_1}, expected ${_stem}.so.${ZELCI_MAJOR}")
  endif()
  if(_file STREQUAL ZELCI_LIBRARY)
    set(_library_dynamic "${_dynamic}")
  endif()
endforeach()

# The library links the platform libraries by their SONAMEs, and not pugixml.
foreach(_needed libCommonLib.so.${ZELCI_MAJOR} libTebModelLib.so.${ZELCI_MAJOR})
  string(REPLACE "." "\\." _needed_re "${_needed}")
  if(NOT _library_dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[${_needed_re}\\]")
    zelci_error("libZelClientInteractionLib does not need ${_needed}")
  endif()
endforeach()
if(_library_dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[(libpugixml[^]]*)\\]")
  zelci_error("libZelClientInteractionLib needs ${CMAKE_MATCH_1}: pugixml leaks past the XML component")
endif()

# Nothing of pugixml is exported by the stand-ins either.
foreach(_file "${ZELCI_COMMONLIB}" "${ZELCI_MODELLIB}")
  zelci_dynamic_symbols("${_file}" _names)
  foreach(_name IN LISTS _names)
    if(_name MATCHES "pugi::")
      zelci_error("${_file} exports ${_name}")
    endif()
  endforeach()
endforeach()

# The library's own table: only its namespace and the log section.
zelci_dynamic_symbols("${ZELCI_LIBRARY}" _names)
set(_ns "zelclientinteractionlib::")
set(_allowed "^((typeinfo for |typeinfo name for |vtable for )?${_ns}|tovinteraction_log$)")
foreach(_name IN LISTS _names)
  if(NOT _name MATCHES "${_allowed}")
    zelci_error("exported from outside the namespace: ${_name}")
  endif()
endforeach()

# Every operation that the public headers declare, and the log section, are exported.
set(_expected
    "tovinteraction_log"
    "${_ns}SEventConfig::SEventConfig()"
    "${_ns}SEventConfig::SEventConfig(std::"
    "${_ns}SEventConfig::ToXmlString"
    "${_ns}SEventConfig::FromXmlString"
    "${_ns}SJobConfiguration::SJobConfiguration("
    "${_ns}SJobConfiguration::ToXml(xmlpp::CXmlNode&) const"
    "${_ns}SJobConfiguration::ToXmlString"
    "${_ns}SJobConfiguration::FromXml(xmlpp::CXmlNode&)"
    "${_ns}SJobConfiguration::FromXmlString"
    "${_ns}SSessionSerialization::SSessionSerialization("
    "${_ns}SSessionSerialization::ToXml(xmlpp::CXmlNode&) const"
    "${_ns}SSessionSerialization::ToXmlString"
    "${_ns}SSessionSerialization::FromXml(xmlpp::CXmlNode&)"
    "${_ns}SSessionSerialization::FromXmlString"
    "${_ns}SZelProductInfo::ToXmlString"
    "${_ns}SZelProductInfo::FromXmlString"
    "${_ns}SVersionSerialization::ToXmlString"
    "${_ns}SVersionSerialization::FromXmlString"
    "${_ns}SZelOwnershipInfo::SZelOwnershipInfo()"
    "${_ns}SZelOwnershipInfo::ToXmlString"
    "${_ns}SZelOwnershipInfo::FromXmlString"
    "${_ns}CZelClientLogger::~CZelClientLogger()"
    "${_ns}CZelClientLogger::Info("
    "${_ns}CZelClientLogger::Error("
    "typeinfo for ${_ns}CZelClientLogger"
    "vtable for ${_ns}CZelClientLogger")
foreach(_prefix IN LISTS _expected)
  set(_found FALSE)
  string(LENGTH "${_prefix}" _length)
  foreach(_name IN LISTS _names)
    string(SUBSTRING "${_name}" 0 ${_length} _head)
    if(_head STREQUAL _prefix)
      set(_found TRUE)
      break()
    endif()
  endforeach()
  if(NOT _found)
    zelci_error("not exported: ${_prefix}...")
  endif()
endforeach()

# The same names as the mapfile, whose names are mangled for x86-64 with libstdc++: compared
# demangled, without the standard library's inline namespace and ABI tag.
function(zelci_plain_names out_var)
  set(plain)
  foreach(name IN LISTS ARGN)
    string(REPLACE "[abi:cxx11]" "" name "${name}")
    string(REPLACE "std::__cxx11::" "std::" name "${name}")
    string(REPLACE "std::__1::" "std::" name "${name}")
    list(APPEND plain "${name}")
  endforeach()
  list(SORT plain)
  set(${out_var} "${plain}" PARENT_SCOPE)
endfunction()
include("${CMAKE_CURRENT_LIST_DIR}/linker_maps_read.cmake")
zelci_read_mapfile("${ZELCI_MAPFILE}" _mapfile_names _mapfile_local)
zelci_exec(_demangled ${ZELCI_CXXFILT} ${_mapfile_names})
string(REPLACE "[" "<lbr>" _demangled "${_demangled}")
string(REPLACE "]" "<rbr>" _demangled "${_demangled}")
string(REPLACE "<lbr>abi:cxx11<rbr>" "" _demangled "${_demangled}")
string(REGEX REPLACE "\n$" "" _demangled "${_demangled}")
string(REPLACE "\n" ";" _demangled "${_demangled}")
zelci_plain_names(_from_mapfile ${_demangled})
zelci_plain_names(_from_library ${_names})
# Compared as lists, duplicates kept: constructors and destructors (C1/C2, D0/D1/D2) share a
# demangled name.
set(_only_library "${_from_library}")
set(_only_mapfile "")
foreach(_name IN LISTS _from_mapfile)
  list(FIND _only_library "${_name}" _at)
  if(_at EQUAL -1)
    list(APPEND _only_mapfile "${_name}")
  else()
    list(REMOVE_AT _only_library ${_at})
  endif()
endforeach()
foreach(_name IN LISTS _only_library)
  zelci_error("exported but not in the mapfile (run scripts/exports-mapfile): ${_name}")
endforeach()
foreach(_name IN LISTS _only_mapfile)
  zelci_error("in the mapfile but not exported (run scripts/exports-mapfile): ${_name}")
endforeach()

list(LENGTH _names _count)
if(_errors)
  string(REPLACE ";" "\n  " _all "${_names}")
  message(FATAL_ERROR "exported surface of ${ZELCI_LIBRARY}:\n${_errors}"
                      "all ${_count} exported symbols:\n  ${_all}")
endif()
message(STATUS "${_count} exported symbols, all in ${_ns} or tovinteraction_log, "
               "the same as the mapfile's")

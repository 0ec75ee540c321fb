# Which link-editor builds the shared libraries: "gnu" for GNU ld, gold, lld and mold (which take
# a version script and --no-undefined), "solaris" for the Solaris link-editor (a mapfile with -M,
# and -z defs), "unknown" otherwise. Sets ZELCI_LINKER_KIND.
#
# CMake names the linker itself only from 3.29 (CMAKE_CXX_COMPILER_LINKER_ID); before that the
# compiler driver is asked to run the linker with --version, and on Solaris with -V.

function(zelci_linker_banner out_var)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${ARGN}
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
  set(${out_var} "${_out}${_err}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED ZELCI_LINKER_KIND)
  set(_kind unknown)
  if(DEFINED CMAKE_CXX_COMPILER_LINKER_ID)
    if(CMAKE_CXX_COMPILER_LINKER_ID MATCHES "^(GNU|GNUgold|LLD|MOLD)$")
      set(_kind gnu)
    elseif(CMAKE_CXX_COMPILER_LINKER_ID STREQUAL "Solaris")
      set(_kind solaris)
    endif()
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "SunPro")
    # Developer Studio links with the Solaris link-editor only.
    set(_kind solaris)
  else()
    separate_arguments(_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}")
    zelci_linker_banner(_banner ${_flags} -Wl,--version)
    if(_banner MATCHES "GNU ld|GNU gold|LLD|mold")
      set(_kind gnu)
    elseif(CMAKE_SYSTEM_NAME STREQUAL "SunOS")
      zelci_linker_banner(_banner ${_flags} -Wl,-V)
      if(_banner MATCHES "Solaris Link Editors")
        set(_kind solaris)
      endif()
    endif()
  endif()
  set(ZELCI_LINKER_KIND "${_kind}" CACHE STRING
      "Link-editor family of the shared libraries (gnu, solaris or unknown)")
  message(STATUS "Link-editor: ${ZELCI_LINKER_KIND}")
endif()

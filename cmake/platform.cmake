# Where the platform libraries come from (ZELCI_PLATFORM):
#   bundled   our stand-ins under platform/, built here (the default)
#   external  platform libraries found outside this tree; nothing under platform/ is built.
#             Each of the three is taken, in this order, from
#               - a target the host build already defines, named by
#                 ZELCI_PLATFORM_COMMONLIB_TARGET, ZELCI_PLATFORM_TEBMODELLIB_TARGET and
#                 ZELCI_PLATFORM_APIGEN_TARGET (default CommonLib, TebModelLib, ApiGen);
#               - headers and libraries under ZELCI_PLATFORM_ROOT, or under a directory of
#                 CMAKE_PREFIX_PATH, each with include/ and lib/ (libCommonLib, libTebModelLib;
#                 the logging interface is headers only). The paths found are cached as
#                 ZELCI_PLATFORM_*_INCLUDE_DIR and ZELCI_PLATFORM_*_LIBRARY, which may also be
#                 given directly.
# Sets ZELCI_PLATFORM_COMMONLIB, ZELCI_PLATFORM_TEBMODELLIB and ZELCI_PLATFORM_APIGEN: the
# targets the library links.
set(ZELCI_PLATFORM bundled CACHE STRING "Where the platform libraries come from: bundled (our stand-ins) or external")
set_property(CACHE ZELCI_PLATFORM PROPERTY STRINGS bundled external)

if(ZELCI_PLATFORM STREQUAL "bundled")
  # The XML component is over pugixml; found here, so that the tests and the benchmarks, which
  # read documents with it too, see the same imported target.
  find_package(pugixml REQUIRED)
  add_subdirectory(platform)
  set(ZELCI_PLATFORM_COMMONLIB zelci_platform_common)
  set(ZELCI_PLATFORM_TEBMODELLIB zelci_platform_model)
  set(ZELCI_PLATFORM_APIGEN zelci_platform_apigen)
  return()
elseif(NOT ZELCI_PLATFORM STREQUAL "external")
  message(FATAL_ERROR "ZELCI_PLATFORM must be bundled or external, not '${ZELCI_PLATFORM}'")
endif()

set(ZELCI_PLATFORM_ROOT "" CACHE PATH "Prefix of the external platform libraries (include/, lib/)")
set(ZELCI_PLATFORM_COMMONLIB_TARGET CommonLib CACHE STRING "The host's target of the common library")
set(ZELCI_PLATFORM_TEBMODELLIB_TARGET TebModelLib CACHE STRING "The host's target of the model library")
set(ZELCI_PLATFORM_APIGEN_TARGET ApiGen CACHE STRING "The host's target of the logging interface")
set(_zelci_hints "")
if(ZELCI_PLATFORM_ROOT)
  set(_zelci_hints HINTS "${ZELCI_PLATFORM_ROOT}")
endif()

# zelci_external_platform(<PART> <library name or empty> <a header it holds> <needs...>)
# Sets ZELCI_PLATFORM_<PART> to the host's target or to an imported target over the paths.
function(zelci_external_platform part library header)
  set(_host "${ZELCI_PLATFORM_${part}_TARGET}")
  if(_host AND TARGET "${_host}")
    message(STATUS "Platform ${part}: the host's target ${_host}")
    set(ZELCI_PLATFORM_${part} "${_host}" PARENT_SCOPE)
    return()
  endif()
  find_path(ZELCI_PLATFORM_${part}_INCLUDE_DIR "${header}" ${_zelci_hints} PATH_SUFFIXES include)
  if(NOT ZELCI_PLATFORM_${part}_INCLUDE_DIR)
    message(FATAL_ERROR "ZELCI_PLATFORM=external: no target ${_host}, and ${header} was not found "
                        "under ZELCI_PLATFORM_ROOT or CMAKE_PREFIX_PATH (include/)")
  endif()
  set(_imported "zelclientinteractionlib_platform::${part}")
  if(library)
    find_library(ZELCI_PLATFORM_${part}_LIBRARY "${library}" ${_zelci_hints} PATH_SUFFIXES lib)
    if(NOT ZELCI_PLATFORM_${part}_LIBRARY)
      message(FATAL_ERROR "ZELCI_PLATFORM=external: no target ${_host}, and lib${library} was "
                          "not found under ZELCI_PLATFORM_ROOT or CMAKE_PREFIX_PATH (lib/)")
    endif()
    # Known as shared, so that the library's installed run-time search path gets its directory
    # (INSTALL_RPATH_USE_LINK_PATH, cmake/install.cmake).
    if(ZELCI_PLATFORM_${part}_LIBRARY MATCHES "${CMAKE_STATIC_LIBRARY_SUFFIX}$")
      set(ZELCI_PLATFORM_${part}_KIND STATIC CACHE INTERNAL "")
    else()
      set(ZELCI_PLATFORM_${part}_KIND SHARED CACHE INTERNAL "")
    endif()
    add_library(${_imported} ${ZELCI_PLATFORM_${part}_KIND} IMPORTED)
    set_target_properties(${_imported} PROPERTIES
      IMPORTED_LOCATION "${ZELCI_PLATFORM_${part}_LIBRARY}")
    message(STATUS "Platform ${part}: ${ZELCI_PLATFORM_${part}_LIBRARY}")
  else()
    add_library(${_imported} INTERFACE IMPORTED)
    message(STATUS "Platform ${part}: headers in ${ZELCI_PLATFORM_${part}_INCLUDE_DIR}")
  endif()
  set_target_properties(${_imported} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ZELCI_PLATFORM_${part}_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
  set(ZELCI_PLATFORM_${part} "${_imported}" PARENT_SCOPE)
endfunction()

zelci_external_platform(COMMONLIB CommonLib xmlpp/xmlpp.h)
zelci_external_platform(TEBMODELLIB TebModelLib tebplatform/model/CDateTimeEx.h
                        ${ZELCI_PLATFORM_COMMONLIB})
zelci_external_platform(APIGEN "" apigen/ILogger.h)
unset(_zelci_hints)

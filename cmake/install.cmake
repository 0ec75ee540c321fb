# Installs the library and, with the bundled platform, the platform stand-ins it links (the
# runtime component, with ZELCI_INSTALL); with ZELCI_INSTALL_DEVELOPMENT also their headers, a
# CMake package with a version file and a pkg-config file, so that consumers find everything
# from the install prefix alone (the dev component).
#
# Layout under the prefix (LIBDIR is CMAKE_INSTALL_LIBDIR):
#   LIBDIR/libZelClientInteractionLib.so*       the library, in the public library directory
#   LIBDIR/zelclientinteractionlib/lib*.so*     the platform stand-ins, in a private directory of
#                                               their own, so that the real platform libraries,
#                                               which carry the same names, can be installed
#                                               beside ours without a clash
# Every installed binary finds what it links through a RUNPATH relative to its own place
# ($ORIGIN), so the prefix can be anywhere and can be moved. With an external platform only
# the library is installed; it finds the platform libraries in the directories it was linked
# with (INSTALL_RPATH_USE_LINK_PATH), and its CMake package defines the platform's imported
# targets again from the paths found here, or expects the consumer to define the host
# targets it was built with. The pkg-config file is written for the bundled platform only.
include(CMakePackageConfigHelpers)

set(ZELCI_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/zelclientinteractionlib")
set(ZELCI_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/zelclientinteractionlib")

# The path from one install directory to another, for $ORIGIN: relative when both hang off the
# prefix, the absolute target directory otherwise.
function(zelci_origin_path out_var from to)
  if(IS_ABSOLUTE "${from}" OR IS_ABSOLUTE "${to}")
    if(IS_ABSOLUTE "${to}")
      set(${out_var} "${to}" PARENT_SCOPE)
    else()
      set(${out_var} "${CMAKE_INSTALL_PREFIX}/${to}" PARENT_SCOPE)
    endif()
    return()
  endif()
  file(RELATIVE_PATH _rel "/prefix/${from}" "/prefix/${to}")
  if(_rel STREQUAL "")
    set(${out_var} "$ORIGIN" PARENT_SCOPE)
  else()
    set(${out_var} "$ORIGIN/${_rel}" PARENT_SCOPE)
  endif()
endfunction()

set(_zelci_dev ${ZELCI_INSTALL_DEVELOPMENT})
set(_zelci_bundled OFF)
if(ZELCI_PLATFORM STREQUAL "bundled")
  set(_zelci_bundled ON)
endif()
if(_zelci_dev)
  set(_zelci_export EXPORT zelclientinteractionlibTargets)
  set(_zelci_namelink NAMELINK_COMPONENT dev)
else()
  set(_zelci_export "")
  set(_zelci_namelink NAMELINK_SKIP)
endif()

if(_zelci_bundled)
  zelci_origin_path(_zelci_lib_to_private "${CMAKE_INSTALL_LIBDIR}" "${ZELCI_PRIVATE_LIBDIR}")
  set_target_properties(ZelClientInteractionLib PROPERTIES INSTALL_RPATH "${_zelci_lib_to_private}")
  # CommonLib lies beside TebModelLib.
  set_target_properties(zelci_platform_model PROPERTIES INSTALL_RPATH "$ORIGIN")
else()
  # The directories of the platform libraries found by path, named outright: CMake's
  # INSTALL_RPATH_USE_LINK_PATH leaves out every directory inside this project's source or
  # build tree, where a platform installed next to the build (as the strict-platform job does)
  # lies. A host's own targets it still adds from the link line.
  set(_zelci_platform_rpath "")
  foreach(_zelci_part IN ITEMS COMMONLIB TEBMODELLIB)
    if(ZELCI_PLATFORM_${_zelci_part}_LIBRARY AND
       NOT ZELCI_PLATFORM_${_zelci_part}_KIND STREQUAL "STATIC")
      get_filename_component(_zelci_dir "${ZELCI_PLATFORM_${_zelci_part}_LIBRARY}" DIRECTORY)
      list(APPEND _zelci_platform_rpath "${_zelci_dir}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _zelci_platform_rpath)
  set_target_properties(ZelClientInteractionLib PROPERTIES
    INSTALL_RPATH "${_zelci_platform_rpath}" INSTALL_RPATH_USE_LINK_PATH ON)
endif()
if(TARGET zelci)
  # The tool calls the platform libraries directly too, so it needs both directories, the
  # private one first: other libraries under the platform libraries' names in the public
  # directory (the real ones) must not take the stand-ins' place.
  zelci_origin_path(_zelci_bin_to_lib "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_LIBDIR}")
  zelci_origin_path(_zelci_bin_to_private "${CMAKE_INSTALL_BINDIR}" "${ZELCI_PRIVATE_LIBDIR}")
  set_target_properties(zelci PROPERTIES INSTALL_RPATH "${_zelci_bin_to_private};${_zelci_bin_to_lib}")
endif()

set(_zelci_installed ZelClientInteractionLib)
if(_zelci_bundled)
  list(APPEND _zelci_installed zelci_platform_apigen)
endif()
install(TARGETS ${_zelci_installed}
        ${_zelci_export}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime ${_zelci_namelink}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
if(_zelci_bundled)
  install(TARGETS zelci_platform_common zelci_platform_model
          ${_zelci_export}
          LIBRARY DESTINATION ${ZELCI_PRIVATE_LIBDIR} COMPONENT runtime ${_zelci_namelink}
          ARCHIVE DESTINATION ${ZELCI_PRIVATE_LIBDIR} COMPONENT dev
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()
if(NOT _zelci_dev)
  return()
endif()

install(DIRECTORY include/zelclientinteractionlib
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
if(_zelci_bundled)
  foreach(_dir IN LISTS ZELCI_PLATFORM_HEADER_DIRS)
    install(DIRECTORY "${_dir}"
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelclientinteractionlib/platform COMPONENT dev)
  endforeach()
  set_property(TARGET zelci_platform_common zelci_platform_model zelci_platform_apigen
    APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
    "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zelclientinteractionlib/platform>")
endif()
if(EXISTS "${PROJECT_SOURCE_DIR}/schemas")
  install(DIRECTORY schemas/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zelclientinteractionlib/schemas
          COMPONENT dev FILES_MATCHING PATTERN "*.xsd")
endif()

# With an external platform, the package file defines the imported platform targets the
# library links again (from the paths found by cmake/platform.cmake), or, for targets of the
# host build, asks that the consumer defines them first.
set(ZELCI_PACKAGE_PLATFORM "")
if(NOT _zelci_bundled)
  foreach(_part COMMONLIB TEBMODELLIB APIGEN)
    set(_target "${ZELCI_PLATFORM_${_part}}")
    if(_target MATCHES "^zelclientinteractionlib_platform::")
      get_target_property(_inc ${_target} INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(_links ${_target} INTERFACE_LINK_LIBRARIES)
      if(NOT _links)
        set(_links "")
      endif()
      if(ZELCI_PLATFORM_${_part}_LIBRARY)
        string(APPEND ZELCI_PACKAGE_PLATFORM
          "if(NOT TARGET ${_target})\n"
          "  add_library(${_target} ${ZELCI_PLATFORM_${_part}_KIND} IMPORTED)\n"
          "  set_target_properties(${_target} PROPERTIES IMPORTED_LOCATION \"${ZELCI_PLATFORM_${_part}_LIBRARY}\")\n")
      else()
        string(APPEND ZELCI_PACKAGE_PLATFORM
          "if(NOT TARGET ${_target})\n"
          "  add_library(${_target} INTERFACE IMPORTED)\n")
      endif()
      string(APPEND ZELCI_PACKAGE_PLATFORM
        "  set_target_properties(${_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${_inc}\"\n"
        "    INTERFACE_LINK_LIBRARIES \"${_links}\")\n"
        "endif()\n")
    else()
      string(APPEND ZELCI_PACKAGE_PLATFORM
        "if(NOT TARGET ${_target})\n"
        "  message(FATAL_ERROR \"zelclientinteractionlib was built on the platform target ${_target}: define it before find_package(zelclientinteractionlib)\")\n"
        "endif()\n")
    endif()
  endforeach()
endif()

install(EXPORT zelclientinteractionlibTargets
        NAMESPACE zelclientinteractionlib::
        DESTINATION ${ZELCI_CMAKE_DIR} COMPONENT dev)
# The package file hands the private directory to programs that link the platform libraries
# directly, as a run-time search path (the linker flag of the consumer's own toolchain).
file(RELATIVE_PATH ZELCI_CMAKE_TO_PRIVATE "/prefix/${ZELCI_CMAKE_DIR}" "/prefix/${ZELCI_PRIVATE_LIBDIR}")
configure_package_config_file(cmake/zelclientinteractionlibConfig.cmake.in
  "${PROJECT_BINARY_DIR}/zelclientinteractionlibConfig.cmake"
  INSTALL_DESTINATION ${ZELCI_CMAKE_DIR})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/zelclientinteractionlibConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/zelclientinteractionlibConfig.cmake"
              "${PROJECT_BINARY_DIR}/zelclientinteractionlibConfigVersion.cmake"
        DESTINATION ${ZELCI_CMAKE_DIR} COMPONENT dev)

if(NOT _zelci_bundled)
  return()
endif()

# pkg-config: an absolute libdir or includedir is used as it is; a relative one hangs off the
# prefix. The prefix is the one the files are installed under, which `cmake --install --prefix`
# and the packaging choose at install time, so the file is written in two steps: everything but
# the prefix when configuring, the prefix when installing.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ZELCI_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  set(ZELCI_PC_LIBDIR "\${exec_prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(ZELCI_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(ZELCI_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
# The run-time search path flag of this toolchain (-Wl,-rpath, for GNU-style drivers).
set(ZELCI_PC_RPATH_FLAG "${CMAKE_SHARED_LIBRARY_RUNTIME_CXX_FLAG}")
if(ZELCI_PC_RPATH_FLAG STREQUAL "")
  set(ZELCI_PC_RPATH_FLAG "-Wl,-rpath,")
endif()
# The run-time search path is the private directory as installed, written out rather than
# derived from ${prefix}: pkg-config moves prefix-derived paths into a sysroot it is given,
# while the programs run where the libraries are installed.
if(IS_ABSOLUTE "${ZELCI_PRIVATE_LIBDIR}")
  set(_zelci_pc_runtime_private "${ZELCI_PRIVATE_LIBDIR}")
else()
  set(_zelci_pc_runtime_private "\${CMAKE_INSTALL_PREFIX}/${ZELCI_PRIVATE_LIBDIR}")
endif()
set(ZELCI_PC_PREFIX "@ZELCI_PC_PREFIX@")  # left for the install step
set(ZELCI_PC_RUNTIME_PRIVATE "@ZELCI_PC_RUNTIME_PRIVATE@")
configure_file(cmake/zelclientinteractionlib.pc.in
               "${PROJECT_BINARY_DIR}/pkgconfig/zelclientinteractionlib.pc.in" @ONLY)
install(CODE "
  set(ZELCI_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(ZELCI_PC_RUNTIME_PRIVATE \"${_zelci_pc_runtime_private}\")
  configure_file(\"${PROJECT_BINARY_DIR}/pkgconfig/zelclientinteractionlib.pc.in\"
                 \"${PROJECT_BINARY_DIR}/pkgconfig/zelclientinteractionlib.pc\" @ONLY)"
  COMPONENT dev)
install(FILES "${PROJECT_BINARY_DIR}/pkgconfig/zelclientinteractionlib.pc"
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# Installs the library, the platform stand-ins it links, their headers, and a CMake package
# with a version file and a pkg-config file, so that consumers find everything from the
# install prefix alone.
#
# Layout under the prefix (LIBDIR is CMAKE_INSTALL_LIBDIR):
#   LIBDIR/libZelClientInteractionLib.so*       the library, in the public library directory
#   LIBDIR/zelclientinteractionlib/lib*.so*     the platform stand-ins, in a private directory of
#                                               their own, so that the real platform libraries,
#                                               which carry the same names, can be installed
#                                               beside ours without a clash
# Every installed binary finds what it links through a RUNPATH relative to its own place
# ($ORIGIN), so the prefix can be anywhere and can be moved.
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

zelci_origin_path(_zelci_lib_to_private "${CMAKE_INSTALL_LIBDIR}" "${ZELCI_PRIVATE_LIBDIR}")
set_target_properties(ZelClientInteractionLib PROPERTIES INSTALL_RPATH "${_zelci_lib_to_private}")
set_target_properties(TebModelLib PROPERTIES INSTALL_RPATH "$ORIGIN")  # CommonLib lies beside it
if(TARGET zelci)
  # The tool calls the platform libraries directly too, so it needs both directories, the
  # private one first: other libraries under the platform libraries' names in the public
  # directory (the real ones) must not take the stand-ins' place.
  zelci_origin_path(_zelci_bin_to_lib "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_LIBDIR}")
  zelci_origin_path(_zelci_bin_to_private "${CMAKE_INSTALL_BINDIR}" "${ZELCI_PRIVATE_LIBDIR}")
  set_target_properties(zelci PROPERTIES INSTALL_RPATH "${_zelci_bin_to_private};${_zelci_bin_to_lib}")
endif()

install(TARGETS ZelClientInteractionLib ApiGen
        EXPORT zelclientinteractionlibTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(TARGETS CommonLib TebModelLib
        EXPORT zelclientinteractionlibTargets
        LIBRARY DESTINATION ${ZELCI_PRIVATE_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${ZELCI_PRIVATE_LIBDIR} COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(DIRECTORY include/zelclientinteractionlib
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
foreach(_dir common/include model/include apigen/include)
  install(DIRECTORY platform/${_dir}/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelclientinteractionlib/platform COMPONENT dev)
endforeach()
if(EXISTS "${PROJECT_SOURCE_DIR}/schemas")
  install(DIRECTORY schemas/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zelclientinteractionlib/schemas
          COMPONENT dev FILES_MATCHING PATTERN "*.xsd")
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

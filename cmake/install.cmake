# Installs the library, the platform stand-ins it links, their headers, and a CMake package
# with a version file and a pkg-config file, so that consumers find everything from the
# install prefix alone.
include(CMakePackageConfigHelpers)

set(ZELCI_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/zelclientinteractionlib")

install(TARGETS ZelClientInteractionLib CommonLib TebModelLib ApiGen
        EXPORT zelclientinteractionlibTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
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
# and CPack choose at install time, so the file is written in two steps: everything but the
# prefix when configuring, the prefix when installing.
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
set(ZELCI_PC_PREFIX "@ZELCI_PC_PREFIX@")  # left for the install step
configure_file(cmake/zelclientinteractionlib.pc.in
               "${PROJECT_BINARY_DIR}/pkgconfig/zelclientinteractionlib.pc.in" @ONLY)
install(CODE "
  set(ZELCI_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/pkgconfig/zelclientinteractionlib.pc.in\"
                 \"${PROJECT_BINARY_DIR}/pkgconfig/zelclientinteractionlib.pc\" @ONLY)"
  COMPONENT dev)
install(FILES "${PROJECT_BINARY_DIR}/pkgconfig/zelclientinteractionlib.pc"
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

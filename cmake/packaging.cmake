# Packaging. The Debian packages are built by scripts/package with the Debian tools
# (dpkg-shlibdeps, dpkg-gensymbols, dpkg-gencontrol, dpkg-deb) from the install components
# this build defines, with their data in packaging/debian:
#   libzelclientinteractionlib<major>   runtime  the library; the platform stand-ins in the
#                                                private directory <libdir>/zelclientinteractionlib
#   libzelclientinteractionlib-dev      dev      headers, .so links, CMake package, pkg-config
#                                                file, schemas
#   zelci                               tool     the zelci command-line tool
# Here CPack writes the source archive only (`make package_source`): the tracked tree without
# build directories or editor files.
if(NOT ZELCI_MASTER_PROJECT)
  return()
endif()

set(CPACK_PACKAGE_NAME "zelclientinteractionlib")
set(CPACK_PACKAGE_VENDOR "The libZelClientInteractionLib developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR "TGZ")
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "\\\\.swp$" "/fuzz/artifacts/")
# Nothing but the three components: tests, benchmarks and anything a dependency installs stay out.
set(CPACK_COMPONENTS_ALL runtime dev)
if(TARGET zelci)
  list(APPEND CPACK_COMPONENTS_ALL tool)
endif()

include(CPack)

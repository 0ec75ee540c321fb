# Packaging. The Debian packages are built from debian/ with dpkg-buildpackage (debhelper over
# this CMake build; scripts/package runs it on a copy of the tree): the whole install split by
# debian/*.install into
#   libzelclientinteractionlib<major>   the library; the platform stand-ins in the private
#                                       directory <libdir>/zelclientinteractionlib
#   libzelclientinteractionlib-dev      headers, .so links, CMake package, pkg-config file, schemas
#   zelci                               the zelci command-line tool
# and their -dbgsym packages. The install components (runtime, dev, tool) follow the same split.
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

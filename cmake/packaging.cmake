# Debian packages through CPack, one per install component:
#   libzelclientinteractionlib<major>   runtime  the shared libraries (ours and the platform stand-ins)
#   libzelclientinteractionlib-dev      dev      headers, CMake package, pkg-config file, schemas
#   zelci                               tool     the zelci command-line tool
# The packages install under /usr (the DEB default); configure with CMAKE_INSTALL_PREFIX=/usr so
# that the library directory is the multiarch one (lib/<triplet>). Build them with
# scripts/package (Release, its own build directory), or by hand:
#   cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
#   cmake --build build/package && (cd build/package && cpack)
if(NOT ZELCI_MASTER_PROJECT)
  return()
endif()

set(_zelci_deb_runtime "libzelclientinteractionlib${PROJECT_VERSION_MAJOR}")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zelclientinteractionlib")
set(CPACK_PACKAGE_VENDOR "zelclientinteractionlib developers")
set(CPACK_PACKAGE_CONTACT "zelclientinteractionlib developers <zelci-dev@example.invalid>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)
# Nothing but the three components: tests, benchmarks and anything a dependency installs stay out.
set(CPACK_COMPONENTS_ALL runtime dev)
if(TARGET zelci)
  list(APPEND CPACK_COMPONENTS_ALL tool)
endif()

# `make package_source`: the tracked tree only, without build directories or editor files.
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "\\\\.swp$" "/fuzz/artifacts/")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Depends from the ELF files (libc6, libstdc++6, libpugixml...), shlibs and the ldconfig
# trigger for the runtime package, and the dependencies between our own packages below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tool needs our libraries, which no installed package provides yet: let dpkg-shlibdeps find
# them in the build tree; its dependency on them comes from the component dependency instead.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
foreach(_zelci_target ZelClientInteractionLib CommonLib TebModelLib)
  get_target_property(_zelci_dir ${_zelci_target} LIBRARY_OUTPUT_DIRECTORY)
  if(NOT _zelci_dir)
    get_target_property(_zelci_dir ${_zelci_target} BINARY_DIR)
  endif()
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${_zelci_dir}")
endforeach()
list(REMOVE_DUPLICATES CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "${_zelci_deb_runtime}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION "libs")
# Debian puts the common summary (CPACK_PACKAGE_DESCRIPTION_SUMMARY) first; these follow it.
string(CONCAT CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "This package holds the shared libraries: libZelClientInteractionLib, which\n"
    "writes the agent's records as XML documents and reads them back, and the\n"
    "CommonLib and TebModelLib libraries that it is built on.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME "libzelclientinteractionlib-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION "libdevel")
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
string(CONCAT CPACK_COMPONENT_DEV_DESCRIPTION
    "This package holds the development files: the headers of the library and of\n"
    "the platform libraries it builds on, the CMake package\n"
    "(find_package(zelclientinteractionlib)), the pkg-config file and the XML\n"
    "schemas of the documents.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME "zelci")
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION "utils")
set(CPACK_COMPONENT_TOOL_DEPENDS runtime)
string(CONCAT CPACK_COMPONENT_TOOL_DESCRIPTION
    "This package holds the zelci tool, which writes sample documents of every\n"
    "record kind and reads documents through the records' own readers, showing\n"
    "their fields or the chain of causes of a failure.")

include(CPack)

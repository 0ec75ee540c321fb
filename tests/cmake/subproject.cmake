# The library as part of a host's CMake build (the host project in tests/cmake/host):
#   subproject_add_subdirectory   add_subdirectory of this source tree
#   subproject_fetchcontent       FetchContent from a local git clone of this tree's committed
#                                 HEAD (no network); skipped outside a git checkout
#   subproject_external_platform  the host defines the platform's targets CommonLib,
#                                 TebModelLib and ApiGen itself (over our stand-ins installed
#                                 alone into a prefix) and the library is built on them
#                                 (ZELCI_PLATFORM=external); nothing under platform/ is built
# The first two hosts have a library of their own named CommonLib. Each host configures with
# a compiler and CMake alone (no build type, no options of ours): the library must leave the
# host's cache as it was (no forced build type), build none of its tests, tool or benchmarks,
# and install its runtime only, with which the host's installed program starts.
#
# Included by tests/CMakeLists.txt, this file registers the tests; run with `cmake -P`, it
# performs one of them (ZELCI_STEP).

if(NOT CMAKE_SCRIPT_MODE_FILE)
  # The host builds natively with this build's compiler; a cross or sanitizer build leaves
  # these tests to the native one.
  if(CMAKE_CROSSCOMPILING OR NOT ZELCI_SANITIZE STREQUAL "")
    message(STATUS "subproject tests skipped: cross or sanitizer build")
    return()
  endif()
  find_program(ZELCI_GIT git)
  set(_zelci_ways add_subdirectory external_platform)
  if(ZELCI_GIT AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    list(APPEND _zelci_ways fetchcontent)
  else()
    message(STATUS "subproject_fetchcontent skipped: not a git checkout, or git not found")
  endif()
  foreach(_way IN LISTS _zelci_ways)
    add_test(NAME subproject_${_way}
             COMMAND ${CMAKE_COMMAND}
                     "-DZELCI_SOURCE=${PROJECT_SOURCE_DIR}"
                     "-DZELCI_WORK=${PROJECT_BINARY_DIR}/subproject/${_way}"
                     "-DZELCI_CXX=${CMAKE_CXX_COMPILER}" "-DZELCI_GENERATOR=${CMAKE_GENERATOR}"
                     "-DZELCI_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
                     "-DZELCI_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
                     "-DZELCI_SHARED_LINKER_FLAGS=${CMAKE_SHARED_LINKER_FLAGS}"
                     "-DZELCI_GIT=${ZELCI_GIT}" "-DZELCI_LIBDIR=${CMAKE_INSTALL_LIBDIR}"
                     -DZELCI_STEP=${_way} -P "${CMAKE_CURRENT_LIST_FILE}")
    set_tests_properties(subproject_${_way} PROPERTIES LABELS "package" TIMEOUT 600)
  endforeach()
  return()
endif()

# ---- script mode -------------------------------------------------------------------------

unset(ENV{LD_LIBRARY_PATH})
unset(ENV{LD_RUN_PATH})
unset(ENV{CMAKE_BUILD_TYPE})

include("${CMAKE_CURRENT_LIST_DIR}/lib/run.cmake")

# Not more than the machine's share: the host builds the library and the stand-ins again.
set(_jobs 4)
file(REMOVE_RECURSE "${ZELCI_WORK}")
file(MAKE_DIRECTORY "${ZELCI_WORK}")
# This build's compiler and flags (a libc++ build's -stdlib=libc++ among them).
set(_toolchain -G "${ZELCI_GENERATOR}" "-DCMAKE_CXX_COMPILER=${ZELCI_CXX}"
    "-DCMAKE_CXX_FLAGS=${ZELCI_CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${ZELCI_EXE_LINKER_FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${ZELCI_SHARED_LINKER_FLAGS}")
set(_host_options ${_toolchain})

if(ZELCI_STEP STREQUAL "add_subdirectory")
  list(APPEND _host_options -DZELCI_HOST_WAY=subdirectory "-DZELCI_HOST_SOURCE=${ZELCI_SOURCE}")
elseif(ZELCI_STEP STREQUAL "fetchcontent")
  zelci_run("${ZELCI_GIT}" clone --quiet "${ZELCI_SOURCE}" "${ZELCI_WORK}/clone")
  list(APPEND _host_options -DZELCI_HOST_WAY=fetchcontent "-DZELCI_HOST_SOURCE=${ZELCI_WORK}/clone"
       -DFETCHCONTENT_QUIET=ON)
elseif(ZELCI_STEP STREQUAL "external_platform")
  # The stand-ins alone, installed into a prefix as the platform would be, in the strict form.
  set(_platform "${ZELCI_WORK}/platform-prefix")
  zelci_run(${CMAKE_COMMAND} -S "${ZELCI_SOURCE}/platform" -B "${ZELCI_WORK}/platform-build"
            ${_toolchain}
            -DZELCI_PLATFORM_STRICT=ON "-DCMAKE_INSTALL_PREFIX=${_platform}")
  zelci_run(${CMAKE_COMMAND} --build "${ZELCI_WORK}/platform-build" -j ${_jobs})
  zelci_run(${CMAKE_COMMAND} --install "${ZELCI_WORK}/platform-build")
  list(APPEND _host_options -DZELCI_HOST_WAY=subdirectory "-DZELCI_HOST_SOURCE=${ZELCI_SOURCE}"
       "-DZELCI_HOST_PLATFORM_PREFIX=${_platform}")
else()
  message(FATAL_ERROR "unknown ZELCI_STEP '${ZELCI_STEP}'")
endif()

set(_build "${ZELCI_WORK}/build")
set(_prefix "${ZELCI_WORK}/prefix")
zelci_run(${CMAKE_COMMAND} -S "${ZELCI_SOURCE}/tests/cmake/host" -B "${_build}" ${_host_options}
          "-DCMAKE_INSTALL_PREFIX=${_prefix}")
set(_configure_out "${zelci_out}")
# Nothing of ours in the host's cache that the host did not ask for.
file(STRINGS "${_build}/CMakeCache.txt" _build_type REGEX "^CMAKE_BUILD_TYPE:")
if(NOT _build_type MATCHES "^CMAKE_BUILD_TYPE:[A-Z]+=$")
  message(FATAL_ERROR "the host's build type was set: ${_build_type}")
endif()
zelci_run(${CMAKE_COMMAND} --build "${_build}" -j ${_jobs})
foreach(_target zelci ZelciTool static_init_test job_configuration_test zelci_bench)
  file(GLOB_RECURSE _found "${_build}/${_target}")
  if(_found)
    message(FATAL_ERROR "the host's build built our ${_target}: ${_found}")
  endif()
endforeach()
if(ZELCI_STEP STREQUAL "external_platform")
  # Nothing under platform/ was built: no stand-in library in the host's tree.
  file(GLOB_RECURSE _standins "${_build}/libCommonLib*" "${_build}/libTebModelLib*")
  if(_standins)
    message(FATAL_ERROR "stand-ins built on an external platform: ${_standins}")
  endif()
endif()
zelci_run("${_build}/host")
message(STATUS "${zelci_out}")

# Installed: the program and the library's runtime; none of the development files.
zelci_run(${CMAKE_COMMAND} --install "${_build}")
if(EXISTS "${_prefix}/include/zelclientinteractionlib"
   OR EXISTS "${_prefix}/${ZELCI_LIBDIR}/cmake/zelclientinteractionlib"
   OR EXISTS "${_prefix}/${ZELCI_LIBDIR}/libZelClientInteractionLib.so")
  message(FATAL_ERROR "the host's install holds our development files")
endif()
zelci_run("${_prefix}/bin/host")
if(NOT zelci_out MATCHES "host: the event configuration came back")
  message(FATAL_ERROR "the installed host program said:\n${zelci_out}")
endif()
message(STATUS "installed: ${zelci_out}")

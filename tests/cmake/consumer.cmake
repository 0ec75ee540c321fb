# Install and consume: the build is installed into a prefix under the build directory (once,
# a fixture), then examples/consumer is built against that prefix and run, once found with
# find_package and once with pkg-config and a plain compiler command line.
#
# Included by tests/CMakeLists.txt, this file registers the tests; run with `cmake -P`, it
# performs one step of them (ZELCI_STEP).

if(NOT CMAKE_SCRIPT_MODE_FILE)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}"
     OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
    message(STATUS "consumer tests skipped: an absolute install directory would leave the prefix")
    return()
  endif()
  find_program(ZELCI_PKG_CONFIG NAMES pkg-config pkgconf)

  set(_zelci_consumer_dir "${PROJECT_BINARY_DIR}/consumer")
  set(_zelci_prefix "${_zelci_consumer_dir}/prefix")
  # The installed libraries carry the sanitizer of this build, so the consumer needs it too.
  set(_zelci_consumer_flags "")
  if(ZELCI_SANITIZE STREQUAL "address")
    set(_zelci_consumer_flags "-fsanitize=address,undefined")
  elseif(ZELCI_SANITIZE STREQUAL "thread")
    set(_zelci_consumer_flags "-fsanitize=thread")
  endif()
  set(_zelci_step ${CMAKE_COMMAND}
      -DZELCI_SOURCE=${PROJECT_SOURCE_DIR}
      -DZELCI_BUILD=${PROJECT_BINARY_DIR}
      -DZELCI_PREFIX=${_zelci_prefix}
      -DZELCI_WORK=${_zelci_consumer_dir}
      -DZELCI_LIBDIR=${CMAKE_INSTALL_LIBDIR}
      -DZELCI_INCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
      -DZELCI_DATADIR=${CMAKE_INSTALL_DATADIR}
      -DZELCI_VERSION=${PROJECT_VERSION}
      -DZELCI_CONFIG=$<CONFIG>
      -DZELCI_CXX=${CMAKE_CXX_COMPILER}
      "-DZELCI_FLAGS=${_zelci_consumer_flags}"
      -DZELCI_PKG_CONFIG=${ZELCI_PKG_CONFIG})

  add_test(NAME consumer_install COMMAND ${_zelci_step} -DZELCI_STEP=install
                                         -P "${CMAKE_CURRENT_LIST_FILE}")
  set_tests_properties(consumer_install PROPERTIES
    FIXTURES_SETUP zelci_installed LABELS "package")

  # Only the prefix may provide the package: the system's and the user's places are not searched.
  set(_zelci_find_options
      -DCMAKE_PREFIX_PATH=${_zelci_prefix}
      -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF
      -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM})
  add_test(NAME consumer_find_package
           COMMAND ${CMAKE_CTEST_COMMAND}
             --build-and-test "${PROJECT_SOURCE_DIR}/examples/consumer"
                              "${_zelci_consumer_dir}/find_package"
             --build-generator ${CMAKE_GENERATOR}
             --build-makeprogram ${CMAKE_MAKE_PROGRAM}
             --build-config $<CONFIG>
             --build-options ${_zelci_find_options}
                             -DCMAKE_BUILD_TYPE=$<CONFIG>
                             "-DCMAKE_CXX_FLAGS=${_zelci_consumer_flags}"
             --test-command consumer)
  set_tests_properties(consumer_find_package PROPERTIES
    FIXTURES_REQUIRED zelci_installed LABELS "package"
    PASS_REGULAR_EXPRESSION "consumer: all records came back"
    FAIL_REGULAR_EXPRESSION "consumer: FAILED")

  # SameMajorVersion: a request for the next major version finds nothing.
  add_test(NAME consumer_version_mismatch
           COMMAND ${CMAKE_COMMAND} -S "${PROJECT_SOURCE_DIR}/examples/consumer"
                                    -B "${_zelci_consumer_dir}/version_mismatch"
                                    -G ${CMAKE_GENERATOR} ${_zelci_find_options}
                                    -DZELCI_CONSUMER_REQUIRE=${PROJECT_VERSION_MAJOR}.99)
  math(EXPR _zelci_next_major "${PROJECT_VERSION_MAJOR} + 1")
  add_test(NAME consumer_next_major
           COMMAND ${CMAKE_COMMAND} -S "${PROJECT_SOURCE_DIR}/examples/consumer"
                                    -B "${_zelci_consumer_dir}/next_major"
                                    -G ${CMAKE_GENERATOR} ${_zelci_find_options}
                                    -DZELCI_CONSUMER_REQUIRE=${_zelci_next_major}.0)
  set_tests_properties(consumer_version_mismatch PROPERTIES
    FIXTURES_REQUIRED zelci_installed LABELS "package"
    PASS_REGULAR_EXPRESSION "compatible with requested version \"${PROJECT_VERSION_MAJOR}\\.99\"")
  set_tests_properties(consumer_next_major PROPERTIES
    FIXTURES_REQUIRED zelci_installed LABELS "package"
    PASS_REGULAR_EXPRESSION "compatible with requested version \"${_zelci_next_major}\\.0\"")

  if(ZELCI_PKG_CONFIG)
    add_test(NAME consumer_pkg_config COMMAND ${_zelci_step} -DZELCI_STEP=pkg-config
                                               -P "${CMAKE_CURRENT_LIST_FILE}")
    set_tests_properties(consumer_pkg_config PROPERTIES
      FIXTURES_REQUIRED zelci_installed LABELS "package")
  else()
    message(STATUS "consumer_pkg_config skipped: pkg-config not found")
  endif()
  return()
endif()

# ---- script mode -------------------------------------------------------------------------

function(zelci_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}")
  endif()
  set(zelci_out "${out}" PARENT_SCOPE)
endfunction()

function(zelci_expect_link path target)
  if(NOT IS_SYMLINK "${path}")
    message(FATAL_ERROR "not a symbolic link: ${path}")
  endif()
  file(READ_SYMLINK "${path}" actual)
  if(NOT actual STREQUAL target)
    message(FATAL_ERROR "${path} points to ${actual}, expected ${target}")
  endif()
endfunction()

set(_lib "${ZELCI_PREFIX}/${ZELCI_LIBDIR}")

if(ZELCI_STEP STREQUAL "install")
  file(REMOVE_RECURSE "${ZELCI_PREFIX}")
  set(_config)
  if(ZELCI_CONFIG)
    set(_config --config ${ZELCI_CONFIG})
  endif()
  zelci_run(${CMAKE_COMMAND} --install "${ZELCI_BUILD}" --prefix "${ZELCI_PREFIX}" ${_config})

  # The installed layout: every library with its versioned name, SONAME link and link-time
  # name; the headers of the library and of the platform it builds on; the package files.
  string(REGEX MATCH "^[0-9]+" _major "${ZELCI_VERSION}")
  foreach(_name ZelClientInteractionLib CommonLib TebModelLib)
    set(_base "${_lib}/lib${_name}.so")
    if(NOT EXISTS "${_base}.${ZELCI_VERSION}" OR IS_SYMLINK "${_base}.${ZELCI_VERSION}")
      message(FATAL_ERROR "missing library file ${_base}.${ZELCI_VERSION}")
    endif()
    zelci_expect_link("${_base}.${_major}" "lib${_name}.so.${ZELCI_VERSION}")
    zelci_expect_link("${_base}" "lib${_name}.so.${_major}")
  endforeach()
  set(_inc "${ZELCI_PREFIX}/${ZELCI_INCLUDEDIR}/zelclientinteractionlib")
  set(_cmake "${_lib}/cmake/zelclientinteractionlib")
  foreach(_file
          "${_inc}/export.h" "${_inc}/SEventConfig.h" "${_inc}/SJobConfiguration.h"
          "${_inc}/SSessionSerialization.h" "${_inc}/ZelProductInfo.h"
          "${_inc}/VersionSerialization.h" "${_inc}/ZelOwnershipInfo.h"
          "${_inc}/ZelClientLogging.h" "${_inc}/logging.h"
          "${_inc}/platform/xmlpp/xmlpp.h" "${_inc}/platform/guid/guid.h"
          "${_inc}/platform/tebplatform/model/structs/SJobSession.h"
          "${_inc}/platform/apigen/ILogger.h"
          "${_cmake}/zelclientinteractionlibConfig.cmake"
          "${_cmake}/zelclientinteractionlibConfigVersion.cmake"
          "${_cmake}/zelclientinteractionlibTargets.cmake"
          "${_lib}/pkgconfig/zelclientinteractionlib.pc")
    if(NOT EXISTS "${_file}")
      message(FATAL_ERROR "not installed: ${_file}")
    endif()
  endforeach()
  file(GLOB _schemas "${ZELCI_SOURCE}/schemas/*.xsd")
  foreach(_schema IN LISTS _schemas)
    get_filename_component(_schema_name "${_schema}" NAME)
    if(NOT EXISTS "${ZELCI_PREFIX}/${ZELCI_DATADIR}/zelclientinteractionlib/schemas/${_schema_name}")
      message(FATAL_ERROR "schema not installed: ${_schema_name}")
    endif()
  endforeach()
  # The pkg-config file names the prefix it was installed under, not the configured one.
  file(STRINGS "${_lib}/pkgconfig/zelclientinteractionlib.pc" _pc_prefix REGEX "^prefix=")
  if(NOT _pc_prefix STREQUAL "prefix=${ZELCI_PREFIX}")
    message(FATAL_ERROR "zelclientinteractionlib.pc has '${_pc_prefix}', expected prefix=${ZELCI_PREFIX}")
  endif()
  message(STATUS "installed into ${ZELCI_PREFIX}")

elseif(ZELCI_STEP STREQUAL "pkg-config")
  # Only the prefix's pkg-config directory is searched.
  set(ENV{PKG_CONFIG_LIBDIR} "${_lib}/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  zelci_run(${ZELCI_PKG_CONFIG} --modversion zelclientinteractionlib)
  string(STRIP "${zelci_out}" _modversion)
  if(NOT _modversion STREQUAL ZELCI_VERSION)
    message(FATAL_ERROR "pkg-config --modversion gives '${_modversion}', expected ${ZELCI_VERSION}")
  endif()
  zelci_run(${ZELCI_PKG_CONFIG} --variable=libdir zelclientinteractionlib)
  string(STRIP "${zelci_out}" _pc_libdir)
  if(NOT _pc_libdir STREQUAL _lib)
    message(FATAL_ERROR "pkg-config libdir is '${_pc_libdir}', expected ${_lib}")
  endif()
  zelci_run(${ZELCI_PKG_CONFIG} --cflags --libs zelclientinteractionlib)
  string(STRIP "${zelci_out}" _flags_text)
  separate_arguments(_flags UNIX_COMMAND "${_flags_text}")
  separate_arguments(_extra UNIX_COMMAND "${ZELCI_FLAGS}")
  message(STATUS "pkg-config --cflags --libs: ${_flags_text}")

  set(_exe "${ZELCI_WORK}/pkg_config/consumer")
  file(MAKE_DIRECTORY "${ZELCI_WORK}/pkg_config")
  zelci_run(${ZELCI_CXX} -std=c++14 -Wall -Wextra -pedantic -Wshadow -Wold-style-cast -Werror
            ${_extra} "${ZELCI_SOURCE}/examples/consumer/main.cpp" -o "${_exe}"
            ${_flags} "-Wl,-rpath,${_pc_libdir}")
  zelci_run("${_exe}")
  message(STATUS "${zelci_out}")
  if(NOT zelci_out MATCHES "consumer: all records came back")
    message(FATAL_ERROR "the consumer did not confirm its records")
  endif()

else()
  message(FATAL_ERROR "unknown ZELCI_STEP '${ZELCI_STEP}'")
endif()

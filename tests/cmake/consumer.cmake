# Install and consume: the build is installed into a prefix under the build directory (once,
# a fixture), then the programs of examples/consumer are built against that prefix and run,
# once found with find_package and once with pkg-config and a plain compiler command line,
# each with the toolchain's default linker flags and again with --as-needed. `consumer` calls
# the platform libraries directly; `records` calls the records alone, so with --as-needed it is
# linked to libZelClientInteractionLib only and must find the platform libraries through the
# library's own run-time search path. Nothing runs with LD_LIBRARY_PATH. The installed zelci
# runs from the prefix and from a copy of the prefix moved elsewhere.
#
# The consumers are built with the toolchain of this build (compiler, its flags, linker flags,
# toolchain file, sysroot) and run through its emulator when it has one. Third-party libraries
# that the toolchain does not find by itself (a cross build's unpacked target packages) are
# made known to the link and the run; ours never are.
#
# Included by tests/CMakeLists.txt, this file registers the tests; run with `cmake -P`, it
# performs one step of them (ZELCI_STEP).

if(NOT CMAKE_SCRIPT_MODE_FILE)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}"
     OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    message(STATUS "consumer tests skipped: an absolute install directory would leave the prefix")
    return()
  endif()
  find_program(ZELCI_PKG_CONFIG NAMES pkg-config pkgconf)
  find_program(ZELCI_READELF NAMES readelf)

  set(_zelci_consumer_dir "${PROJECT_BINARY_DIR}/consumer")
  set(_zelci_prefix "${_zelci_consumer_dir}/prefix")
  # The installed libraries carry the sanitizer of this build, so the consumer needs it too.
  set(_zelci_sanitize_flags "")
  if(ZELCI_SANITIZE STREQUAL "address")
    set(_zelci_sanitize_flags "-fsanitize=address,undefined")
  elseif(ZELCI_SANITIZE STREQUAL "thread")
    set(_zelci_sanitize_flags "-fsanitize=thread")
  endif()
  # --as-needed is a switch of the GNU-style ELF linkers (GNU ld, gold, lld).
  set(_zelci_variants default)
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    list(APPEND _zelci_variants as-needed)
  endif()

  # Directories of the third-party shared libraries ours link, for a toolchain whose own
  # directories do not hold them (a cross build's unpacked target packages).
  set(_zelci_dependency_dirs "")
  if(TARGET pugixml::shared)
    set(_zelci_dependency_dirs "$<TARGET_FILE_DIR:pugixml::shared>")
  endif()
  set(_zelci_implicit_dirs ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES})

  # What the steps need of this build, written once; values are kept verbatim (bracket
  # arguments), lists such as the emulator's command line included.
  set(_zelci_settings "${_zelci_consumer_dir}/settings.cmake")
  set(_zelci_text "")
  foreach(_pair
          "SOURCE=${PROJECT_SOURCE_DIR}" "BUILD=${PROJECT_BINARY_DIR}" "PREFIX=${_zelci_prefix}"
          "WORK=${_zelci_consumer_dir}" "LIBDIR=${CMAKE_INSTALL_LIBDIR}"
          "BINDIR=${CMAKE_INSTALL_BINDIR}" "INCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}"
          "DATADIR=${CMAKE_INSTALL_DATADIR}" "VERSION=${PROJECT_VERSION}"
          "CXX=${CMAKE_CXX_COMPILER}" "CXX_TARGET=${CMAKE_CXX_COMPILER_TARGET}"
          "CXX_FLAGS=${CMAKE_CXX_FLAGS} ${_zelci_sanitize_flags}"
          "EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
          "TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}" "SYSROOT=${CMAKE_SYSROOT}"
          "EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" "GENERATOR=${CMAKE_GENERATOR}"
          "MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}" "PKG_CONFIG=${ZELCI_PKG_CONFIG}"
          "READELF=${ZELCI_READELF}"
          "DEPENDENCY_DIRS=${_zelci_dependency_dirs}" "IMPLICIT_DIRS=${_zelci_implicit_dirs}")
    string(FIND "${_pair}" "=" _eq)
    string(SUBSTRING "${_pair}" 0 ${_eq} _key)
    math(EXPR _eq "${_eq} + 1")
    string(SUBSTRING "${_pair}" ${_eq} -1 _value)
    string(STRIP "${_value}" _value)
    string(APPEND _zelci_text "set(ZELCI_${_key} [==[${_value}]==])\n")
  endforeach()
  file(GENERATE OUTPUT "${_zelci_settings}" CONTENT "${_zelci_text}")

  set(_zelci_step ${CMAKE_COMMAND} -DZELCI_SETTINGS=${_zelci_settings} -DZELCI_CONFIG=$<CONFIG>)

  add_test(NAME consumer_install COMMAND ${_zelci_step} -DZELCI_STEP=install
                                         -P "${CMAKE_CURRENT_LIST_FILE}")
  set_tests_properties(consumer_install PROPERTIES
    FIXTURES_SETUP zelci_installed LABELS "package")

  set(_zelci_ways find_package)
  if(ZELCI_PKG_CONFIG)
    list(APPEND _zelci_ways pkg-config)
  else()
    message(STATUS "consumer_pkg_config skipped: pkg-config not found")
  endif()
  foreach(_way IN LISTS _zelci_ways)
    foreach(_variant IN LISTS _zelci_variants)
      string(REPLACE "-" "_" _name "consumer_${_way}")
      if(_variant STREQUAL "as-needed")
        string(APPEND _name "_as_needed")
      endif()
      add_test(NAME ${_name}
               COMMAND ${_zelci_step} -DZELCI_STEP=${_way} -DZELCI_VARIANT=${_variant}
                       -P "${CMAKE_CURRENT_LIST_FILE}")
      set_tests_properties(${_name} PROPERTIES
        FIXTURES_REQUIRED zelci_installed LABELS "package")
    endforeach()
  endforeach()

  # The consumer installed outside /usr starts from its own install prefix; and pkg-config's
  # flags, with the run paths the README adds, serve a moved prefix (--define-prefix).
  # (--define-prefix takes the prefix to be two levels above the .pc file, which a multiarch
  # libdir such as lib/x86_64-linux-gnu is not.)
  set(_zelci_more installed_consumer)
  if(ZELCI_PKG_CONFIG AND NOT CMAKE_INSTALL_LIBDIR MATCHES "/")
    list(APPEND _zelci_more pkg_config_moved)
  elseif(ZELCI_PKG_CONFIG)
    message(STATUS "consumer_pkg_config_moved skipped: libdir ${CMAKE_INSTALL_LIBDIR} is two levels deep")
  endif()
  foreach(_step IN LISTS _zelci_more)
    add_test(NAME consumer_${_step} COMMAND ${_zelci_step} -DZELCI_STEP=${_step}
                                            -P "${CMAKE_CURRENT_LIST_FILE}")
    set_tests_properties(consumer_${_step} PROPERTIES
      FIXTURES_REQUIRED zelci_installed LABELS "package")
  endforeach()

  if(TARGET zelci)
    add_test(NAME consumer_installed_zelci COMMAND ${_zelci_step} -DZELCI_STEP=zelci
                                                   -P "${CMAKE_CURRENT_LIST_FILE}")
    set_tests_properties(consumer_installed_zelci PROPERTIES
      FIXTURES_REQUIRED zelci_installed LABELS "package")
  endif()

  # SameMajorVersion: a request for a later minor version, or for the next major version,
  # finds nothing.
  math(EXPR _zelci_next_major "${PROJECT_VERSION_MAJOR} + 1")
  foreach(_case "version_mismatch=${PROJECT_VERSION_MAJOR}.99" "next_major=${_zelci_next_major}.0")
    string(REPLACE "=" ";" _case "${_case}")
    list(GET _case 0 _name)
    list(GET _case 1 _request)
    add_test(NAME consumer_${_name}
             COMMAND ${_zelci_step} -DZELCI_STEP=version -DZELCI_REQUEST=${_request}
                     -P "${CMAKE_CURRENT_LIST_FILE}")
    set_tests_properties(consumer_${_name} PROPERTIES
      FIXTURES_REQUIRED zelci_installed LABELS "package")
  endforeach()
  return()
endif()

# ---- script mode -------------------------------------------------------------------------

include("${ZELCI_SETTINGS}")
# Nothing may be found through the environment: the programs must start on their own.
unset(ENV{LD_LIBRARY_PATH})
unset(ENV{LD_RUN_PATH})

include("${CMAKE_CURRENT_LIST_DIR}/lib/run.cmake")

# The third-party library directories the toolchain does not search by itself. The link finds
# them through -rpath-link; a run, through LD_LIBRARY_PATH holding them alone: none of our
# libraries is there, so ours must still be found through their run-time search paths.
set(_dependency_dirs "")
foreach(_dir IN LISTS ZELCI_DEPENDENCY_DIRS)
  get_filename_component(_dir "${_dir}" REALPATH)
  set(_implicit OFF)
  foreach(_known IN LISTS ZELCI_IMPLICIT_DIRS)
    get_filename_component(_known "${_known}" REALPATH)
    if(_dir STREQUAL _known)
      set(_implicit ON)
    endif()
  endforeach()
  if(NOT _implicit)
    list(APPEND _dependency_dirs "${_dir}")
  endif()
endforeach()

# Runs a built program (through the emulator of a cross build) and shows its output.
function(zelci_run_program program)
  if(_dependency_dirs)
    string(REPLACE ";" ":" _path "${_dependency_dirs}")
    set(ENV{LD_LIBRARY_PATH} "${_path}")
  endif()
  zelci_run(${ZELCI_EMULATOR} "${program}" ${ARGN})
  unset(ENV{LD_LIBRARY_PATH})
  message(STATUS "${program}:\n${zelci_out}")
  set(zelci_out "${zelci_out}" PARENT_SCOPE)
endfunction()

# Runs one of the example programs; each says in its last line that its records came back.
function(zelci_run_example program)
  zelci_run_program("${program}")
  get_filename_component(name "${program}" NAME)
  if(name STREQUAL "consumer")
    set(expected "consumer: all records came back")
  else()
    set(expected "records: the event configuration came back")
  endif()
  if(NOT zelci_out MATCHES "${expected}\n$")
    message(FATAL_ERROR "${program} did not say '${expected}'")
  endif()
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

# With --as-needed, `records` must be linked to the library alone: else its run proves nothing
# about the library's own search path.
function(zelci_expect_records_links program)
  if(NOT ZELCI_VARIANT STREQUAL "as-needed" OR NOT ZELCI_READELF)
    return()
  endif()
  zelci_run(${ZELCI_READELF} -d "${program}")
  if(NOT zelci_out MATCHES "libZelClientInteractionLib\\.so")
    message(FATAL_ERROR "${program} does not link libZelClientInteractionLib:\n${zelci_out}")
  endif()
  if(zelci_out MATCHES "lib(CommonLib|TebModelLib)\\.so")
    message(FATAL_ERROR "${program} links lib${CMAKE_MATCH_1} directly:\n${zelci_out}")
  endif()
endfunction()

set(_lib "${ZELCI_PREFIX}/${ZELCI_LIBDIR}")
set(_private "${_lib}/zelclientinteractionlib")
set(_linker_flags "${ZELCI_EXE_LINKER_FLAGS}")
if(ZELCI_VARIANT STREQUAL "as-needed")
  string(APPEND _linker_flags " -Wl,--as-needed")
endif()
foreach(_dir IN LISTS _dependency_dirs)
  string(APPEND _linker_flags " -Wl,-rpath-link,${_dir}")
endforeach()
string(STRIP "${_linker_flags}" _linker_flags)

# Configure options that hand this build's toolchain to a consumer project.
set(_toolchain_options
    -G "${ZELCI_GENERATOR}" "-DCMAKE_CXX_COMPILER=${ZELCI_CXX}"
    "-DCMAKE_CXX_FLAGS=${ZELCI_CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${_linker_flags}")
if(ZELCI_MAKE_PROGRAM)
  list(APPEND _toolchain_options "-DCMAKE_MAKE_PROGRAM=${ZELCI_MAKE_PROGRAM}")
endif()
foreach(_var TOOLCHAIN_FILE SYSROOT CXX_TARGET)
  if(ZELCI_${_var})
    set(_cmake_var "CMAKE_${_var}")
    if(_var STREQUAL "CXX_TARGET")
      set(_cmake_var CMAKE_CXX_COMPILER_TARGET)
    endif()
    list(APPEND _toolchain_options "-D${_cmake_var}=${ZELCI_${_var}}")
  endif()
endforeach()
# The emulator is not handed on: the steps run the programs through it themselves.
# Only the prefix may provide the package: the system's places and the package registries are
# not searched (PATH is, for the compiler's sake; the steps check where the package was found).
set(_find_options
    "-DCMAKE_PREFIX_PATH=${ZELCI_PREFIX}"
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
if(ZELCI_SYSROOT OR ZELCI_TOOLCHAIN_FILE)
  # A cross toolchain file may confine find_package to the sysroot; the prefix lies outside it.
  list(APPEND _find_options -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH)
endif()

# The build type of a consumer's configure and build steps.
set(_build_type)
set(_config)
if(ZELCI_CONFIG)
  set(_build_type "-DCMAKE_BUILD_TYPE=${ZELCI_CONFIG}")
  set(_config --config ${ZELCI_CONFIG})
endif()
# The compiler driver with this build's toolchain, for the plain command lines of pkg-config.
separate_arguments(_cxx_flags UNIX_COMMAND "${ZELCI_CXX_FLAGS}")
separate_arguments(_ld_flags UNIX_COMMAND "${_linker_flags}")
set(_driver "${ZELCI_CXX}")
if(ZELCI_CXX_TARGET)
  list(APPEND _driver "--target=${ZELCI_CXX_TARGET}")
endif()
if(ZELCI_SYSROOT)
  list(APPEND _driver "--sysroot=${ZELCI_SYSROOT}")
endif()

if(ZELCI_STEP STREQUAL "install")
  file(REMOVE_RECURSE "${ZELCI_PREFIX}")
  set(_config)
  if(ZELCI_CONFIG)
    set(_config --config ${ZELCI_CONFIG})
  endif()
  zelci_run(${CMAKE_COMMAND} --install "${ZELCI_BUILD}" --prefix "${ZELCI_PREFIX}" ${_config})

  # The installed layout: every library with its versioned name, SONAME link and link-time
  # name, the library in the public library directory and the platform libraries in the
  # private one; the headers of the library and of the platform it builds on; the package files.
  string(REGEX MATCH "^[0-9]+" _major "${ZELCI_VERSION}")
  foreach(_entry "${_lib}=ZelClientInteractionLib" "${_private}=CommonLib" "${_private}=TebModelLib")
    string(REPLACE "=" ";" _entry "${_entry}")
    list(GET _entry 0 _dir)
    list(GET _entry 1 _name)
    set(_base "${_dir}/lib${_name}.so")
    if(NOT EXISTS "${_base}.${ZELCI_VERSION}" OR IS_SYMLINK "${_base}.${ZELCI_VERSION}")
      message(FATAL_ERROR "missing library file ${_base}.${ZELCI_VERSION}")
    endif()
    zelci_expect_link("${_base}.${_major}" "lib${_name}.so.${ZELCI_VERSION}")
    zelci_expect_link("${_base}" "lib${_name}.so.${_major}")
  endforeach()
  file(GLOB _public_platform "${_lib}/libCommonLib*" "${_lib}/libTebModelLib*")
  if(_public_platform)
    message(FATAL_ERROR "platform libraries in the public library directory: ${_public_platform}")
  endif()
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

elseif(ZELCI_STEP STREQUAL "find_package")
  set(_work "${ZELCI_WORK}/find_package-${ZELCI_VARIANT}")
  file(REMOVE_RECURSE "${_work}")
  zelci_run(${CMAKE_COMMAND} -S "${ZELCI_SOURCE}/examples/consumer" -B "${_work}"
            ${_toolchain_options} ${_find_options} ${_build_type})
  if(NOT zelci_out MATCHES "zelclientinteractionlib ${ZELCI_VERSION} in ${_lib}/cmake/")
    message(FATAL_ERROR "the package was not found in the prefix:\n${zelci_out}")
  endif()
  zelci_run(${CMAKE_COMMAND} --build "${_work}" ${_config})
  foreach(_program consumer records)
    set(_exe "${_work}/${_program}")
    if(ZELCI_CONFIG AND NOT EXISTS "${_exe}" AND EXISTS "${_work}/${ZELCI_CONFIG}/${_program}")
      set(_exe "${_work}/${ZELCI_CONFIG}/${_program}")
    endif()
    zelci_run_example("${_exe}")
  endforeach()
  zelci_expect_records_links("${_exe}")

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
  message(STATUS "pkg-config --cflags --libs: ${_flags_text}")

  # The command line the README shows, with this build's toolchain around it (_driver).
  set(_work "${ZELCI_WORK}/pkg-config-${ZELCI_VARIANT}")
  file(REMOVE_RECURSE "${_work}")
  file(MAKE_DIRECTORY "${_work}")
  foreach(_entry "consumer=main.cpp" "records=records.cpp")
    string(REPLACE "=" ";" _entry "${_entry}")
    list(GET _entry 0 _program)
    list(GET _entry 1 _source)
    set(_exe "${_work}/${_program}")
    zelci_run(${_driver} ${_cxx_flags} -std=c++14 -Wall -Wextra -pedantic -Wshadow
              -Wold-style-cast -Werror "${ZELCI_SOURCE}/examples/consumer/${_source}" -o "${_exe}"
              ${_ld_flags} ${_flags} "-Wl,-rpath,${_pc_libdir}")
    zelci_run_example("${_exe}")
  endforeach()
  zelci_expect_records_links("${_exe}")

elseif(ZELCI_STEP STREQUAL "installed_consumer")
  # Built with find_package, installed into a prefix of its own outside /usr, and run from
  # there: its RUNPATH (CMAKE_INSTALL_RPATH_USE_LINK_PATH) holds the library's directories.
  set(_work "${ZELCI_WORK}/installed-consumer")
  file(REMOVE_RECURSE "${_work}")
  zelci_run(${CMAKE_COMMAND} -S "${ZELCI_SOURCE}/examples/consumer" -B "${_work}/build"
            ${_toolchain_options} ${_find_options} ${_build_type})
  zelci_run(${CMAKE_COMMAND} --build "${_work}/build" ${_config})
  zelci_run(${CMAKE_COMMAND} --install "${_work}/build" --prefix "${_work}/prefix" ${_config})
  foreach(_program consumer records)
    zelci_run_example("${_work}/prefix/${ZELCI_BINDIR}/${_program}")
  endforeach()

elseif(ZELCI_STEP STREQUAL "pkg_config_moved")
  # The prefix copied elsewhere and read with --define-prefix: the flags name the copy, and a
  # program linked with them and with the two run paths the README adds starts from the copy.
  set(_work "${ZELCI_WORK}/pkg-config-moved")
  file(REMOVE_RECURSE "${_work}")
  file(COPY "${ZELCI_PREFIX}/" DESTINATION "${_work}/prefix")
  set(_moved_lib "${_work}/prefix/${ZELCI_LIBDIR}")
  set(ENV{PKG_CONFIG_LIBDIR} "${_moved_lib}/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(_pc ${ZELCI_PKG_CONFIG} --define-prefix)
  zelci_run(${_pc} --cflags --libs zelclientinteractionlib)
  separate_arguments(_flags UNIX_COMMAND "${zelci_out}")
  if(NOT zelci_out MATCHES "-L${_moved_lib} ")
    message(FATAL_ERROR "--define-prefix flags do not name the copy:\n${zelci_out}")
  endif()
  set(_rpaths "")
  foreach(_var libdir privatelibdir)
    zelci_run(${_pc} --variable=${_var} zelclientinteractionlib)
    string(STRIP "${zelci_out}" _dir)
    list(APPEND _rpaths "-Wl,-rpath,${_dir}")
  endforeach()
  zelci_run(${_driver} ${_cxx_flags} -std=c++14 "${ZELCI_SOURCE}/examples/consumer/main.cpp"
            -o "${_work}/consumer" ${_ld_flags} ${_rpaths} ${_flags})
  zelci_run_example("${_work}/consumer")
  if(ZELCI_READELF)
    zelci_run(${ZELCI_READELF} -d "${_work}/consumer")
    if(NOT zelci_out MATCHES "${_moved_lib}/zelclientinteractionlib")
      message(FATAL_ERROR "the program does not search the copy's private directory:\n${zelci_out}")
    endif()
  endif()

elseif(ZELCI_STEP STREQUAL "zelci")
  # From the prefix, and from a copy of the prefix elsewhere: the tool and the libraries find
  # each other relative to their own places.
  set(_moved "${ZELCI_WORK}/moved")
  file(REMOVE_RECURSE "${_moved}")
  file(COPY "${ZELCI_PREFIX}/" DESTINATION "${_moved}")
  foreach(_root "${ZELCI_PREFIX}" "${_moved}")
    zelci_run_program("${_root}/${ZELCI_BINDIR}/zelci" sample version)
    if(NOT zelci_out MATCHES "<Version ")
      message(FATAL_ERROR "${_root}/${ZELCI_BINDIR}/zelci sample version wrote:\n${zelci_out}")
    endif()
  endforeach()
  # The copy leans on nothing of the original prefix: every run-time search path of the tool
  # and of the libraries is relative to the file that holds it.
  if(ZELCI_READELF)
    file(GLOB_RECURSE _binaries "${_moved}/${ZELCI_BINDIR}/zelci" "${_moved}/${ZELCI_LIBDIR}/*.so")
    foreach(_binary IN LISTS _binaries)
      zelci_run(${ZELCI_READELF} -d "${_binary}")
      string(REGEX MATCHALL "\\(R(UN)?PATH\\)[^\n]*\\[[^]\n]*\\]" _paths "${zelci_out}")
      foreach(_path IN LISTS _paths)
        string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" _path "${_path}")
        string(REPLACE ":" ";" _path "${_path}")
        foreach(_entry IN LISTS _path)
          if(NOT _entry MATCHES "^\\$ORIGIN(/|$)")
            message(FATAL_ERROR "${_binary} searches '${_entry}', not relative to $ORIGIN")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endif()
  message(STATUS "the installed zelci runs from ${ZELCI_PREFIX} and from ${_moved}")

elseif(ZELCI_STEP STREQUAL "version")
  set(_work "${ZELCI_WORK}/version-${ZELCI_REQUEST}")
  file(REMOVE_RECURSE "${_work}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${ZELCI_SOURCE}/examples/consumer" -B "${_work}"
                          ${_toolchain_options} ${_find_options}
                          "-DZELCI_CONSUMER_REQUIRE=${ZELCI_REQUEST}"
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(_rc EQUAL 0)
    message(FATAL_ERROR "a request for ${ZELCI_REQUEST} found the package:\n${_out}")
  endif()
  if(NOT _out MATCHES "compatible with requested version \"${ZELCI_REQUEST}\"")
    message(FATAL_ERROR "a request for ${ZELCI_REQUEST} failed for another reason:\n${_out}")
  endif()
  message(STATUS "${_out}")

else()
  message(FATAL_ERROR "unknown ZELCI_STEP '${ZELCI_STEP}'")
endif()

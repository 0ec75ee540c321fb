# Resolves ZELCI_BUILD_TESTS, ZELCI_BUILD_TOOLS and ZELCI_BUILD_BENCH into ZELCI_WITH_TESTS,
# ZELCI_WITH_TOOLS and ZELCI_WITH_BENCH. ON builds the part, so a package it needs that is
# missing fails the configure step (in the part's own find_package); OFF leaves it out; AUTO
# builds it in a top-level build when its packages are found, and otherwise says why it is
# left out. In a host's build (add_subdirectory, FetchContent) AUTO leaves every part out.
# The tool and the benchmarks are built on our platform stand-ins only.

# zelci_resolve_part(<TESTS|TOOLS|BENCH> <what> <needs> <found> [bundled-only])
function(zelci_resolve_part part what needs found)
  set(_value "${ZELCI_BUILD_${part}}")
  set(_bundled_only "${ARGN}")
  if(_value STREQUAL "AUTO")
    if(NOT ZELCI_MASTER_PROJECT)
      set(_on OFF)
    elseif(_bundled_only AND NOT ZELCI_PLATFORM STREQUAL "bundled")
      message(STATUS "${what}: not built, it is built on the bundled platform stand-ins only")
      set(_on OFF)
    elseif(found)
      set(_on ON)
    else()
      message(STATUS "${what}: not built, ${needs} not found "
                     "(-DZELCI_BUILD_${part}=ON to require it, OFF to silence this)")
      set(_on OFF)
    endif()
  elseif(_value)
    if(_bundled_only AND NOT ZELCI_PLATFORM STREQUAL "bundled")
      message(FATAL_ERROR "ZELCI_BUILD_${part}=ON, but ${what} is built on the bundled platform "
                          "stand-ins only (ZELCI_PLATFORM=bundled)")
    endif()
    if(NOT found)
      message(FATAL_ERROR "ZELCI_BUILD_${part}=ON, but ${needs} was not found (for ${what})")
    endif()
    set(_on ON)
  else()
    set(_on OFF)
  endif()
  set(ZELCI_WITH_${part} ${_on} PARENT_SCOPE)
endfunction()

# Looked for only where a part may be built, so that a host's build looks for nothing of ours.
function(zelci_part_wanted part out_var)
  if(ZELCI_BUILD_${part} STREQUAL "AUTO")
    set(${out_var} ${ZELCI_MASTER_PROJECT} PARENT_SCOPE)
  elseif(ZELCI_BUILD_${part})
    set(${out_var} ON PARENT_SCOPE)
  else()
    set(${out_var} OFF PARENT_SCOPE)
  endif()
endfunction()

zelci_part_wanted(TESTS _zelci_want)
set(_zelci_found OFF)
if(_zelci_want)
  if(ZELCI_GTEST_SOURCE_DIR)
    set(_zelci_found ON)  # built from source by tests/CMakeLists.txt
  else()
    find_package(GTest QUIET)
    if(GTest_FOUND OR GTEST_FOUND)
      set(_zelci_found ON)
    endif()
  endif()
endif()
zelci_resolve_part(TESTS "the tests" "GoogleTest (Debian: libgtest-dev libgmock-dev)" "${_zelci_found}")

zelci_part_wanted(TOOLS _zelci_want)
set(_zelci_found OFF)
if(_zelci_want)
  find_package(nlohmann_json 3 CONFIG QUIET)
  find_package(CLI11 CONFIG QUIET)
  find_path(ZELCI_CLI11_INCLUDE_DIR CLI/CLI.hpp)
  if(nlohmann_json_FOUND AND (TARGET CLI11::CLI11 OR ZELCI_CLI11_INCLUDE_DIR))
    set(_zelci_found ON)
  endif()
endif()
zelci_resolve_part(TOOLS "the zelci tool"
                   "CLI11 and nlohmann-json (Debian: libcli11-dev nlohmann-json3-dev)"
                   "${_zelci_found}" bundled-only)

zelci_part_wanted(BENCH _zelci_want)
set(_zelci_found OFF)
if(_zelci_want AND EXISTS "${PROJECT_SOURCE_DIR}/bench/CMakeLists.txt")
  find_package(benchmark QUIET)
  set(_zelci_found ${benchmark_FOUND})
endif()
zelci_resolve_part(BENCH "the benchmarks" "Google Benchmark (Debian: libbenchmark-dev)"
                   "${_zelci_found}" bundled-only)
unset(_zelci_want)
unset(_zelci_found)

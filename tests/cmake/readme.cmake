# The C++ examples of README.md compile, run and print what the README shows.
#
# Every ```cpp block is a whole program: it is written to a file, compiled with the build's
# compiler and flags (warnings as errors where the build makes them so) against the libraries
# of the build tree, and run; it must exit 0. When the fenced block that comes next, with
# nothing but blank lines in between, is an ```xml or a ```text block, that block is what the
# program must print on standard output, exactly, with one allowance for long documents: a line
# indented by two or more spaces continues the line before it, the line break and the
# indentation standing for one space.
#
# Every ```cmake block that starts with cmake_minimum_required is a whole project: it is built
# with the ```cpp program before it as app.cpp, installed into a prefix of its own and the
# installed program run (no LD_LIBRARY_PATH). find_package finds the install of the consumer
# tests (fixture zelci_installed); add_subdirectory(third_party/zelclientinteractionlib) finds
# this tree there; a fetched zelclientinteractionlib is this tree
# (FETCHCONTENT_SOURCE_DIR_ZELCLIENTINTERACTIONLIB), so nothing is downloaded. Skipped, with a
# message, in a sanitizer build (the installed libraries need the sanitizer's runtime).
#
# Included by tests/CMakeLists.txt, this file registers the test; run with `cmake -P`, it
# performs it.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  # A cross build's programs need the target's system to link and run; the native builds
  # check the README.
  if(CMAKE_CROSSCOMPILING)
    message(STATUS "readme_snippets skipped: cross build")
    return()
  endif()
  # The compile and link lines below are those of GCC and Clang.
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$")
    message(STATUS "readme_snippets skipped: compiler ${CMAKE_CXX_COMPILER_ID}")
    return()
  endif()
  set(_zelci_readme_dir "${PROJECT_BINARY_DIR}/readme")
  set(_zelci_readme_targets ZelClientInteractionLib zelci_platform_model zelci_platform_common
                             zelci_platform_apigen)
  set(_zelci_readme_includes "")
  foreach(_target IN LISTS _zelci_readme_targets)
    string(APPEND _zelci_readme_includes
           "$<TARGET_PROPERTY:${_target},INTERFACE_INCLUDE_DIRECTORIES>;")
  endforeach()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" _zelci_readme_type)
  set(_zelci_readme_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_zelci_readme_type}}")
  string(APPEND _zelci_readme_flags " -Wall -Wextra -pedantic")
  if(ZELCI_WERROR)
    string(APPEND _zelci_readme_flags " -Werror")
  endif()
  if(ZELCI_SANITIZE STREQUAL "address")
    string(APPEND _zelci_readme_flags " -fsanitize=address,undefined")
  elseif(ZELCI_SANITIZE STREQUAL "thread")
    string(APPEND _zelci_readme_flags " -fsanitize=thread")
  endif()
  # What the script needs of the build, written once the targets are known.
  file(GENERATE OUTPUT "${_zelci_readme_dir}/build-$<CONFIG>.cmake" CONTENT
"set(ZELCI_CXX \"${CMAKE_CXX_COMPILER}\")
set(ZELCI_FLAGS \"${_zelci_readme_flags}\")
set(ZELCI_LINK_FLAGS \"${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${_zelci_readme_type}}\")
set(ZELCI_INCLUDES \"${_zelci_readme_includes}\")
set(ZELCI_LIBRARIES \"$<TARGET_FILE:ZelClientInteractionLib>;$<TARGET_FILE:zelci_platform_model>;$<TARGET_FILE:zelci_platform_common>\")
")
  set(_zelci_readme_projects ON)
  if(NOT ZELCI_SANITIZE STREQUAL "" OR NOT TARGET ZelClientInteractionLib)
    set(_zelci_readme_projects OFF)
  endif()
  add_test(NAME readme_snippets
           COMMAND ${CMAKE_COMMAND}
                   "-DZELCI_README=${PROJECT_SOURCE_DIR}/README.md"
                   "-DZELCI_SOURCE=${PROJECT_SOURCE_DIR}"
                   "-DZELCI_PREFIX=${PROJECT_BINARY_DIR}/consumer/prefix"
                   "-DZELCI_GENERATOR=${CMAKE_GENERATOR}"
                   "-DZELCI_TOOLCHAIN_FLAGS=${CMAKE_CXX_FLAGS}"
                   "-DZELCI_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
                   "-DZELCI_SHARED_LINKER_FLAGS=${CMAKE_SHARED_LINKER_FLAGS}"
                   "-DZELCI_PROJECTS=${_zelci_readme_projects}"
                   "-DZELCI_BUILD_FILE=${_zelci_readme_dir}/build-$<CONFIG>.cmake"
                   "-DZELCI_WORK=${_zelci_readme_dir}"
                   -P "${CMAKE_CURRENT_LIST_FILE}")
  set_tests_properties(readme_snippets PROPERTIES LABELS "docs" TIMEOUT 600)
  if(_zelci_readme_projects)
    set_tests_properties(readme_snippets PROPERTIES FIXTURES_REQUIRED zelci_installed)
  endif()
  return()
endif()

# ---- script mode -------------------------------------------------------------------------

cmake_minimum_required(VERSION 3.16)
include("${ZELCI_BUILD_FILE}")
separate_arguments(_flags UNIX_COMMAND "${ZELCI_FLAGS}")
separate_arguments(_link_flags UNIX_COMMAND "${ZELCI_LINK_FLAGS}")
list(REMOVE_DUPLICATES ZELCI_INCLUDES)
list(REMOVE_ITEM ZELCI_INCLUDES "")
set(_include_flags "")
foreach(_dir IN LISTS ZELCI_INCLUDES)
  list(APPEND _include_flags "-I${_dir}")
endforeach()
set(_rpath "")
foreach(_library IN LISTS ZELCI_LIBRARIES)
  get_filename_component(_library_dir "${_library}" DIRECTORY)
  list(APPEND _rpath "-Wl,-rpath,${_library_dir}")
endforeach()

set(_checked 0)

# The length of the common beginning of a and b.
function(zelci_first_difference a b out_var)
  string(LENGTH "${a}" _la)
  string(LENGTH "${b}" _lb)
  set(_at 0)
  while(_at LESS _la AND _at LESS _lb)
    string(SUBSTRING "${a}" ${_at} 1 _ca)
    string(SUBSTRING "${b}" ${_at} 1 _cb)
    if(NOT _ca STREQUAL _cb)
      break()
    endif()
    math(EXPR _at "${_at} + 1")
  endwhile()
  set(${out_var} ${_at} PARENT_SCOPE)
endfunction()

# Compiles and runs the block that starts on README line `line`; compares its standard output
# with `expected` when `has_expected` is true.
function(zelci_check_block line code has_expected expected)
  set(_source "${ZELCI_WORK}/line${line}.cpp")
  set(_exe "${ZELCI_WORK}/line${line}")
  file(WRITE "${_source}" "${code}\n")
  execute_process(
    COMMAND "${ZELCI_CXX}" -std=c++14 ${_flags} ${_include_flags}
            "${_source}" -o "${_exe}" ${_link_flags} ${ZELCI_LIBRARIES} ${_rpath} -pthread
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  math(EXPR _count "${_checked} + 1")
  set(_checked ${_count} PARENT_SCOPE)
  if(NOT _rc EQUAL 0)
    message(SEND_ERROR "README.md line ${line}: the block does not compile:\n${_out}")
    return()
  endif()
  execute_process(COMMAND "${_exe}" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out
                  ERROR_VARIABLE _err TIMEOUT 60)
  if(NOT _rc EQUAL 0)
    message(SEND_ERROR "README.md line ${line}: the program exits with ${_rc}:\n${_out}${_err}")
    return()
  endif()
  if(has_expected)
    string(REGEX REPLACE "\n  +" " " _want "${expected}\n")
    if(NOT _out STREQUAL _want)
      file(WRITE "${_exe}.out" "${_out}")
      file(WRITE "${_exe}.expected" "${_want}")
      zelci_first_difference("${_out}" "${_want}" _at)
      string(SUBSTRING "${_out}" ${_at} 80 _got_part)
      string(SUBSTRING "${_want}" ${_at} 80 _want_part)
      message(SEND_ERROR "README.md line ${line}: the output differs from the README at byte "
                         "${_at}:\n  printed: ${_got_part}\n  shown:   ${_want_part}\n"
                         "(whole texts: ${_exe}.out, ${_exe}.expected)")
      return()
    endif()
  endif()
  message(STATUS "README.md line ${line}: ok")
endfunction()

# Runs one step of a README project unless an earlier one failed (ok_var false).
function(zelci_project_step line ok_var)
  if(NOT ${ok_var})
    return()
  endif()
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out
                  TIMEOUT 300)
  if(NOT _rc EQUAL 0)
    string(REPLACE ";" " " _shown "${ARGN}")
    message(SEND_ERROR "README.md line ${line}: the project fails (${_rc}): ${_shown}\n${_out}")
    set(${ok_var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Builds the project of the ```cmake block on README line `line` with `app` as app.cpp, installs
# it and runs the installed program.
function(zelci_check_project line project app)
  if(NOT ZELCI_PROJECTS)
    message(STATUS "README.md line ${line}: project skipped (sanitizer build)")
    return()
  endif()
  set(_dir "${ZELCI_WORK}/project${line}")
  file(REMOVE_RECURSE "${_dir}")
  file(WRITE "${_dir}/CMakeLists.txt" "${project}\n")
  file(WRITE "${_dir}/app.cpp" "${app}\n")
  file(MAKE_DIRECTORY "${_dir}/third_party")
  file(CREATE_LINK "${ZELCI_SOURCE}" "${_dir}/third_party/zelclientinteractionlib" SYMBOLIC)
  math(EXPR _count "${_checked} + 1")
  set(_checked ${_count} PARENT_SCOPE)
  set(_ok TRUE)
  zelci_project_step(${line} _ok ${CMAKE_COMMAND} -S "${_dir}" -B "${_dir}/build"
                     -G "${ZELCI_GENERATOR}" "-DCMAKE_CXX_COMPILER=${ZELCI_CXX}"
                     "-DCMAKE_CXX_FLAGS=${ZELCI_TOOLCHAIN_FLAGS}"
                     "-DCMAKE_EXE_LINKER_FLAGS=${ZELCI_EXE_LINKER_FLAGS}"
                     "-DCMAKE_SHARED_LINKER_FLAGS=${ZELCI_SHARED_LINKER_FLAGS}"
                     "-DCMAKE_PREFIX_PATH=${ZELCI_PREFIX}"
                     "-DFETCHCONTENT_SOURCE_DIR_ZELCLIENTINTERACTIONLIB=${ZELCI_SOURCE}")
  zelci_project_step(${line} _ok ${CMAKE_COMMAND} --build "${_dir}/build" -j 4)
  zelci_project_step(${line} _ok ${CMAKE_COMMAND} --install "${_dir}/build" --prefix "${_dir}/prefix")
  zelci_project_step(${line} _ok "${_dir}/prefix/bin/app")
  if(NOT _ok)
    return()
  endif()
  message(STATUS "README.md line ${line}: project ok, the installed program runs")
endfunction()

unset(ENV{LD_LIBRARY_PATH})
file(READ "${ZELCI_README}" _text)
set(_rest "\n${_text}")
set(_line 0)             # README line of the text in _rest's first line
set(_pending_line "")    # a cpp block not yet checked: the line it starts on ...
set(_pending_code "")    # ... and its code
set(_last_program "")    # the last cpp block, the app.cpp of a project that follows
set(_between_blank TRUE) # only blank lines since the pending block ended
while(TRUE)
  string(FIND "${_rest}" "\n```" _open)
  if(_open EQUAL -1)
    break()
  endif()
  # The text before the fence: blank or not, and how many lines it spans.
  string(SUBSTRING "${_rest}" 0 ${_open} _before)
  if(NOT _before MATCHES "^[ \t\n]*$")
    set(_between_blank FALSE)
  endif()
  string(REGEX MATCHALL "\n" _breaks "${_before}\n")
  list(LENGTH _breaks _n)
  math(EXPR _fence_line "${_line} + ${_n}")
  math(EXPR _from "${_open} + 4")
  string(SUBSTRING "${_rest}" ${_from} -1 _rest)
  # The info string up to the end of the fence line, then the body up to the closing fence.
  string(FIND "${_rest}" "\n" _eol)
  if(_eol EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${_rest}" 0 ${_eol} _info)
  string(STRIP "${_info}" _info)
  string(SUBSTRING "${_rest}" ${_eol} -1 _rest)
  string(FIND "${_rest}" "\n```" _close)
  if(_close EQUAL -1)
    message(SEND_ERROR "README.md line ${_fence_line}: the block is never closed")
    break()
  endif()
  set(_body "")
  if(_close GREATER 0)
    string(SUBSTRING "${_rest}" 1 ${_close} _body)
    string(REGEX REPLACE "\n$" "" _body "${_body}")
  endif()
  string(REGEX MATCHALL "\n" _breaks "${_body}\n")
  list(LENGTH _breaks _n)
  math(EXPR _line "${_fence_line} + ${_n} + 1")
  math(EXPR _from "${_close} + 4")
  string(SUBSTRING "${_rest}" ${_from} -1 _rest)
  # Whatever follows the closing fence on its line is not part of the next text.
  string(FIND "${_rest}" "\n" _eol)
  if(_eol EQUAL -1)
    set(_rest "")
  else()
    string(SUBSTRING "${_rest}" ${_eol} -1 _rest)
  endif()

  if(NOT _pending_line STREQUAL "" AND _between_blank AND _info MATCHES "^(xml|text)$")
    zelci_check_block(${_pending_line} "${_pending_code}" TRUE "${_body}")
    set(_pending_line "")
  elseif(NOT _pending_line STREQUAL "")
    zelci_check_block(${_pending_line} "${_pending_code}" FALSE "")
    set(_pending_line "")
  endif()
  if(_info STREQUAL "cpp")
    math(EXPR _pending_line "${_fence_line} + 1")
    set(_pending_code "${_body}")
    set(_last_program "${_body}")
  elseif(_info STREQUAL "cmake" AND _body MATCHES "^cmake_minimum_required")
    math(EXPR _project_line "${_fence_line} + 1")
    zelci_check_project(${_project_line} "${_body}" "${_last_program}")
  endif()
  set(_between_blank TRUE)
endwhile()
if(NOT _pending_line STREQUAL "")
  zelci_check_block(${_pending_line} "${_pending_code}" FALSE "")
endif()

if(_checked EQUAL 0)
  message(FATAL_ERROR "no ```cpp block found in ${ZELCI_README}")
endif()
message(STATUS "${_checked} C++ blocks of README.md checked")

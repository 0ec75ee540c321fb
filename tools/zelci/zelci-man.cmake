# Makes zelci.1 with help2man: ZELCI is the tool, HELP2MAN the program, OUTPUT the page.
# help2man reads 'zelci --help' and 'zelci --version'; the help of each command goes in an
# include file as a section "COMMANDS", one subsection per command, in roff with its
# backslashes and leading dots escaped.
execute_process(COMMAND "${ZELCI}" kinds OUTPUT_VARIABLE _unused RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "zelci does not run: ${_status}")
endif()
set(_include "[COMMANDS]\n")
foreach(_command help kinds sample inspect check format)
  execute_process(COMMAND "${ZELCI}" help ${_command} OUTPUT_VARIABLE _help
                  RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "zelci help ${_command} failed: ${_status}")
  endif()
  string(REPLACE "\\" "\\e" _help "${_help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" _help "${_help}")
  string(APPEND _include ".SS ${_command}\n.nf\n${_help}.fi\n")
endforeach()
string(APPEND _include "[SEE ALSO]\nxmllint(1), jq(1)\n")
get_filename_component(_dir "${OUTPUT}" DIRECTORY)
file(WRITE "${_dir}/zelci.h2m" "${_include}")
execute_process(
  COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --section=1
          "--name=write, inspect, check and format the client-interaction library's documents"
          "--include=${_dir}/zelci.h2m" "--output=${OUTPUT}" "${ZELCI}"
  RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${_status}")
endif()

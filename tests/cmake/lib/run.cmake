# Shared by the script modes of tests/cmake/*.cmake (this directory is not included as a test).
# Runs a command; fails the step when it fails, else leaves its output in zelci_out.
function(zelci_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}")
  endif()
  set(zelci_out "${out}" PARENT_SCOPE)
endfunction()

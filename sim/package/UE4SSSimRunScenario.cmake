# Plays scenarios with ue4ss-sim and passes only on positive evidence: exit
# status 0 AND the closing lines at the end of the output, with 0 failed. A
# program that crashed can exit 0 under Wine, so the status alone proves nothing.
# When every scenario is for another target, the output says
# "ue4ss-sim: skipped:" (the test's SKIP_REGULAR_EXPRESSION).
#   PROGRAM, EMULATOR (may be empty), ARGS (list)
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REPLACE "\r" "" out "${out}")
set(verdict "")
if(status STREQUAL "0" AND out MATCHES "\nscenarios: 0 passed, 0 failed, [1-9][0-9]* skipped\nexpectations: 0 passed, 0 failed\n$")
  message("${out}")
  message("ue4ss-sim: skipped: every scenario is for another target")
  return()
elseif(NOT out MATCHES "\nscenarios: [1-9][0-9]* passed, 0 failed(, [0-9]+ skipped)?\nexpectations: [1-9][0-9]* passed, 0 failed\n$")
  set(verdict "no closing lines with 0 failed at the end of the output: the run failed or ended early")
elseif(NOT status STREQUAL "0")
  set(verdict "exit status ${status}")
endif()
if(NOT verdict STREQUAL "")
  message(FATAL_ERROR "FAILED: ${verdict} (exit status ${status})\n--- output:\n${out}")
endif()
message("${out}")

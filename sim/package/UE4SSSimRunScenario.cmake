# Plays scenarios with ue4ss-sim and passes only on positive evidence: exit
# status 0 AND ue4ss-sim's own verdict on its verdict channel
# (UE4SSSimVerdict.cmake), with its closing lines at the end of the output,
# with 0 failed. A program that crashed can exit 0 under Wine, and a mod can
# print closing lines and end the process: neither is a verdict.
# When every scenario is for another target, the output says
# "ue4ss-sim: skipped:" (the test's SKIP_REGULAR_EXPRESSION).
#   PROGRAM, EMULATOR (may be empty), ARGS (list)
include("${CMAKE_CURRENT_LIST_DIR}/UE4SSSimVerdict.cmake")
# Under an emulator, a run that failed without a single byte of output is
# Wine failing to start the program, not ue4ss-sim's verdict (which always
# writes first): it runs once more, with a new nonce, and is judged as any run.
set(retried "")
foreach(attempt 1 2)
  ue4sssim_run_with_verdict(out status closing problem ${EMULATOR} ${PROGRAM} ${ARGS})
  if(EMULATOR STREQUAL "" OR NOT out STREQUAL "" OR status STREQUAL "0" OR attempt EQUAL 2)
    break()
  endif()
  set(retried "ue4ss-sim: the first run under ${EMULATOR} ended with status ${status} and no output; run again\n")
endforeach()
set(out "${retried}${out}")
set(verdict "")
if(NOT problem STREQUAL "")
  set(verdict "${problem}")
elseif(status STREQUAL "0" AND closing MATCHES "^\nscenarios: 0 passed, 0 failed, [1-9][0-9]* skipped\nexpectations: 0 passed, 0 failed\n$")
  message("${out}")
  message("ue4ss-sim: skipped: every scenario is for another target")
  return()
elseif(NOT closing MATCHES "^\nscenarios: [1-9][0-9]* passed, 0 failed(, [0-9]+ skipped)?\nexpectations: [1-9][0-9]* passed, 0 failed\n$")
  set(verdict "no closing lines with 0 failed in ue4ss-sim's verdict: the run failed")
elseif(NOT status STREQUAL "0")
  set(verdict "exit status ${status}")
endif()
if(NOT verdict STREQUAL "")
  # The output as it came (a fatal error's text is rewrapped), then the verdict.
  message("--- output:\n${out}")
  message(FATAL_ERROR "FAILED: ${verdict} (exit status ${status})")
endif()
message("${out}")

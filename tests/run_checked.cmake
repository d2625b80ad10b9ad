# Runs a test program and passes it only on positive evidence: exit status 0
# AND output that shows the program got to its own verdict. A program that
# crashed can exit 0 under Wine, so the status alone proves nothing.
#   PROGRAM, EMULATOR (may be empty), ARGS (list)
#   MODE: gtest     the summary shows every test that ran passed or was skipped
#                   (at least one ran, none failed)
#         scenario  ue4ss-sim's verdict, on its own channel (a file with a
#                   nonce: sim/package/UE4SSSimVerdict.cmake), holds its closing
#                   lines with 0 failed, and the output ends in them; when every
#                   scenario was skipped (for another target), the test says
#                   "run_checked: skipped:" (a skip, never a pass: CTest's
#                   SKIP_REGULAR_EXPRESSION reports it as skipped)
#         scenario_fails  a known failure: ue4ss-sim's verdict holds closing
#                   lines with 1 or more expectations failed, and it exits 1
#                   (a crash is no such failure; a pass means the list of known
#                   failures needs updating); skipped as in scenario mode
#         regex     the output matches PASS
#   PASS (regex mode): a regular expression
if(MODE MATCHES "^scenario")
  include("${CMAKE_CURRENT_LIST_DIR}/../sim/package/UE4SSSimVerdict.cmake")
endif()
# Under an emulator, a run that failed without a single byte of output is
# Wine failing to start the program (seen once in seven full runs here), not
# the program's verdict: it runs once more (a scenario with a new nonce), and
# the second run is judged as any run. Every test program writes before it can fail.
set(retried "")
foreach(attempt 1 2)
  set(closing "")
  set(problem "")
  if(MODE MATCHES "^scenario")
    ue4sssim_run_with_verdict(out status closing problem ${EMULATOR} ${PROGRAM} ${ARGS})
  else()
    execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REPLACE "\r" "" out "${out}")
  endif()
  if(EMULATOR STREQUAL "" OR NOT out STREQUAL "" OR status STREQUAL "0" OR attempt EQUAL 2)
    break()
  endif()
  set(retried "run_checked: the first run under ${EMULATOR} ended with status ${status} and no output; run again\n")
endforeach()
set(out "${retried}${out}")

set(verdict "")
set(skip_reason "")
set(all_skipped "^\nscenarios: 0 passed, 0 failed, [1-9][0-9]* skipped\nexpectations: 0 passed, 0 failed\n$")
if(MODE MATCHES "^scenario" AND NOT problem STREQUAL "")
  set(verdict "${problem}")
elseif(MODE MATCHES "^scenario" AND closing MATCHES "${all_skipped}" AND status STREQUAL "0")
  set(skip_reason "every scenario is for another target")
elseif(MODE STREQUAL "gtest")
  if(NOT out MATCHES "\n\\[==========\\] ([0-9]+) tests? from [0-9]+ test suites? ran")
    set(verdict "no GoogleTest summary: the program ended before its tests did")
  else()
    set(ran ${CMAKE_MATCH_1})
    set(passed 0)
    set(skipped 0)
    if(out MATCHES "\n\\[  PASSED  \\] ([0-9]+) tests?\\.")
      set(passed ${CMAKE_MATCH_1})
    endif()
    if(out MATCHES "\n\\[  SKIPPED \\] ([0-9]+) tests?, listed below")
      set(skipped ${CMAKE_MATCH_1})
    endif()
    math(EXPR accounted "${passed} + ${skipped}")
    if(out MATCHES "\n\\[  FAILED  \\]")
      set(verdict "tests failed")
    elseif(ran EQUAL 0)
      set(verdict "no test ran")
    elseif(NOT accounted EQUAL ran)
      set(verdict "${ran} tests ran, but the summary shows ${passed} passed and ${skipped} skipped")
    endif()
  endif()
elseif(MODE STREQUAL "scenario")
  if(NOT closing MATCHES "^\nscenarios: [1-9][0-9]* passed, 0 failed(, [0-9]+ skipped)?\nexpectations: [1-9][0-9]* passed, 0 failed\n$")
    set(verdict "no closing lines with 0 failed in ue4ss-sim's verdict: the run failed")
  endif()
elseif(MODE STREQUAL "scenario_fails")
  if(closing MATCHES "^\nscenarios: [0-9]+ passed, 0 failed(, [0-9]+ skipped)?\nexpectations: [0-9]+ passed, 0 failed\n$")
    set(verdict "the known failure now passes: take the scenario off the list of known failures")
  elseif(NOT closing MATCHES "^\nscenarios: [0-9]+ passed, [1-9][0-9]* failed(, [0-9]+ skipped)?\nexpectations: [0-9]+ passed, [1-9][0-9]* failed\n$")
    set(verdict "no closing lines in ue4ss-sim's verdict: the run ended early")
  elseif(NOT status STREQUAL "1")
    set(verdict "exit status ${status}, expected 1 for failed expectations")
  endif()
  set(status 0)
elseif(MODE STREQUAL "regex")
  if(NOT out MATCHES "${PASS}")
    set(verdict "the output does not show the pass: ${PASS}")
  endif()
else()
  message(FATAL_ERROR "run_checked.cmake: unknown MODE '${MODE}'")
endif()
if(verdict STREQUAL "" AND NOT status STREQUAL "0")
  set(verdict "exit status ${status}")
endif()

if(NOT verdict STREQUAL "")
  # The output as it came (a fatal error's text is rewrapped), then the verdict.
  message("--- output:\n${out}")
  message(FATAL_ERROR "FAILED: ${verdict} (exit status ${status})")
endif()
message("${out}")
if(NOT skip_reason STREQUAL "")
  message("run_checked: skipped: ${skip_reason}")
endif()

# Runs a test program and passes it only on positive evidence: exit status 0
# AND output that shows the program got to its own verdict. A program that
# crashed can exit 0 under Wine, so the status alone proves nothing.
#   PROGRAM, EMULATOR (may be empty), ARGS (list)
#   MODE: gtest     the summary shows every test that ran passed or was skipped
#                   (at least one ran, none failed)
#         scenario  ue4ss-sim's closing lines end the output, with 0 failed;
#                   when every scenario was skipped (for another target), the
#                   test says "run_checked: skipped:" (a skip, never a pass:
#                   CTest's SKIP_REGULAR_EXPRESSION reports it as skipped)
#         scenario_fails  a known failure: ue4ss-sim's closing lines end the
#                   output with 1 or more expectations failed, and it exits 1
#                   (a crash is no such failure; a pass means the list of known
#                   failures needs updating); skipped as in scenario mode
#         regex     the output matches PASS
#   PASS (regex mode): a regular expression
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REPLACE "\r" "" out "${out}")

set(verdict "")
set(skip_reason "")
set(all_skipped "\nscenarios: 0 passed, 0 failed, [1-9][0-9]* skipped\nexpectations: 0 passed, 0 failed\n$")
if(MODE MATCHES "^scenario" AND out MATCHES "${all_skipped}" AND status STREQUAL "0")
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
  if(NOT out MATCHES "\nscenarios: [1-9][0-9]* passed, 0 failed(, [0-9]+ skipped)?\nexpectations: [1-9][0-9]* passed, 0 failed\n$")
    set(verdict "no closing lines with 0 failed at the end of the output: the run failed or ended early")
  endif()
elseif(MODE STREQUAL "scenario_fails")
  if(out MATCHES "\nscenarios: [0-9]+ passed, 0 failed(, [0-9]+ skipped)?\nexpectations: [0-9]+ passed, 0 failed\n$")
    set(verdict "the known failure now passes: take the scenario off the list of known failures")
  elseif(NOT out MATCHES "\nscenarios: [0-9]+ passed, [1-9][0-9]* failed(, [0-9]+ skipped)?\nexpectations: [0-9]+ passed, [1-9][0-9]* failed\n$")
    set(verdict "no closing lines at the end of the output: the run ended early")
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
  message(FATAL_ERROR "FAILED: ${verdict} (exit status ${status})\n--- output:\n${out}")
endif()
message("${out}")
if(NOT skip_reason STREQUAL "")
  message("run_checked: skipped: ${skip_reason}")
endif()

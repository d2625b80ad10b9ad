# A scenario for another target is skipped, and a skip is never a pass:
# run_checked.cmake marks the test skipped ("run_checked: skipped:", which the
# scenario tests' SKIP_REGULAR_EXPRESSION reports as skipped), in both its
# scenario modes; a run that also played a scenario here passes as usual.
# Every shipped scenario's test carries that SKIP_REGULAR_EXPRESSION.
#   PROGRAM, EMULATOR, RUN_CHECKED, HERE (a scenario for this target),
#   ELSEWHERE (one for another target), LOG, CTEST, BUILD_DIR (to list the tests)
function(run_checked mode files)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${PROGRAM}" "-DEMULATOR=${EMULATOR}"
                          "-DARGS=run;--quiet;--log;${LOG};${files}" -DMODE=${mode} -P ${RUN_CHECKED}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REPLACE "\r" "" out "${out}")
  set(status ${status} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()
foreach(mode scenario scenario_fails)
  run_checked(${mode} "${ELSEWHERE}")
  if(NOT status EQUAL 0 OR NOT out MATCHES "\nrun_checked: skipped: every scenario is for another target\n"
     OR NOT out MATCHES "SKIP for [a-z]+ only \\(" OR out MATCHES "PASS ")
    message(FATAL_ERROR "${mode}: a run that skipped its one scenario is not marked skipped\n--- output:\n${out}")
  endif()
endforeach()
run_checked(scenario "${HERE};${ELSEWHERE}")
if(NOT status EQUAL 0 OR out MATCHES "run_checked: skipped"
   OR NOT out MATCHES "\nscenarios: 1 passed, 0 failed, 1 skipped\nexpectations: [1-9][0-9]* passed, 0 failed\n")
  message(FATAL_ERROR "a run that played one scenario and skipped another does not pass as played\n--- output:\n${out}")
endif()
execute_process(COMMAND ${CTEST} --show-only=json-v1 -R "^scenario\\." WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
string(JSON count ERROR_VARIABLE json_error LENGTH "${listing}" tests)
if(NOT status EQUAL 0 OR json_error OR count EQUAL 0)
  message(FATAL_ERROR "no scenario tests listed by ctest --show-only=json-v1 (${json_error})\n${listing}")
endif()
math(EXPR last "${count} - 1")
set(scenarios 0)
foreach(i RANGE ${last})
  string(JSON name GET "${listing}" tests ${i} name)
  if(NOT name MATCHES "^scenario\\.")
    continue() # a fixture the listing adds (the Wine session)
  endif()
  math(EXPR scenarios "${scenarios} + 1")
  string(JSON properties GET "${listing}" tests ${i} properties)
  string(JSON n LENGTH "${properties}")
  set(skip "")
  math(EXPR n_last "${n} - 1")
  foreach(k RANGE ${n_last})
    string(JSON property GET "${properties}" ${k} name)
    if(property STREQUAL "SKIP_REGULAR_EXPRESSION")
      string(JSON skip GET "${properties}" ${k} value 0)
    endif()
  endforeach()
  if(NOT skip STREQUAL "\nrun_checked: skipped: ")
    message(FATAL_ERROR "the test ${name} would not be reported as skipped (SKIP_REGULAR_EXPRESSION: '${skip}')")
  endif()
endforeach()
if(scenarios EQUAL 0)
  message(FATAL_ERROR "ctest listed no scenario tests\n${listing}")
endif()
message("a skipped run is marked skipped in both modes, and each of the ${scenarios} scenario tests reports it as skipped; a run that also played passes, showing the skip")

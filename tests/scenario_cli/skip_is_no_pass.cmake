# A scenario for another target is skipped, and a skip is never a pass:
# run_checked.cmake marks the test skipped ("run_checked: skipped:", which the
# scenario tests' SKIP_REGULAR_EXPRESSION reports as skipped), in both its
# scenario modes; a run that also played a scenario here passes as usual.
#   PROGRAM, EMULATOR, RUN_CHECKED, HERE (a scenario for this target),
#   ELSEWHERE (one for another target), LOG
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
message("a skipped run is marked skipped in both modes; a run that also played passes, showing the skip")

# A run that crashes must fail its scenario test, whatever exit status the
# crash leaves, and say what crashed. Runs run_checked.cmake on a crashing
# scenario REPEAT times (default 1) and fails unless every one of those tests
# failed for want of ue4ss-sim's verdict, with the line that names the mod, the
# call and the faulting code's module and offset. With REPEAT above 1 it also
# counts the exit statuses.
#   PROGRAM, EMULATOR, RUN_CHECKED, SCENARIO, LOG, REPEAT
if(NOT REPEAT)
  set(REPEAT 1)
endif()
set(failed 0)
set(zero 0)
foreach(run RANGE 1 ${REPEAT})
  execute_process(COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${PROGRAM}" "-DEMULATOR=${EMULATOR}"
                          "-DARGS=run;--log;${LOG};${SCENARIO}" -DMODE=scenario -P ${RUN_CHECKED}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REPLACE "\r" "" out "${out}")
  if(status EQUAL 0)
    message(FATAL_ERROR "run ${run}: the crashing run passed its test\n--- output:\n${out}")
  endif()
  if(NOT out MATCHES "FAILED: ue4ss-sim wrote no verdict" OR NOT out MATCHES "Maple Loaf C\\+\\+ Side Initialized!")
    message(FATAL_ERROR "run ${run}: the test failed, but not because the run crashed after start-up\n--- output:\n${out}")
  endif()
  if(NOT out MATCHES "ue4ss-sim: crash: [^\n]* in mod ZZ_Crash, in start_mod; the faulting code is at [^\n]*ZZ_Crash[/\\]dlls[/\\]main\\.(so|dll)\\+0x[0-9a-f]+\n")
    message(FATAL_ERROR "run ${run}: no line names the crashing mod, its call and the faulting code\n--- output:\n${out}")
  endif()
  math(EXPR failed "${failed} + 1")
  if(out MATCHES "\\(exit status 0\\)")
    math(EXPR zero "${zero} + 1")
  endif()
endforeach()
message("the crashing run failed its test in ${failed} of ${REPEAT} runs; the program exited 0 in ${zero} of them")

# A scenario whose run a mod ends or corrupts must fail its scenario test, and
# say why in a line that names the mod. Runs run_checked.cmake on SCENARIO (in
# scenario mode, as every scenario test) and fails unless that test failed
# with FAILED (a regular expression) and its output matches each of MATCH.
#   PROGRAM, EMULATOR, RUN_CHECKED, SCENARIO, LOG, FAILED, MATCH (list)
execute_process(COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${PROGRAM}" "-DEMULATOR=${EMULATOR}"
                        "-DARGS=run;--quiet;--log;${LOG};${SCENARIO}" -DMODE=scenario -P ${RUN_CHECKED}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REPLACE "\r" "" out "${out}")
if(status EQUAL 0)
  message(FATAL_ERROR "the scenario test passed\n--- output:\n${out}")
endif()
if(NOT out MATCHES "FAILED: ${FAILED}")
  message(FATAL_ERROR "the test failed, but not with: FAILED: ${FAILED}\n--- output:\n${out}")
endif()
foreach(re IN LISTS MATCH)
  if(NOT out MATCHES "${re}")
    message(FATAL_ERROR "output does not match: ${re}\n--- output:\n${out}")
  endif()
endforeach()
message("the scenario test failed as it must:\n${out}")

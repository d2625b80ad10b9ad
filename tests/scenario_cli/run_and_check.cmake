# Runs the host program and checks its exit status and output.
#   PROGRAM, EMULATOR (may be empty), ARGS (list), EXIT (expected status),
#   MATCH (list of regular expressions the output must match),
#   REJECT (list of regular expressions it must not match).
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
string(REPLACE "\r" "" all "${all}")
if(NOT status STREQUAL EXIT)
  message(FATAL_ERROR "exit status ${status}, expected ${EXIT}\n--- output:\n${all}")
endif()
foreach(re IN LISTS MATCH)
  if(NOT all MATCHES "${re}")
    message(FATAL_ERROR "output does not match: ${re}\n--- output:\n${all}")
  endif()
endforeach()
foreach(re IN LISTS REJECT)
  if(all MATCHES "${re}")
    message(FATAL_ERROR "output must not match: ${re}\n--- output:\n${all}")
  endif()
endforeach()
message(STATUS "exit ${status} as expected\n${all}")

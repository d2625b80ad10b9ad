# Runs the host program and checks its exit status and output.
#   PROGRAM, EMULATOR (may be empty), ARGS (list), EXIT (expected status),
#   MATCH (list of regular expressions the output must match),
#   REJECT (list of regular expressions it must not match),
#   ENV (optional): NAME=VALUE items, set in the program's environment,
#   STDOUT (optional): a file standard output goes to instead (only standard
#   error is checked then),
#   WORK (optional): a folder made anew before the run, holding
#     FILES: NAME=SOURCE items, copies of SOURCE at WORK/NAME, and
#     LINKS: NAME=TARGET items, symbolic links WORK/NAME to TARGET as written.
if(WORK)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  foreach(item IN LISTS FILES)
    string(REGEX REPLACE "=.*" "" name "${item}")
    string(REGEX REPLACE "^[^=]*=" "" source "${item}")
    get_filename_component(folder ${WORK}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${source} ${WORK}/${name})
  endforeach()
  foreach(item IN LISTS LINKS)
    string(REGEX REPLACE "=.*" "" name "${item}")
    string(REGEX REPLACE "^[^=]*=" "" target "${item}")
    get_filename_component(folder ${WORK}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${target} ${WORK}/${name} SYMBOLIC)
  endforeach()
endif()
set(env "")
if(ENV)
  set(env ${CMAKE_COMMAND} -E env ${ENV})
endif()
if(STDOUT)
  execute_process(COMMAND ${env} ${EMULATOR} ${PROGRAM} ${ARGS}
                  RESULT_VARIABLE status OUTPUT_FILE ${STDOUT} ERROR_VARIABLE all)
else()
  execute_process(COMMAND ${env} ${EMULATOR} ${PROGRAM} ${ARGS}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
endif()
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

# The verdict channel of ue4ss-sim, for the scripts that run it (-P mode).
#
#   ue4sssim_run_with_verdict(<out> <status> <closing> <problem> <command>...)
#
# Runs the command with a verdict file of its own: a fresh random nonce in a
# file of a random name in the current folder, named to the program in the
# environment variable UE4SS_SIM_VERDICT. ue4ss-sim takes the variable and the
# nonce before any mod loads and writes its verdict there at its very end: the
# nonce, its exit status and its closing lines. <out> receives standard output
# and error (CRs removed), <status> the exit status, <closing> the closing
# lines of a verdict that holds the nonce and the status the program ended
# with (one line feed before them, so "\nscenarios: ..."), else "", and
# <problem> why there is no such verdict (else ""). The file is removed.
# A mod can print closing lines and end the process, and can write the file,
# but it never learns the nonce: what it writes is no verdict.
function(ue4sssim_run_with_verdict out_var status_var closing_var problem_var)
  # The nonce and the file's name from the system's random source where there
  # is one (tests run in parallel: a clock-seeded draw could repeat).
  set(random "")
  if(EXISTS /dev/urandom)
    file(READ /dev/urandom random LIMIT 32 HEX)
  endif()
  string(LENGTH "${random}" length)
  if(length LESS 64)
    string(RANDOM LENGTH 64 ALPHABET 0123456789abcdef random)
  endif()
  string(SUBSTRING "${random}" 0 48 nonce)
  string(SUBSTRING "${random}" 48 16 tag)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/ue4ss-sim-verdict-${tag}.txt")
  file(WRITE "${file}" "${nonce}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "UE4SS_SIM_VERDICT=${file}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(verdict "")
  if(EXISTS "${file}")
    file(READ "${file}" verdict)
    file(REMOVE "${file}")
  endif()
  string(REPLACE "\r" "" out "${out}")
  set(closing "")
  set(problem "")
  if(verdict MATCHES "^ue4ss-sim verdict ([0-9a-f]+) exit (-?[0-9]+)\n((scenarios: [^\n]*\nexpectations: [^\n]*\n)?)$")
    set(said_nonce "${CMAKE_MATCH_1}")
    set(said_status "${CMAKE_MATCH_2}")
    set(said_closing "${CMAKE_MATCH_3}")
    if(NOT said_nonce STREQUAL nonce)
      set(problem "the verdict file holds a verdict with another nonce: ue4ss-sim did not write it")
    elseif(NOT said_status STREQUAL status)
      set(problem "ue4ss-sim's verdict says exit status ${said_status}, but the process ended with ${status}: it crashed or was ended after its verdict")
    elseif(NOT said_closing STREQUAL "")
      set(closing "\n${said_closing}")
    endif()
  elseif(verdict STREQUAL "")
    set(problem "ue4ss-sim wrote no verdict: the run ended before its end (a crash, or a mod ended the process)")
  else()
    set(problem "the verdict file holds no verdict of ue4ss-sim (something else wrote it)")
  endif()
  # The output must end in the same closing lines: a mod's own copy of them earlier is no verdict.
  if(problem STREQUAL "" AND NOT closing STREQUAL "")
    string(LENGTH "${out}" out_length)
    string(LENGTH "${closing}" closing_length)
    set(tail "")
    if(NOT closing_length GREATER out_length)
      math(EXPR start "${out_length} - ${closing_length}")
      string(SUBSTRING "${out}" ${start} -1 tail)
    endif()
    if(NOT tail STREQUAL closing)
      set(problem "the output does not end in the closing lines of ue4ss-sim's verdict")
      set(closing "")
    endif()
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${status_var} "${status}" PARENT_SCOPE)
  set(${closing_var} "${closing}" PARENT_SCOPE)
  set(${problem_var} "${problem}" PARENT_SCOPE)
endfunction()

# The real-host check with its probe against a small host tree: as the
# reference revision, the probe's two faults are the mod's (exit 1); as
# another revision, they are undecided (exit 3). Skipped (a line "skipped:")
# without a clang++ the check can use.
foreach(case "d7e7826d;1;mod: no include;mod: other form;2 of the mod's own, 0 undecided"
             "0123abcd;3;undecided;undecided;0 of the mod's own, 2 undecided")
  list(GET case 0 revision)
  list(GET case 1 expected_exit)
  list(GET case 2 first)
  list(GET case 3 second)
  list(GET case 4 summary)
  execute_process(COMMAND bash ${SOURCE}/scripts/check-real-host.sh --probe --revision ${revision} ${TREE}
                  RESULT_VARIABLE exit_code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(exit_code EQUAL 2 AND err MATCHES "no clang\\+\\+ 16|lacks <format>")
    message("skipped: ${err}")
    return()
  endif()
  string(REGEX MATCH "\\[([^]]*)\\] scripts/check-real-host-probe.cpp:15:[^\n]*" got_first "${out}")
  set(got_first "${CMAKE_MATCH_1}")
  string(REGEX MATCH "\\[([^]]*)\\] scripts/check-real-host-probe.cpp:22:[^\n]*" got_second "${out}")
  set(got_second "${CMAKE_MATCH_1}")
  if(NOT exit_code EQUAL expected_exit OR NOT got_first STREQUAL first OR NOT got_second STREQUAL second
     OR NOT out MATCHES "${summary}")
    message(FATAL_ERROR "revision ${revision}: exit ${exit_code} (expected ${expected_exit}), classes '${got_first}' and "
                        "'${got_second}' (expected '${first}' and '${second}')\n${out}${err}")
  endif()
  message("revision ${revision}: ${got_first}, ${got_second}, exit ${exit_code}")
endforeach()
message("probe check: the reference classes the probe as the mod's, another revision leaves it undecided")

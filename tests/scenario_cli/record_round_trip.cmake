# ue4ss-sim run --record on copies of the record_*.json scenarios: it writes
# the received log into the log expectations that failed (keeping the rest of
# each file byte for byte), adds a missing final one, leaves a subsequence
# alone, and never passes; the recorded files then pass, and recording them
# again changes nothing.
#   PROGRAM, EMULATOR, RUN_CHECKED, SOURCE (folder of the record_*.json), WORK, LOG
function(sim expected_status)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REPLACE "\r" "" out "${out}")
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "ue4ss-sim ${ARGN}: exit status ${status}, expected ${expected_status}\n--- output:\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
function(expect_match what)
  foreach(re IN LISTS ARGN)
    if(NOT out MATCHES "${re}")
      message(FATAL_ERROR "${what}: the output does not match: ${re}\n--- output:\n${out}")
    endif()
  endforeach()
endfunction()

set(files record_rewrites.json record_adds_expect.json record_subsequence.json)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(f IN LISTS files)
  file(COPY_FILE ${SOURCE}/${f} ${WORK}/${f})
endforeach()

sim(1 run --quiet --log ${LOG} --record ${files})
expect_match("recording"
  "recorded: record_rewrites.json: /timeline/0/expect/log: written, 7 lines; /timeline/1/call/expect/log: written, 1 line; /timeline/2/call/expect/log: written, 1 line; /expect/log: added, 2 lines\n"
  "recorded: record_adds_expect.json: /expect/log: added, 6 lines\n"
  "recorded: record_subsequence.json: /expect/log: left as written: a subsequence"
  "written into 2 of 3 file\\(s\\); review every change before you keep it")
if(out MATCHES "expectations: [0-9]+ passed, [0-9]+ failed\n$")
  message(FATAL_ERROR "a recording run ends in the closing lines a passed run ends in\n--- output:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${PROGRAM}" "-DEMULATOR=${EMULATOR}"
                        "-DARGS=run;--quiet;--log;${LOG};--record;${WORK}/record_adds_expect.json" -DMODE=scenario
                        -P ${RUN_CHECKED}
                RESULT_VARIABLE checked OUTPUT_QUIET ERROR_QUIET)
if(checked EQUAL 0)
  message(FATAL_ERROR "a recording run passed its scenario test")
endif()

# What was not recorded stays byte for byte.
file(READ ${SOURCE}/record_subsequence.json before)
file(READ ${WORK}/record_subsequence.json after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the subsequence's file changed:\n${after}")
endif()
file(READ ${SOURCE}/record_rewrites.json before)
file(READ ${WORK}/record_rewrites.json after)
string(FIND "${before}" "  \"classes\"" from)
string(FIND "${before}" "  \"timeline\"" to)
math(EXPR length "${to} - ${from}")
string(SUBSTRING "${before}" ${from} ${length} classes)
foreach(kept "${classes}" "\"absent\": [\"never logged\"]" "\"args\": { \"Response\": \"\\\"quoted\\\"\\ttab\" }")
  string(FIND "${after}" "${kept}" at)
  if(classes STREQUAL "" OR at EQUAL -1)
    message(FATAL_ERROR "the recorded file lost what it held:\n${kept}\n--- recorded file:\n${after}")
  endif()
endforeach()

# The recorded files pass; recording them again changes nothing.
file(READ ${WORK}/record_adds_expect.json added)
sim(0 run --quiet --log ${LOG} record_rewrites.json record_adds_expect.json)
expect_match("the recorded files" "\nscenarios: 2 passed, 0 failed\nexpectations: [0-9]+ passed, 0 failed\n$")
sim(1 run --quiet --log ${LOG} --record record_rewrites.json record_adds_expect.json)
expect_match("recording again" "recorded: record_rewrites.json: 4 log expectations held: left as written\n"
  "recorded: record_adds_expect.json: 1 log expectation held: left as written\n" "written into 0 of 2 file\\(s\\)")
file(READ ${WORK}/record_rewrites.json again)
file(READ ${WORK}/record_adds_expect.json added_again)
if(NOT again STREQUAL after OR NOT added_again STREQUAL added)
  message(FATAL_ERROR "recording files that pass changed them")
endif()
message("recorded, kept the rest, passed, and recorded again without a change")

# The shipped sample dump is what mloaf_dump_gen writes from the Blueprint
# contract's tables, and the shipped world what import-dump makes of it.
# Run: cmake -DGEN=<mloaf_dump_gen> -DSIM=<ue4ss-sim> -DSOURCE_DIR=<repo> -DWORK=<dir> -P check_sample_dump.cmake
set(dump scenarios/dumps/Wildmere_ObjectDump.txt)
set(world scenarios/worlds/wildmere_world.json)
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${GEN} sample OUTPUT_FILE ${WORK}/sample.txt RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mloaf_dump_gen sample failed: ${status}")
endif()
file(READ ${SOURCE_DIR}/${dump} shipped)
file(READ ${WORK}/sample.txt made)
if(NOT shipped STREQUAL made)
  message(FATAL_ERROR "${dump} differs from what mloaf_dump_gen sample writes; write it anew:\n"
                      "  build/linux/bin/mloaf_dump_gen sample > ${dump}")
endif()
execute_process(COMMAND ${SIM} import-dump ${dump} --only /Game/Mods/ --only /Game/Data/S_ZukanEntry
                        --only /Game/Maps/Wildmere.Wildmere:PersistentLevel.BP_MLoafProxy_C_0 -o ${WORK}/world.json
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status ERROR_VARIABLE summary)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "import-dump failed (${status}): ${summary}")
endif()
file(READ ${SOURCE_DIR}/${world} shipped)
file(READ ${WORK}/world.json made)
if(NOT shipped STREQUAL made)
  message(FATAL_ERROR "${world} differs from what import-dump makes of ${dump}; import it anew (see docs/scenarios.md)")
endif()
message(STATUS "sample dump and world match the contract tables and the importer")

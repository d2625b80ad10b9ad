# Scenario tests for a native mod, one CTest test per scenario file.
#
#   ue4sssim_add_scenarios(<target>
#                          [MOD_NAME <name>]
#                          [SCENARIOS <file|folder>...]
#                          [EXTRA_ARGS <arg>...]
#                          [WORKING_DIRECTORY <dir>]
#                          [TEST_PREFIX <prefix>]
#                          [TEST_SUFFIX <suffix>]
#                          [PROPERTIES <name> <value>...]
#                          [TEST_LIST <variable>])
#
# <target> is the mod's shared library (of any folder of the project). After
# each build it is laid out (by the target <target>_ue4sssim_mods) in a Mods folder of its own, <binary dir>/ue4ss-sim/<target>/Mods/<name>/dlls/
# main.dll (main.so on Linux) with enabled.txt, as the host finds a mod; every
# test plays one scenario against that folder with ue4ss-sim:
#   ue4ss-sim run --mods <that folder> --log <log> <EXTRA_ARGS> <scenario>
#
#   MOD_NAME           the mod's folder name (default: <target>); the name a
#                      scenario's "mods" list uses
#   SCENARIOS          .json files, or folders whose *.json files are taken
#                      (not *.schema.json), relative to the current source
#                      folder (default: the folder "scenarios" there). A folder
#                      is looked at again when a file is added or removed.
#   EXTRA_ARGS         more arguments of ue4ss-sim run (e.g. --fixtures DIR)
#   WORKING_DIRECTORY  where the tests run (default: the current binary folder)
#   TEST_PREFIX, TEST_SUFFIX  around each test's name, which is the scenario
#                      file's name without .json
#   PROPERTIES         set on every test added, after those the variable
#                      UE4SSSIM_TEST_PROPERTIES holds where the function is called
#   TEST_LIST          a variable that receives the names of the tests added
#
# A test passes only when ue4ss-sim's verdict, on a channel the mods cannot
# write (a file with a nonce, UE4SSSimVerdict.cmake), shows every scenario
# passed, the output ends in the same closing lines and it exits 0; a scenario
# for another target ("targets") makes its test skipped. The log of each test is <binary dir>/ue4ss-sim/<target>/<test>.log.
# On a cross build, CMAKE_CROSSCOMPILING_EMULATOR runs the program.

set(_ue4sssim_run_script "${CMAKE_CURRENT_LIST_DIR}/UE4SSSimRunScenario.cmake")

function(ue4sssim_add_scenarios target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MOD_NAME;WORKING_DIRECTORY;TEST_PREFIX;TEST_SUFFIX;TEST_LIST"
                        "SCENARIOS;EXTRA_ARGS;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ue4sssim_add_scenarios: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "ue4sssim_add_scenarios: ${target} is no target")
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "SHARED_LIBRARY" AND NOT type STREQUAL "MODULE_LIBRARY")
    message(FATAL_ERROR "ue4sssim_add_scenarios: ${target} is a ${type}; a native mod is a shared library")
  endif()
  if(NOT arg_MOD_NAME)
    set(arg_MOD_NAME ${target})
  endif()
  if(NOT arg_SCENARIOS)
    set(arg_SCENARIOS scenarios)
  endif()
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(WIN32)
    set(library main.dll)
  else()
    set(library main.so)
  endif()

  # The mod's own Mods folder, laid out after every build of the mod.
  set(work ${CMAKE_CURRENT_BINARY_DIR}/ue4ss-sim/${target})
  set(mods ${work}/Mods)
  get_target_property(laid_out ${target} UE4SSSIM_MODS_FOLDER)
  if(NOT laid_out)
    file(MAKE_DIRECTORY ${mods}/${arg_MOD_NAME}/dlls)
    file(TOUCH ${mods}/${arg_MOD_NAME}/enabled.txt)
    set(laid_out_library ${mods}/${arg_MOD_NAME}/dlls/${library})
    add_custom_command(OUTPUT ${laid_out_library}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${laid_out_library}
      DEPENDS ${target}
      COMMENT "Laying out ${arg_MOD_NAME} in ${mods}"
      VERBATIM)
    add_custom_target(${target}_ue4sssim_mods ALL DEPENDS ${laid_out_library})
    set_target_properties(${target} PROPERTIES UE4SSSIM_MODS_FOLDER ${mods})
  elseif(NOT laid_out STREQUAL mods)
    message(FATAL_ERROR "ue4sssim_add_scenarios: ${target} is laid out in ${laid_out} already")
  endif()

  set(files)
  foreach(item IN LISTS arg_SCENARIOS)
    get_filename_component(item ${item} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(IS_DIRECTORY ${item})
      file(GLOB found CONFIGURE_DEPENDS ${item}/*.json)
      list(FILTER found EXCLUDE REGEX "\\.schema\\.json$")
      list(SORT found)
      if(NOT found)
        message(FATAL_ERROR "ue4sssim_add_scenarios: no scenario files (*.json) in ${item}")
      endif()
      list(APPEND files ${found})
    elseif(EXISTS ${item})
      list(APPEND files ${item})
    else()
      message(FATAL_ERROR "ue4sssim_add_scenarios: no scenario file or folder ${item}")
    endif()
  endforeach()

  set(added)
  foreach(file IN LISTS files)
    get_filename_component(stem ${file} NAME)
    string(REGEX REPLACE "\\.json$" "" stem "${stem}")
    set(name "${arg_TEST_PREFIX}${stem}${arg_TEST_SUFFIX}")
    set(args run --mods ${mods} --log ${work}/${name}.log ${arg_EXTRA_ARGS} ${file})
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:UE4SSSim::ue4ss-sim>"
              "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" "-DARGS=${args}" -P ${_ue4sssim_run_script}
      WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "\nue4ss-sim: skipped: "
                         ${UE4SSSIM_TEST_PROPERTIES} ${arg_PROPERTIES})
    list(APPEND added ${name})
  endforeach()
  if(arg_TEST_LIST)
    set(${arg_TEST_LIST} ${added} PARENT_SCOPE)
  endif()
endfunction()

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
#
# The Windows target (the package of a Windows build, with its toolchain file
# UE4SSSIM_TOOLCHAIN_FILE): the program runs under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR (the package's toolchain names its Wine runner,
# UE4SSSIM_WINE_RUNNER, which is also used when the toolchain names none). The
# tests run in one Wine session for the whole ctest run: the tests
# UE4SSSim.wine_session_start and UE4SSSim.wine_session_stop (a fixture, added
# once) start one persistent wineserver with the prefix booted, and stop it.
#   UE4SSSIM_WINE_PREFIX   the Wine prefix (cache variable; default
#                          <top binary dir>/wine-prefix): in the build tree or a
#                          cache folder of the user's, never the install prefix.
#                          A session already running on it (another ctest's) is
#                          joined and left running.
#   UE4SSSIM_WINE_SESSION  the name of a fixture of the project's own that runs
#                          the session instead (then none is added)

set(_ue4sssim_run_script "${CMAKE_CURRENT_LIST_DIR}/UE4SSSimRunScenario.cmake")
if(WIN32 AND EXISTS "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
  set(UE4SSSIM_TOOLCHAIN_FILE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake")
  set(UE4SSSIM_WINE_RUNNER "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
  set(_ue4sssim_wine_session_script "${CMAKE_CURRENT_LIST_DIR}/wine-session.sh")
endif()

# The fixture of one Wine session for the project's scenario tests; its name.
function(_ue4sssim_wine_session out)
  if(UE4SSSIM_WINE_SESSION)
    set(${out} ${UE4SSSIM_WINE_SESSION} PARENT_SCOPE)
    return()
  endif()
  set(UE4SSSIM_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
      "The Wine prefix of the scenario tests (in the build tree or a cache folder; never the install prefix)")
  get_property(added GLOBAL PROPERTY _UE4SSSIM_WINE_SESSION_ADDED)
  if(NOT added)
    set_property(GLOBAL PROPERTY _UE4SSSIM_WINE_SESSION_ADDED TRUE)
    find_program(UE4SSSIM_BASH bash REQUIRED)
    add_test(NAME UE4SSSim.wine_session_start COMMAND ${UE4SSSIM_BASH} ${_ue4sssim_wine_session_script} start)
    add_test(NAME UE4SSSim.wine_session_stop COMMAND ${UE4SSSIM_BASH} ${_ue4sssim_wine_session_script} stop)
    set_tests_properties(UE4SSSim.wine_session_start PROPERTIES FIXTURES_SETUP ue4sssim_wine_session TIMEOUT 300
                         PASS_REGULAR_EXPRESSION "wine session: (ready|joined) in ")
    set_tests_properties(UE4SSSim.wine_session_stop PROPERTIES FIXTURES_CLEANUP ue4sssim_wine_session
                         PASS_REGULAR_EXPRESSION "wine session: (stopped|left running)")
    set_property(TEST UE4SSSim.wine_session_start UE4SSSim.wine_session_stop PROPERTY
                 ENVIRONMENT WINEPREFIX=${UE4SSSIM_WINE_PREFIX} WINEDEBUG=-all)
  endif()
  set(${out} ue4sssim_wine_session PARENT_SCOPE)
endfunction()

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

  set(emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  set(wine_properties)
  set(wine_environment)
  if(CMAKE_CROSSCOMPILING AND WIN32 AND (emulator OR UE4SSSIM_WINE_RUNNER))
    if(NOT emulator)
      set(emulator "${UE4SSSIM_WINE_RUNNER}")
    endif()
    if(UE4SSSIM_WINE_SESSION OR _ue4sssim_wine_session_script)
      _ue4sssim_wine_session(session)
      set(wine_properties FIXTURES_REQUIRED ${session})
      if(NOT UE4SSSIM_WINE_SESSION)
        set(wine_environment WINEPREFIX=${UE4SSSIM_WINE_PREFIX} WINEDEBUG=-all)
      endif()
    endif()
  endif()

  set(added)
  foreach(file IN LISTS files)
    get_filename_component(stem ${file} NAME)
    string(REGEX REPLACE "\\.json$" "" stem "${stem}")
    set(name "${arg_TEST_PREFIX}${stem}${arg_TEST_SUFFIX}")
    set(args run --mods ${mods} --log ${work}/${name}.log ${arg_EXTRA_ARGS} ${file})
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:UE4SSSim::ue4ss-sim>"
              "-DEMULATOR=${emulator}" "-DARGS=${args}" -P ${_ue4sssim_run_script}
      WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    if(wine_environment)
      set_property(TEST ${name} PROPERTY ENVIRONMENT ${wine_environment})
    endif()
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "\nue4ss-sim: skipped: "
                         ${wine_properties} ${UE4SSSIM_TEST_PROPERTIES} ${arg_PROPERTIES})
    list(APPEND added ${name})
  endforeach()
  if(arg_TEST_LIST)
    set(${arg_TEST_LIST} ${added} PARENT_SCOPE)
  endif()
endfunction()

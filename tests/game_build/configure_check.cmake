# Configures the game build (MLOAF_HOST=ue4ss) against trees it must refuse and
# checks that the configure stops with the one line that says what is missing.
#   cmake -DSOURCE=... -DBINARY=... -DTESTS=<this folder> -DCXX=... -P configure_check.cmake
function(expect_refusal tree line)
  file(REMOVE_RECURSE ${BINARY})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_CXX_COMPILER=${CXX}
                          -DMLOAF_HOST=ue4ss -DUE4SS_SOURCE_DIR=${tree}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the configure against ${tree} succeeded:\n${out}")
  endif()
  if(NOT out MATCHES "\\(message\\):\n +([^\n]*)\n")
    message(FATAL_ERROR "the configure against ${tree} failed without the check's line:\n${out}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL line)
    message(FATAL_ERROR " the configure against ${tree} said\n   ${CMAKE_MATCH_1}\n not\n   ${line}")
  endif()
  message(STATUS "refused: ${line}")
endfunction()

expect_refusal(${TESTS}/old_host_tree
  "the UE4SS host at ${TESTS}/old_host_tree is too old for this mod: it lacks CppUserModBase::on_cpp_mods_loaded (upstream since 11817290, 2025-12-18). Use upstream RE-UE4SS main at 535dc877 (2026-01-26) or later; release v3.0.1 is too old")
# Without its Unreal submodule a tree too old says so, before the submodule is asked for.
expect_refusal(${TESTS}/release_host_tree
  "the UE4SS host at ${TESTS}/release_host_tree is too old for this mod: it lacks CppUserModBase::on_cpp_mods_loaded (upstream since 11817290, 2025-12-18); Mod::get_path (upstream since d63afd1f, 2025-11-25). Use upstream RE-UE4SS main at 535dc877 (2026-01-26) or later; release v3.0.1 is too old")
expect_refusal(${TESTS}
  "${TESTS} is not a UE4SS host tree: it has no UE4SS/include/Mod/CppUserModBase.hpp (UE4SS_SOURCE_DIR must be a checkout of UE4SS-RE/RE-UE4SS with its CMake build)")
file(REMOVE_RECURSE ${BINARY})
message(STATUS "configure check: every tree refused")

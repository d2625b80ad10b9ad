# Configures and builds the project as the game build (MLOAF_HOST=ue4ss)
# against HOST_TREE, then checks the package it lays out.
#   cmake -DSOURCE=... -DBINARY=... -DHOST_TREE=... -DHOST_LIBRARY=... -DCXX=... -DNM=... -P run.cmake
# HOST_LIBRARY is the stand-in host library the host tree's UE4SS target stands for.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${BINARY})
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_CXX_COMPILER=${CXX}
    -DMLOAF_HOST=ue4ss -DUE4SS_SOURCE_DIR=${HOST_TREE} -DMLOAF_TEST_HOST_LIBRARY=${HOST_LIBRARY}
    -DCMAKE_BUILD_TYPE=Game__Shipping__Linux)
run(${CMAKE_COMMAND} --build ${BINARY} -j 2)

set(package ${BINARY}/package/MLoaf_AnimFramework)
foreach(file dlls/main.so enabled.txt include/brio/sibling_api.hpp)
  if(NOT EXISTS ${package}/${file})
    message(FATAL_ERROR "the game package has no ${file}")
  endif()
endforeach()
file(GLOB_RECURSE laid_out RELATIVE ${BINARY}/package ${BINARY}/package/*)
list(SORT laid_out)
if(NOT laid_out STREQUAL "MLoaf_AnimFramework/dlls/main.so;MLoaf_AnimFramework/enabled.txt;MLoaf_AnimFramework/include/brio/sibling_api.hpp")
  message(FATAL_ERROR "the game package holds ${laid_out}")
endif()

run(${NM} -D --defined-only ${package}/dlls/main.so)
foreach(entry start_mod uninstall_mod)
  if(NOT out MATCHES " T ${entry}\n")
    message(FATAL_ERROR "main.so does not export ${entry}:\n${out}")
  endif()
endforeach()
message(STATUS "game package: ${laid_out}; exports start_mod, uninstall_mod")

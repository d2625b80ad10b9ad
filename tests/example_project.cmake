# The example mod as a mod author builds it: a project of its own, outside
# this build, against the stand-in installed with cmake --install; then its
# scenario tests run with CTest, and every one must pass (none skipped).
#   BUILD_DIR (this build), SOURCE (the example's folder), WORK (a folder made
#   anew), GENERATOR, CONFIGURE_ARGS (list: the compiler or toolchain), EXPECTED
#   (the number of scenario files)
file(REMOVE_RECURSE ${WORK})
function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "example project: ${what} failed (exit status ${status}):\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
step("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix)
foreach(file include/UE4SSSim/Mod/CppUserModBase.hpp include/UE4SSSim/DynamicOutput/Output.hpp
             lib/cmake/UE4SSSim/UE4SSSimConfig.cmake)
  if(NOT EXISTS ${WORK}/prefix/${file})
    message(FATAL_ERROR "example project: the install lacks ${file}")
  endif()
endforeach()
if(EXISTS ${WORK}/prefix/include/UE4SSSim/sim)
  message(FATAL_ERROR "example project: the install holds the stand-in's own control headers (include/UE4SSSim/sim)")
endif()
step("configure" ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
     -DCMAKE_PREFIX_PATH=${WORK}/prefix ${CONFIGURE_ARGS})
step("build" ${CMAKE_COMMAND} --build ${WORK}/build)
step("ctest" ${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/build --output-on-failure)
string(REPLACE "\r" "" out "${out}")
if(NOT out MATCHES "\n100% tests passed, 0 tests failed out of ${EXPECTED}\n")
  message(FATAL_ERROR "example project: not all ${EXPECTED} scenario tests passed:\n${out}")
endif()
if(out MATCHES "Skipped")
  message(FATAL_ERROR "example project: a scenario test was skipped:\n${out}")
endif()
message("${out}")
message("example project: built against the installed package, ${EXPECTED} scenario tests passed")

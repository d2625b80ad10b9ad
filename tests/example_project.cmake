# The example mod as a mod author builds it: a project of its own, outside
# this build, against the stand-in installed with cmake --install; then its
# scenario tests run with CTest, and every one must pass (none skipped).
# The example is built from a copy, with nothing of this checkout: for the
# Windows target with the toolchain file and the Wine runner the package
# installed, its tests in one Wine session with the prefix WINE_PREFIX, and
# the install prefix holds no Wine prefix afterwards.
#   BUILD_DIR (this build), SOURCE (the example's folder), CHECKOUT (this
#   project's source folder), WORK (a folder made anew), GENERATOR,
#   CONFIGURE_ARGS (list: the compiler), TOOLCHAIN (ON: the package's
#   toolchain file), WINE_PREFIX (for the Windows target), EXPECTED (the number
#   of scenario files)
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
set(package ${WORK}/prefix/lib/cmake/UE4SSSim)
if(TOOLCHAIN)
  foreach(file mingw-w64-x86_64.cmake wine-run.sh wine-session.sh)
    if(NOT EXISTS ${package}/${file})
      message(FATAL_ERROR "example project: the install lacks lib/cmake/UE4SSSim/${file}")
    endif()
  endforeach()
  # A cross build looks for packages under its root path only: the package is named.
  list(APPEND CONFIGURE_ARGS -DCMAKE_TOOLCHAIN_FILE=${package}/mingw-w64-x86_64.cmake -DUE4SSSim_DIR=${package}
       -DUE4SSSIM_WINE_PREFIX=${WINE_PREFIX})
endif()
get_filename_component(name ${SOURCE} NAME)
file(COPY ${SOURCE} DESTINATION ${WORK}/src)
step("configure" ${CMAKE_COMMAND} -S ${WORK}/src/${name} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
     -DCMAKE_PREFIX_PATH=${WORK}/prefix ${CONFIGURE_ARGS})
foreach(file CMakeCache.txt CTestTestfile.cmake)
  file(READ ${WORK}/build/${file} text)
  foreach(folder cmake scripts sim examples tests)
    string(FIND "${text}" "${CHECKOUT}/${folder}/" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "example project: ${file} of its build names this checkout's ${CHECKOUT}/${folder}")
    endif()
  endforeach()
endforeach()
step("build" ${CMAKE_COMMAND} --build ${WORK}/build)
string(TIMESTAMP began "%s")
step("ctest" ${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/build --output-on-failure)
string(TIMESTAMP ended "%s")
math(EXPR seconds "${ended} - ${began}")
message("example project: its ctest run took about ${seconds} s")
file(GLOB_RECURSE wine_files ${WORK}/prefix/*system.reg)
if(wine_files OR EXISTS ${WORK}/prefix/wine-prefix)
  message(FATAL_ERROR "example project: the install prefix holds a Wine prefix: ${wine_files}")
endif()
string(REPLACE "\r" "" out "${out}")
set(tests ${EXPECTED})
if(TOOLCHAIN)
  math(EXPR tests "${EXPECTED} + 2") # and the Wine session's start and stop
endif()
if(NOT out MATCHES "\n100% tests passed, 0 tests failed out of ${tests}\n")
  message(FATAL_ERROR "example project: not all ${EXPECTED} scenario tests passed:\n${out}")
endif()
if(out MATCHES "Skipped")
  message(FATAL_ERROR "example project: a scenario test was skipped:\n${out}")
endif()
message("${out}")
message("example project: built against the installed package, ${EXPECTED} scenario tests passed")

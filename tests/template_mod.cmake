# The host's official C++ template mod, built unchanged from a copy of the
# template (UE4SS-RE/UE4SSCPPTemplate) as a project of its own against the
# installed stand-in, then played in a scenario of ours. Without a copy the
# test is skipped: the template's file is never part of this repository.
#   TEMPLATE: a checkout of the template, or its git folder (also read from
#   the environment variable UE4SS_TEMPLATE_DIR); BUILD_DIR (this build);
#   SOURCE (tests/template_mod); WORK (a folder made anew); GENERATOR,
#   CONFIGURE_ARGS (list); PACKAGE_DIR (where the install's package config lands)
if(NOT TEMPLATE AND DEFINED ENV{UE4SS_TEMPLATE_DIR})
  set(TEMPLATE $ENV{UE4SS_TEMPLATE_DIR})
endif()
if(NOT TEMPLATE OR NOT IS_DIRECTORY "${TEMPLATE}")
  message("template mod: skipped: no copy of UE4SS-RE/UE4SSCPPTemplate (set UE4SS_TEMPLATE_DIR to a checkout or its git folder)")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/template)
function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "template mod: ${what} failed (exit status ${status}):\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
set(mod MyCPPMods/MyExampleMod)
if(EXISTS ${TEMPLATE}/${mod}/src/dllmain.cpp)
  file(COPY ${TEMPLATE}/${mod} DESTINATION ${WORK}/template/MyCPPMods)
else()
  find_program(GIT git REQUIRED)
  step("git archive" ${GIT} --git-dir=${TEMPLATE} archive --format=tar -o ${WORK}/template.tar HEAD ${mod})
  step("unpacking" ${CMAKE_COMMAND} -E chdir ${WORK}/template ${CMAKE_COMMAND} -E tar xf ${WORK}/template.tar)
endif()
step("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix)
step("configure" ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
     -DTEMPLATE_DIR=${WORK}/template -DUE4SSSim_DIR=${WORK}/prefix/${PACKAGE_DIR} ${CONFIGURE_ARGS})
step("build" ${CMAKE_COMMAND} --build ${WORK}/build)
step("ctest" ${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/build --output-on-failure -V)
string(REPLACE "\r" "" out "${out}")
# Its scenario, and on the Windows target the Wine session's start and stop.
if(NOT out MATCHES "\n100% tests passed, 0 tests failed out of (1|3)\n")
  message(FATAL_ERROR "template mod: its scenario did not pass:\n${out}")
endif()
message("${out}")
message("template mod: built unchanged against the installed package; its scenario passed")

# The build for the game (MLOAF_HOST=ue4ss): the mod's sources against the
# real UE4SS host, the way the host's C++ mod template builds a mod. The host's
# source tree is added with add_subdirectory and the mod links to its UE4SS
# target, so the mod gets the host's headers, defines, compiler flags and C
# runtime. Only the mod library and its package are built here. The stand-in
# host, the tests and the scenarios belong to the default build (MLOAF_HOST=sim).
# See docs/building-for-the-game.md.
set(UE4SS_SOURCE_DIR "" CACHE PATH "A checkout of the UE4SS host (with its submodules) to build the mod against")
if(NOT UE4SS_SOURCE_DIR)
  message(FATAL_ERROR "MLOAF_HOST=ue4ss needs -DUE4SS_SOURCE_DIR=<a checkout of the UE4SS host> "
                      "(see docs/building-for-the-game.md)")
endif()
cmake_path(ABSOLUTE_PATH UE4SS_SOURCE_DIR NORMALIZE OUTPUT_VARIABLE ue4ss_dir)
include(cmake/host-tree-check.cmake)
mloaf_check_host_tree(${ue4ss_dir})

# The host's language standard; the host sets its own flags and configurations
# (Game__Shipping__Win64, ...) in its own directory.
set(CMAKE_CXX_STANDARD 23)
add_subdirectory(${ue4ss_dir} ${CMAKE_BINARY_DIR}/UE4SS-host)
if(NOT TARGET UE4SS)
  message(FATAL_ERROR "${ue4ss_dir} defines no UE4SS target to link the mod to")
endif()
set(MLOAF_HOST_TARGET UE4SS)

mloaf_add_mod()

# The mod and the host share one C runtime (the host's, /MD on Windows).
get_target_property(host_runtime UE4SS MSVC_RUNTIME_LIBRARY)
if(host_runtime)
  get_property(mod_targets GLOBAL PROPERTY mloaf_mod_targets)
  set_target_properties(${mod_targets} PROPERTIES MSVC_RUNTIME_LIBRARY "${host_runtime}")
endif()
if(NOT WIN32)
  # Mods/<Name>/dlls/ lies three folders below the host library.
  set_target_properties(mloaf_mod PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "\$ORIGIN/../../..")
endif()

include(cmake/package.cmake)

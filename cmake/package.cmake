# The mod package: the mod's folder as a host's Mods folder holds it
# (MLoaf_AnimFramework/dlls/<library>, enabled.txt), with the header for sibling
# mods (include/brio/sibling_api.hpp), and, on Windows, a zip of it.
#
# - The game build (MLOAF_HOST=ue4ss): <build>/package/MLoaf_AnimFramework/ and
#   MLoaf_AnimFramework.zip, built against the real host: the package for the game.
# - The stand-in build (MLOAF_HOST=sim): <build>/package/ue4ss-sim-only/MLoaf_AnimFramework/
#   with a notice inside, and MLoaf_AnimFramework-ue4ss-sim-only.zip: for ue4ss-sim only.
set(package_dir ${CMAKE_BINARY_DIR}/package)
if(MLOAF_HOST STREQUAL "ue4ss")
  set(package_root ${package_dir})
  set(package_zip MLoaf_AnimFramework.zip)
else()
  set(package_root ${package_dir}/ue4ss-sim-only)
  set(package_zip MLoaf_AnimFramework-ue4ss-sim-only.zip)
  set(package_notice ${CMAKE_CURRENT_BINARY_DIR}/README-ue4ss-sim-only.txt)
  file(WRITE ${package_notice}
"MLoaf_AnimFramework for ue4ss-sim only: NOT for the game

This package was built against ue4ss-sim, the project's stand-in for the UE4SS
mod host, with the stand-in's toolchain (mingw-w64 on Windows, GCC on Linux).
It runs in ue4ss-sim and its scenarios only.

Do not copy it into the game's Mods folder. The game's UE4SS cannot load it:
its C++ ABI, virtual tables, standard-library layouts and C runtime differ from
the real host's, and loading it may crash the game.

The package for the game is built against the real UE4SS host by the game
build (MLOAF_HOST=ue4ss): see docs/building-for-the-game.md.
")
endif()
set(package_mod ${package_root}/MLoaf_AnimFramework)
set(package_commands
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_mod}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_mod}/dlls
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:mloaf_mod> ${package_mod}/dlls/$<TARGET_FILE_NAME:mloaf_mod>
  COMMAND ${CMAKE_COMMAND} -E touch ${package_mod}/enabled.txt
  # The header sibling mods build against (docs/blueprint-contract.md).
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_mod}/include/brio
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/include/brio/sibling_api.hpp ${package_mod}/include/brio/)
if(package_notice)
  # An unlabelled folder or zip left by an older stand-in build goes too.
  list(APPEND package_commands
    COMMAND ${CMAKE_COMMAND} -E copy ${package_notice} ${package_mod}/
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_dir}/MLoaf_AnimFramework ${package_dir}/MLoaf_AnimFramework.zip)
endif()
if(WIN32)
  list(APPEND package_commands
    COMMAND ${CMAKE_COMMAND} -E rm -f ${package_dir}/${package_zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${package_root}
            ${CMAKE_COMMAND} -E tar cf ${package_dir}/${package_zip} --format=zip MLoaf_AnimFramework)
endif()
add_custom_target(mloaf_package ALL ${package_commands}
  DEPENDS mloaf_mod ${PROJECT_SOURCE_DIR}/include/brio/sibling_api.hpp
  COMMENT "Laying out the mod package in ${package_root}")

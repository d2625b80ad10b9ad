# The mod package: <build>/package/MLoaf_AnimFramework/{dlls/main.dll,enabled.txt},
# ready to drop into a host's Mods folder, and on Windows a zip of it.
set(package_dir ${CMAKE_BINARY_DIR}/package)
set(package_mod ${package_dir}/MLoaf_AnimFramework)
set(package_commands
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_mod}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_mod}/dlls
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:mloaf_mod> ${package_mod}/dlls/main.dll
  COMMAND ${CMAKE_COMMAND} -E touch ${package_mod}/enabled.txt)
if(WIN32)
  list(APPEND package_commands
    COMMAND ${CMAKE_COMMAND} -E rm -f ${package_dir}/MLoaf_AnimFramework.zip
    COMMAND ${CMAKE_COMMAND} -E chdir ${package_dir}
            ${CMAKE_COMMAND} -E tar cf MLoaf_AnimFramework.zip --format=zip MLoaf_AnimFramework)
endif()
add_custom_target(mloaf_package ALL ${package_commands}
  DEPENDS mloaf_mod
  COMMENT "Laying out the mod package in ${package_dir}")

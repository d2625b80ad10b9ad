# The mod's layers and native mod libraries.
#
#   mloaf_mod_layer(<target> STATIC|OBJECT FOLDER <folder> [SOURCES <source>...])
#     The sources of one folder of the mod: STATIC where those who link it take
#     only the objects they use (tests, benchmarks, fuzzers), OBJECT where they
#     take every one. Its headers are included from the project root
#     ("core/Brio_Core.hpp"), through an include root in the build tree that
#     holds that folder alone; a layer sees the folders below it only through
#     the layers it links, so an upward include does not compile. The
#     target's property MLOAF_INCLUDE_ROOT names that include root.
#
#   mloaf_include_root(<target> <as> <folder>)
#     The headers of <folder> included as "<as>/<header>", through an include
#     root in the build tree that holds that folder alone (a link to it at
#     <root>/<as>). The target's property MLOAF_INCLUDE_ROOT names the root.
#
#   mloaf_mod_library(<target> MOD|FIXTURE <Name> [SOURCES <source>...])
#     A mod library as the host loads it, main.dll on Windows and main.so
#     elsewhere: in <Mods>/<Name>/dlls/ with <Mods>/<Name>/enabled.txt (MOD), or
#     in <build>/fixtures/<Name>/ for the tests (FIXTURE).

# The mod's folders, bottom up: host -> core -> bridge, anim -> mod.
macro(mloaf_add_mod)
  # The public header for sibling mods (include/brio/sibling_api.hpp):
  # standard headers only, below every layer.
  add_library(mloaf_sibling_api INTERFACE)
  target_include_directories(mloaf_sibling_api INTERFACE ${PROJECT_SOURCE_DIR}/include)
  add_subdirectory(${PROJECT_SOURCE_DIR}/host ${CMAKE_BINARY_DIR}/host)
  add_subdirectory(${PROJECT_SOURCE_DIR}/core ${CMAKE_BINARY_DIR}/core)
  add_subdirectory(${PROJECT_SOURCE_DIR}/bridge ${CMAKE_BINARY_DIR}/bridge)
  add_subdirectory(${PROJECT_SOURCE_DIR}/anim ${CMAKE_BINARY_DIR}/anim)
  add_subdirectory(${PROJECT_SOURCE_DIR}/mod ${CMAKE_BINARY_DIR}/mod)
endmacro()

# A native mod's library: dlls/main.dll on Windows, dlls/main.so on Linux.
if(WIN32)
  set(MLOAF_MOD_SUFFIX ".dll")
else()
  set(MLOAF_MOD_SUFFIX ".so")
endif()

# Code that ends up in a mod library; the targets are listed in the global
# property mloaf_mod_targets (the game build sets its runtime on each).
function(mloaf_mod_code target)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
    # Unique symbols would pin the library in memory: dlclose must unload it.
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
  set_property(GLOBAL APPEND PROPERTY mloaf_mod_targets ${target})
endfunction()

function(mloaf_include_root target as folder)
  string(REPLACE "/" "-" root_name ${as})
  set(root ${CMAKE_BINARY_DIR}/layers/${root_name})
  set(link ${root}/${as})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${folder} ${link} SYMBOLIC RESULT failed)
  if(failed)
    # Where no symbolic link can be made (Windows without the privilege), the
    # folder that holds <as> serves; the mod_layers and scenario_stages tests
    # of the other builds keep the includes one way.
    message(STATUS "no include root for ${as} (${failed}): the layers are not separated by include paths")
    string(LENGTH "${folder}" folder_length)
    string(LENGTH "/${as}" as_length)
    math(EXPR base_length "${folder_length} - ${as_length}")
    string(SUBSTRING "${folder}" 0 ${base_length} root)
  endif()
  target_include_directories(${target} PUBLIC ${root})
  # For code outside that may see this folder alone (not the layers below).
  set_target_properties(${target} PROPERTIES MLOAF_INCLUDE_ROOT ${root})
endfunction()

function(mloaf_mod_layer target type)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "FOLDER" "SOURCES")
  add_library(${target} ${type} ${arg_SOURCES})
  mloaf_mod_code(${target})
  mloaf_include_root(${target} ${arg_FOLDER} ${PROJECT_SOURCE_DIR}/${arg_FOLDER})
endfunction()

function(mloaf_mod_library target form name)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "SOURCES")
  add_library(${target} SHARED ${arg_SOURCES})
  mloaf_mod_code(${target})
  if(form STREQUAL "MOD")
    set(dir ${MLOAF_MODS_DIR}/${name}/dlls)
    file(WRITE ${MLOAF_MODS_DIR}/${name}/enabled.txt "")
  elseif(form STREQUAL "FIXTURE")
    set(dir ${CMAKE_BINARY_DIR}/fixtures/${name})
  else()
    message(FATAL_ERROR "mloaf_mod_library(${target}): MOD or FIXTURE, not '${form}'")
  endif()
  # $<1:...>: no folder per configuration under multi-configuration generators.
  # Import libraries (Windows) stay out of the folders the host reads.
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME main PREFIX "" SUFFIX ${MLOAF_MOD_SUFFIX}
    LIBRARY_OUTPUT_DIRECTORY "$<1:${dir}>"
    RUNTIME_OUTPUT_DIRECTORY "$<1:${dir}>"
    ARCHIVE_OUTPUT_DIRECTORY "$<1:${CMAKE_BINARY_DIR}/lib/${target}>")
  if(NOT WIN32 AND NOT (MLOAF_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    # Every symbol resolved at link time (clang's sanitizer runtimes live in
    # the executable, so a sanitized library leaves theirs open).
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# Checks, before the host is added, that a UE4SS checkout is a host tree of a
# revision the mod can be built against, and stops the configure with one line
# that says what is missing. The mod needs of the host (first upstream commit):
#   CppUserModBase::on_cpp_mods_loaded        11817290 (2025-12-18)
#   Mod::get_path                             d63afd1f (2025-11-25)
#   the engine-tick registration that takes Hook::FCallbackOptions, in the
#   Unreal submodule's Hooks headers; upstream's own code uses it from
#   535dc877 (2026-01-26)
# Release v3.0.1 (d935b5b2, 2024-02-14) has none of them. The check reads the
# headers' text: it names what a mod compiles against, before a long configure.

# One line, as CMake prints an error's text starting with a space: unwrapped.
function(mloaf_host_tree_error text)
  message(FATAL_ERROR " ${text}")
endfunction()

function(mloaf_check_host_tree dir)
  foreach(file CMakeLists.txt UE4SS/include/Mod/CppUserModBase.hpp UE4SS/include/Mod/Mod.hpp)
    if(NOT EXISTS ${dir}/${file})
      mloaf_host_tree_error("${dir} is not a UE4SS host tree: it has no ${file} (UE4SS_SOURCE_DIR must be a checkout of UE4SS-RE/RE-UE4SS with its CMake build)")
    endif()
  endforeach()
  set(missing)
  file(READ ${dir}/UE4SS/include/Mod/CppUserModBase.hpp text)
  if(NOT text MATCHES "on_cpp_mods_loaded[ \t]*\\(")
    list(APPEND missing "CppUserModBase::on_cpp_mods_loaded (upstream since 11817290, 2025-12-18)")
  endif()
  file(READ ${dir}/UE4SS/include/Mod/Mod.hpp text)
  if(NOT text MATCHES "get_path[ \t]*\\(")
    list(APPEND missing "Mod::get_path (upstream since d63afd1f, 2025-11-25)")
  endif()
  # The Unreal wrapper is a private submodule: without it only the UE4SS side is
  # checked, so that a tree too old says so before the submodule is fetched.
  file(GLOB unreal_headers ${dir}/deps/first/Unreal/include/*)
  if(unreal_headers)
    set(unreal ${dir}/deps/first/Unreal/include/Unreal)
    file(GLOB hook_headers ${unreal}/Hooks/*.hpp ${unreal}/Hooks.hpp)
    set(text)
    foreach(header ${hook_headers})
      file(READ ${header} part)
      string(APPEND text "${part}")
    endforeach()
    if(NOT text MATCHES "FCallbackOptions" OR NOT text MATCHES "EngineTick")
      list(APPEND missing "the engine-tick registration that takes Hook::FCallbackOptions (Unreal/Hooks/Hooks.hpp; upstream uses it since 535dc877, 2026-01-26)")
    endif()
  endif()
  if(missing)
    list(JOIN missing "; " missing)
    mloaf_host_tree_error("the UE4SS host at ${dir} is too old for this mod: it lacks ${missing}. Use upstream RE-UE4SS main at 535dc877 (2026-01-26) or later; release v3.0.1 is too old")
  endif()
  if(NOT unreal_headers)
    mloaf_host_tree_error("${dir}/deps/first/Unreal is empty: run 'git submodule update --init --recursive' in the host checkout (the Unreal submodule needs a GitHub account with access to Epic Games' organisation)")
  endif()
endfunction()

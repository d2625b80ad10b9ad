#pragma once
// The host program and its mod registry.
#include <cstdlib>
#include <string_view>

#include <Common.hpp>
#include <DynamicOutput/DynamicOutput.hpp>
#include <File/Macros.hpp>
#include <GUI/GUI.hpp>
#include <GUI/GUITab.hpp>
#include <Input/Handler.hpp>
#include <Mod/CppMod.hpp>
#include <Mod/Mod.hpp>
#include <String/StringType.hpp>
#include <Unreal/Core/Containers/Array.hpp>

namespace RC {

class LuaMod;

class RC_UE4SS_API UE4SSProgram {
public:
    enum class IsInstalled { Yes, No };
    enum class IsStarted { Yes, No };

    static auto get_program() -> UE4SSProgram&;

    // The first mod of type T named exactly `mod_name`. IsInstalled::Yes also
    // requires that its library was loaded with both exports; IsStarted::Yes
    // that its start_mod returned an object. No means no filter. Null if none.
    template <typename T>
    static auto find_mod_by_name([[maybe_unused]] StringViewType mod_name, IsInstalled = IsInstalled::No,
                                 IsStarted = IsStarted::No) -> T*
    {
        std::abort(); // only the specialisations below exist
    }
    template <typename T>
    static auto find_mod_by_name([[maybe_unused]] std::string_view mod_name, IsInstalled = IsInstalled::No,
                                 IsStarted = IsStarted::No) -> T*
    {
        std::abort();
    }
    static auto find_lua_mod_by_name(StringViewType mod_name, IsInstalled = IsInstalled::No, IsStarted = IsStarted::No)
        -> LuaMod*;
    static auto find_lua_mod_by_name(std::string_view mod_name, IsInstalled = IsInstalled::No,
                                     IsStarted = IsStarted::No) -> LuaMod*;

    // The folder of the host library (UE4SS.dll), the current folder, and the
    // Mods folder the host loads.
    auto get_module_directory() -> File::StringType;
    auto get_working_directory() -> File::StringType;
    auto get_mods_directory() -> File::StringType;
    // Declared only: a call says it is not modelled by the stand-in.
    auto get_game_executable_directory() -> File::StringType;
    auto get_legacy_root_directory() -> File::StringType;

private:
    UE4SSProgram() = default;
};

// The host defines these inside the class, inline, and has them call a private
// function it does not export; only their exported copies are the host's for
// certain, and a mod reaches them through their address (MLoaf::Host::FindModRecord).
// Here they are those exported functions, out of line: GCC takes no explicit
// specialisation in class scope and ignores dllimport on an inline function.
template <>
RC_UE4SS_API auto UE4SSProgram::find_mod_by_name<CppMod>(StringViewType, IsInstalled, IsStarted) -> CppMod*;
template <>
RC_UE4SS_API auto UE4SSProgram::find_mod_by_name<CppMod>(std::string_view, IsInstalled, IsStarted) -> CppMod*;
template <>
RC_UE4SS_API auto UE4SSProgram::find_mod_by_name<LuaMod>(StringViewType, IsInstalled, IsStarted) -> LuaMod*;
template <>
RC_UE4SS_API auto UE4SSProgram::find_mod_by_name<LuaMod>(std::string_view, IsInstalled, IsStarted) -> LuaMod*;

} // namespace RC

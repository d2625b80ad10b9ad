#pragma once
// The one adapter through which the mod reaches its host. The mod includes the
// host's own headers (the real host's or the stand-in's, by include path) only
// through this header; what differs between platforms is adapted here.
#include <DynamicOutput/Output.hpp>
#include <Mod/CppMod.hpp>
#include <Mod/CppUserModBase.hpp>
#include <String/StringType.hpp>
#include <UE4SSProgram.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/CoreUObject/UObject/UnrealType.hpp>
#include <Unreal/Engine/UDataTable.hpp>
#include <Unreal/FFrame.hpp>
#include <Unreal/FString.hpp>
#include <Unreal/Hooks/Hooks.hpp>
#include <Unreal/NameTypes.hpp>
#include <Unreal/UEngine.hpp>
#include <Unreal/UFunctionStructs.hpp>
#include <Unreal/UObject.hpp>
#include <Unreal/UObjectGlobals.hpp>

namespace MLoaf::Host {

// The folder of a native mod's record as host text. The record keeps it as a
// filesystem path: wide on Windows; elsewhere converted from the system's
// narrow encoding, which can fail (std::filesystem::filesystem_error or
// std::system_error) for a name that is not valid in it.
inline RC::StringType ModFolder(const RC::CppMod& mod)
{
#if defined(_WIN32)
    return mod.get_path().wstring();
#else
    auto text = mod.get_path().u16string();
    return RC::StringType(text.begin(), text.end());
#endif
}

// The sibling's library, relative to its mod folder, as the host loads it.
#if defined(_WIN32)
inline constexpr const RC::CharType* kModLibrary = STR("dlls/main.dll");
#else
inline constexpr const RC::CharType* kModLibrary = STR("dlls/main.so");
#endif

} // namespace MLoaf::Host

#pragma once
// The one adapter through which the mod reaches its host. The mod includes the
// host's own headers (the real host's or the stand-in's, by include path) only
// through this header; what differs between platforms is adapted here.
#include <cstddef>
#include <cstdint>

#include <DynamicOutput/Output.hpp>
#include <Mod/CppMod.hpp>
#include <Mod/CppUserModBase.hpp>
#include <String/StringType.hpp>
#include <UE4SSProgram.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/CoreUObject/UObject/FStrProperty.hpp>
#include <Unreal/CoreUObject/UObject/UnrealType.hpp>
#include <Unreal/Engine/UDataTable.hpp>
#include <Unreal/FFrame.hpp>
#include <Unreal/FString.hpp>
#include <Unreal/Hooks/Hooks.hpp>
#include <Unreal/NameTypes.hpp>
#include <Unreal/UEngine.hpp>
#include <Unreal/UFunctionStructs.hpp>
#include <Unreal/UObject.hpp>
#include <Unreal/UObjectArray.hpp>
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

// The host's record of the native mod named exactly `name`, with the host's
// filters (IsInstalled::No / IsStarted::No apply none). The host defines
// find_mod_by_name<CppMod> inline in its header, exported, and its body calls a
// private function the host does not export: a call the compiler expands in
// place (MSVC may expand an imported inline function) would need that function
// and not link. The address of an imported function is the host's exported one,
// so the call through it needs only the export.
inline RC::CppMod* FindModRecord(RC::StringViewType name, RC::UE4SSProgram::IsInstalled installed,
                                 RC::UE4SSProgram::IsStarted started)
{
    using Find = RC::CppMod* (*)(RC::StringViewType, RC::UE4SSProgram::IsInstalled, RC::UE4SSProgram::IsStarted);
    Find find = &RC::UE4SSProgram::find_mod_by_name<RC::CppMod>;
    return find(name, installed, started);
}

// The sibling's library, relative to its mod folder, as the host loads it.
#if defined(_WIN32)
inline constexpr const RC::CharType* kModLibrary = STR("dlls/main.dll");
#else
inline constexpr const RC::CharType* kModLibrary = STR("dlls/main.so");
#endif

// Reflection of a Blueprint function's declaration, for the contract checks
// (host/blueprint_contract.hpp): the kinds of value a handler reads.
enum class ValueKind { Object, Name, Int32, String };

inline bool IsKind(RC::Unreal::FProperty* property, ValueKind kind)
{
    using namespace RC::Unreal;
    switch (kind) {
    case ValueKind::Object:
        return CastField<FObjectProperty>(property) != nullptr;
    case ValueKind::Name:
        return CastField<FNameProperty>(property) != nullptr;
    case ValueKind::Int32:
        return CastField<FIntProperty>(property) != nullptr;
    case ValueKind::String:
        return CastField<FStrProperty>(property) != nullptr;
    }
    return false;
}

// True when the function declares a parameter of that kind starting at that
// byte offset of its parameter block. Other properties of a function (a
// Blueprint function's local variables) are no parameters.
inline bool DeclaresParameter(RC::Unreal::UFunction* function, std::int32_t offset, ValueKind kind)
{
    using namespace RC::Unreal;
    for (FProperty* property : TFieldRange<FProperty>(function, EFieldIterationFlags::None))
        if ((property->GetPropertyFlags() & CPF_Parm) != 0 && property->GetOffset_Internal() == offset &&
            IsKind(property, kind))
            return true;
    return false;
}

// True when the parameter at that offset is flagged as one the function
// gives back (an out parameter not passed by reference, or the return value):
// the engine does not copy a caller's value into it, so it is no input.
inline bool IsOutputParameter(RC::Unreal::UFunction* function, std::int32_t offset)
{
    using namespace RC::Unreal;
    for (FProperty* property : TFieldRange<FProperty>(function, EFieldIterationFlags::None)) {
        const auto flags = property->GetPropertyFlags();
        if ((flags & CPF_Parm) == 0 || property->GetOffset_Internal() != offset)
            continue;
        if ((flags & CPF_ReturnParm) != 0 || ((flags & CPF_OutParm) != 0 && (flags & CPF_ReferenceParm) == 0))
            return true;
    }
    return false;
}

// The size of a call's parameter block, in bytes.
inline std::int32_t ParameterBlockSize(RC::Unreal::UFunction* function)
{
    return function->GetParmsSize();
}

// True when `member` is how a struct made in the Blueprint editor names its
// member `name`: the name, "_", the member's number, "_" and the 32 hex digits
// of its GUID (ZukanIndex_11_5FA63DC746697B3603C10787E03F536C). Letters
// compare without case, as names do.
inline bool IsBlueprintStructMemberName(RC::StringViewType member, RC::StringViewType name)
{
    auto lower = [](RC::CharType c) { return c >= 'A' && c <= 'Z' ? static_cast<RC::CharType>(c - 'A' + 'a') : c; };
    auto isHex = [](RC::CharType c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    if (member.size() <= name.size() || member[name.size()] != '_')
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (lower(member[i]) != lower(name[i]))
            return false;
    member.remove_prefix(name.size() + 1);
    std::size_t digits = 0;
    while (digits < member.size() && member[digits] >= '0' && member[digits] <= '9')
        ++digits;
    if (digits == 0 || digits >= member.size() || member[digits] != '_')
        return false;
    member.remove_prefix(digits + 1);
    if (member.size() != 32)
        return false;
    for (RC::CharType c : member)
        if (!isHex(c))
            return false;
    return true;
}

// The struct's member of that name: the member named so, else the member that
// a struct made in the Blueprint editor names after it. Null when neither is there.
inline RC::Unreal::FProperty* FindStructMember(RC::Unreal::UScriptStruct* structure, const RC::StringType& name)
{
    using namespace RC::Unreal;
    // Only a lookup: a name the engine has never seen is no member of any struct.
    if (FProperty* exact = structure->FindProperty(FName(name.c_str(), FNAME_Find)))
        return exact;
    for (FProperty* property : TFieldRange<FProperty>(structure, EFieldIterationFlags::None))
        if (IsBlueprintStructMemberName(property->GetName(), name))
            return property;
    return nullptr;
}

// True when the object is a data table (of the engine's class or one derived from it).
inline bool IsDataTable(const RC::Unreal::UObject* object)
{
    return object->IsA<RC::Unreal::UDataTable>();
}

} // namespace MLoaf::Host

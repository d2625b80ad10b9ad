#pragma once
// The one adapter through which the mod reaches its host. Everything else in
// the mod includes this header, never the host's headers directly.
#include <ue4ss/chars.hpp>
#include <ue4ss/mod.hpp>
#include <ue4ss/output.hpp>
#include <ue4ss/program.hpp>
#include <ue4ss/unreal.hpp>

#include <cstdint>

namespace MLoaf::Host {

using HookIds = std::pair<RC::Unreal::int32, RC::Unreal::int32>;

// The folder a native mod record was loaded from.
inline RC::StringType ModFolder(const RC::CppMod& mod)
{
#if defined(_WIN32)
    return mod.get_path().wstring();
#else
    auto text = mod.get_path().u16string();
    return RC::StringType(text.begin(), text.end());
#endif
}

// Beyond the core operations: a data table's row structure, and a member of a
// structure found by name. Either may be null.
inline RC::Unreal::UScriptStruct* RowStructOf(const RC::Unreal::UDataTable* table)
{
    return table ? table->GetRowStruct() : nullptr;
}

inline RC::Unreal::FProperty* FindPropertyByName(const RC::Unreal::UStruct* layout, const RC::CharType* name)
{
    return layout ? layout->FindProperty(RC::Unreal::FName(name)) : nullptr;
}

// Reflection of a Blueprint function's declaration, for the contract checks
// (mod/blueprint_contract.hpp): the kinds of value a handler reads.
enum class ValueKind { Object, Name, Int32, String };

inline bool IsKind(const RC::Unreal::FProperty& property, ValueKind kind)
{
    using Kind = RC::Unreal::FProperty::Kind;
    switch (kind) {
    case ValueKind::Object:
        return property.GetKind() == Kind::Object;
    case ValueKind::Name:
        return property.GetKind() == Kind::Name;
    case ValueKind::Int32:
        return property.GetKind() == Kind::Int32;
    case ValueKind::String:
        return property.GetKind() == Kind::String;
    }
    return false;
}

// True when the function declares a property of that kind starting at that
// byte offset of its parameter block.
inline bool DeclaresProperty(const RC::Unreal::UFunction* function, std::int32_t offset, ValueKind kind)
{
    for (const auto& property : function->GetProperties())
        if (property->GetOffset_Internal() == offset && IsKind(*property, kind))
            return true;
    return false;
}

// The size of a call's parameter block, in bytes.
inline std::int32_t ParameterBlockSize(const RC::Unreal::UFunction* function)
{
    return function->GetParmsSize();
}

// True when the object is a data table.
inline bool IsDataTable(const RC::Unreal::UObject* object)
{
    return dynamic_cast<const RC::Unreal::UDataTable*>(object) != nullptr;
}

// Registrations with the host. The library keeps every hook and engine-tick
// callback it registers (mod/host_registrations.cpp) so that it can remove
// them before its code is unloaded. The bridge and the animation core register
// only through these two.
HookIds RegisterHook(RC::Unreal::UFunction* function, RC::Unreal::UnrealScriptFunctionCallable pre,
                     RC::Unreal::UnrealScriptFunctionCallable post, void* customData);
std::uint64_t RegisterEngineTickPreCallback(RC::Unreal::Hook::EngineTickCallback callback,
                                            RC::Unreal::Hook::FCallbackOptions&& options);

inline bool UnregisterHook(RC::Unreal::UFunction* function, HookIds ids)
{
    return RC::Unreal::UObjectGlobals::UnregisterHook(function, ids);
}

inline bool UnregisterEngineTickPreCallback(std::uint64_t handle)
{
    return RC::Unreal::Hook::UnregisterEngineTickPreCallback(handle);
}

} // namespace MLoaf::Host

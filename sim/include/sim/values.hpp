#pragma once
// Values in the engine's memory: the property kinds the stand-in models, how
// they are laid out, and reading and writing them at a property's offset.
#include <cstdint>
#include <variant>
#include <vector>

#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/CoreUObject/UObject/UnrealType.hpp>
#include <Unreal/FString.hpp>
#include <Unreal/NameTypes.hpp>

namespace sim {

using RC::StringType;
using RC::StringViewType;
using RC::Unreal::FName;
using RC::Unreal::FProperty;
using RC::Unreal::UClass;
using RC::Unreal::UFunction;
using RC::Unreal::UObject;
using RC::Unreal::UScriptStruct;
using RC::Unreal::UStruct;

// The property classes the stand-in models.
enum class PropertyKind { Int32, Int64, Float, Bool, Byte, Name, String, Object };

// One member of a layout. offset -1 places it at the next aligned offset.
struct PropertySpec {
    StringType name;
    PropertyKind kind;
    std::int32_t offset = -1;
};

RC_UE4SS_API PropertyKind kind_of(const FProperty& property);
RC_UE4SS_API std::int32_t size_of(PropertyKind kind);
RC_UE4SS_API std::int32_t align_of(PropertyKind kind);
// A structure's own members, in declaration order.
RC_UE4SS_API std::vector<FProperty*> properties_of(const UStruct& layout);
// A member by name, or null (FindProperty without adding the name).
RC_UE4SS_API FProperty* find_property(const UStruct& layout, StringViewType name);

// An FString of exactly these code units and a terminator, embedded U+0000
// and unpaired surrogates included.
RC_UE4SS_API RC::Unreal::FString make_fstring(StringViewType units);
// All code units of an FString before its terminator.
RC_UE4SS_API StringViewType view_of(const RC::Unreal::FString& text);

// A value read from or written to a property. A string is its raw code units.
using Value =
    std::variant<std::monostate, UObject*, FName, std::int32_t, std::int64_t, float, bool, std::uint8_t, StringType>;

RC_UE4SS_API Value read_property(const FProperty& property, const void* base);
RC_UE4SS_API void write_property(const FProperty& property, void* base, const Value& value);
// Constructs (zeroes) or destroys every member of a layout in place.
RC_UE4SS_API void construct_members(const UStruct& layout, void* base);
RC_UE4SS_API void destroy_members(const UStruct& layout, void* base);
// A table row of that structure: exactly its size (at least one byte), in the
// engine's heap, zeroed and its members constructed. delete_row destroys the
// members (when there is a structure) and frees it.
RC_UE4SS_API std::uint8_t* new_row(const UScriptStruct& layout);
RC_UE4SS_API void delete_row(const UScriptStruct* layout, std::uint8_t* row);

} // namespace sim

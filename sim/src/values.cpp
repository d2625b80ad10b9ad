/*
 * Translates between raw property memory and typed values. A property's class is reduced to a
 * kind, and the kind decides how many bytes are copied and which value type is accepted. Strings
 * are the special case: they own memory, so they must be constructed before use and destroyed
 * before their storage is released, which the member and row helpers do.
 */
#include "sim/values.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include <Unreal/CoreUObject/UObject/FStrProperty.hpp>

#include "sim/devices.hpp"
#include "sim/utf16.hpp"

namespace sim {

using namespace RC::Unreal;
using Kind = PropertyKind;

PropertyKind kind_of(const FProperty& property)
{
    auto& p = const_cast<FProperty&>(property);
    if (p.IsA<FIntProperty>())
        return Kind::Int32;
    if (p.IsA<FInt64Property>())
        return Kind::Int64;
    if (p.IsA<FFloatProperty>())
        return Kind::Float;
    if (p.IsA<FBoolProperty>())
        return Kind::Bool;
    if (p.IsA<FByteProperty>())
        return Kind::Byte;
    if (p.IsA<FNameProperty>())
        return Kind::Name;
    if (p.IsA<FStrProperty>())
        return Kind::String;
    // Whatever matches none of the tests above is handled as an object pointer.
    return Kind::Object;
}

std::int32_t size_of(PropertyKind kind)
{
    switch (kind) {
    case Kind::Int32:
    case Kind::Float:
        return 4;
    case Kind::Bool:
    case Kind::Byte:
        return 1;
    case Kind::Int64:
    case Kind::Name:
    case Kind::Object:
        return 8;
    case Kind::String:
        return 16;
    }
    // Reached just for a value outside the enumeration.
    return 0;
}

std::int32_t align_of(PropertyKind kind)
{
    // A string takes 16 bytes but needs the alignment of its 8-byte pointer; for the other kinds
    // size and alignment agree.
    return kind == Kind::String ? 8 : size_of(kind);
}

std::vector<FProperty*> properties_of(const UStruct& layout)
{
    std::vector<FProperty*> out;
    // Every member, deprecated ones too (the field range takes the structure as the host's does: non-const).
    for (FProperty* p : TFieldRange<FProperty>(const_cast<UStruct*>(&layout), EFieldIterationFlags::IncludeDeprecated))
        out.push_back(p);
    return out;
}

FProperty* find_property(const UStruct& layout, StringViewType name)
{
    // FNAME_Find looks a name up without creating it. A name the table lacks comes back as None,
    // which must not match a property, unless None itself was asked for.
    FName key(StringType(name).c_str(), FNAME_Find);
    return key.IsNone() && name != STR("None") ? nullptr : layout.CustomFindProperty(key);
}

Value read_property(const FProperty& property, const void* base)
{
    auto* at = static_cast<const std::uint8_t*>(base) + property.GetOffset_Internal();
    // The argument supplies the type and serves as the destination. Copying bytes avoids reading
    // through a cast pointer, so alignment and aliasing do not matter.
    auto load = [at](auto value) {
        // NOLINTNEXTLINE(bugprone-sizeof-expression): a pointer value is copied as its own bytes
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    switch (kind_of(property)) {
    case Kind::Int32:
        return load(std::int32_t{});
    case Kind::Int64:
        return load(std::int64_t{});
    case Kind::Float:
        return load(float{});
    case Kind::Bool:
        // A non-zero byte counts as true, not just 1.
        return *at != 0;
    case Kind::Byte:
        return *at;
    case Kind::Name:
        return load(FName{});
    case Kind::Object:
        return load(static_cast<UObject*>(nullptr));
    case Kind::String:
        // The text is copied out, so the result stays valid after the property changes or is
        // destroyed.
        return StringType(view_of(*reinterpret_cast<const FString*>(at)));
    }
    return std::monostate{};
}

// The value must hold the type the property expects, with two exceptions: a 32-bit integer widens
// into a 64-bit property, and an empty value clears an object pointer. So int32 7 is stored as
// eight bytes in an Int64 property but throws for a Float one.
void write_property(const FProperty& property, void* base, const Value& value)
{
    auto* at = static_cast<std::uint8_t*>(base) + property.GetOffset_Internal();
    // NOLINTNEXTLINE(bugprone-sizeof-expression): a pointer value is copied as its own bytes
    auto store = [at](auto v) { std::memcpy(at, &v, sizeof v); };
    auto wrong = [&]() {
        throw std::invalid_argument("value does not fit property " + nul_escaped(property.GetFName().ToString()));
    };
    switch (kind_of(property)) {
    case Kind::Int32:
        if (auto* v = std::get_if<std::int32_t>(&value))
            return store(*v);
        break;
    case Kind::Int64:
        if (auto* v = std::get_if<std::int64_t>(&value))
            return store(*v);
        if (auto* v = std::get_if<std::int32_t>(&value))
            return store(std::int64_t{*v});
        break;
    case Kind::Float:
        if (auto* v = std::get_if<float>(&value))
            return store(*v);
        break;
    case Kind::Bool:
        if (auto* v = std::get_if<bool>(&value))
            return store(static_cast<std::uint8_t>(*v));
        break;
    case Kind::Byte:
        if (auto* v = std::get_if<std::uint8_t>(&value))
            return store(*v);
        break;
    case Kind::Name:
        if (auto* v = std::get_if<FName>(&value))
            return store(*v);
        break;
    case Kind::Object:
        if (auto* v = std::get_if<UObject*>(&value))
            return store(*v);
        if (std::holds_alternative<std::monostate>(value))
            return store(static_cast<UObject*>(nullptr));
        break;
    case Kind::String:
        // Assigns to an FString that must already be constructed at this address, as
        // construct_members or ParamBlock does.
        if (auto* v = std::get_if<StringType>(&value)) {
            *reinterpret_cast<FString*>(at) = make_fstring(*v);
            return;
        }
        break;
    }
    // Arrived at through a break, when the value's type did not suit the kind; the memory is
    // unchanged.
    wrong();
}

void construct_members(const UStruct& layout, void* base)
{
    // Earlier contents are overwritten without being destroyed, so the memory must hold no live
    // strings.
    std::memset(base, 0, static_cast<std::size_t>(layout.GetPropertiesSize()));
    for (FProperty* p : properties_of(layout))
        if (kind_of(*p) == Kind::String)
            new (static_cast<std::uint8_t*>(base) + p->GetOffset_Internal()) FString();
}

// Ends the strings' lifetimes but leaves the storage itself to the caller.
void destroy_members(const UStruct& layout, void* base)
{
    for (FProperty* p : properties_of(layout))
        if (kind_of(*p) == Kind::String)
            reinterpret_cast<FString*>(static_cast<std::uint8_t*>(base) + p->GetOffset_Internal())->~FString();
}

std::uint8_t* new_row(const UScriptStruct& layout)
{
    // At least one byte, so an empty structure still gets a row of its own.
    auto size = static_cast<std::size_t>(std::max<std::int32_t>(layout.GetStructureSize(), 1));
    auto* row = static_cast<std::uint8_t*>(RC::Unreal::FMemory::Malloc(size));
    // construct_members clears just the properties' size; this covers the whole allocation, in
    // case the structure is larger.
    std::memset(row, 0, size);
    construct_members(layout, row);
    return row;
}

// Counterpart of new_row and needs the same layout. Without a layout the strings cannot be
// located, so just the row's memory is released.
void delete_row(const UScriptStruct* layout, std::uint8_t* row)
{
    if (layout && row)
        destroy_members(*layout, row);
    RC::Unreal::FMemory::Free(row);
}

} // namespace sim

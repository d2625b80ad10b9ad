#pragma once
// Typed reads of the engine's memory, as the stand-in checks them: a mod reads
// a property's value or a table's row as a C++ type T. A T that does not fit
// the property (its size or its kind) or that reaches past the object or row
// is reported in one line on the console, naming the mod, and fails the run's
// check; the read itself is what the host's would be.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <Common.hpp>
#include <String/StringType.hpp>

namespace RC::Unreal {
class FName;
class FProperty;
class FString;
class UDataTable;
class UObject;
} // namespace RC::Unreal

namespace sim {

// What a C++ type is, as far as it matters for the property it reads.
enum class ReadKind : std::uint8_t { Other, Integer, Float, Bool, Pointer, Name, String };

template <typename T>
constexpr ReadKind read_kind_of()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        return ReadKind::Bool;
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        return ReadKind::Integer;
    else if constexpr (std::is_floating_point_v<U>)
        return ReadKind::Float;
    else if constexpr (std::is_pointer_v<U>)
        return ReadKind::Pointer;
    else if constexpr (std::is_same_v<U, RC::Unreal::FName>)
        return ReadKind::Name;
    else if constexpr (std::is_same_v<U, RC::Unreal::FString>)
        return ReadKind::String;
    else
        return ReadKind::Other;
}

// A read as a T: its size (0 for void: not checked), its kind, and the host
// function it goes through ("GetValuePtrByPropertyName<T>").
struct TypedRead {
    std::size_t size;
    ReadKind kind;
    const char* through;
};

template <typename T>
constexpr TypedRead typed_read(const char* through)
{
    if constexpr (std::is_void_v<T>)
        return {0, ReadKind::Other, through};
    else
        return {sizeof(T), read_kind_of<T>(), through};
}

// UObject::GetValuePtrByPropertyName[InChain]<T>: the value's address (null
// without such a property), the read checked.
RC_UE4SS_API void* checked_value_ptr(RC::Unreal::UObject* object, const RC::CharType* name, bool in_chain,
                                     const TypedRead& read);
// FProperty::ContainerPtrToValuePtr<T>: the element's read checked against the
// property, and against the object's memory where the container is an object.
RC_UE4SS_API void check_container_read(const RC::Unreal::FProperty& property, const void* container,
                                       std::int32_t index, const TypedRead& read);
// UDataTable::FindRow<T>, GetAllRows<T>, ForeachRow<T>: a T larger than the
// row structure reaches past every row.
RC_UE4SS_API void check_row_read(const RC::Unreal::UDataTable& table, const TypedRead& read);

} // namespace sim

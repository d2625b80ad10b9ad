#pragma once
// UObject: any engine object. Objects belong to the engine (the stand-in's
// sim::World); mods only observe them.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <Function/Function.hpp>
#include <Unreal/Common.hpp>
#include <Unreal/FString.hpp>
#include <Unreal/NameTypes.hpp>
#include <Unreal/TObjectPtr.hpp>
#include <Unreal/UObjectGlobals.hpp>

namespace sim {
class ObjectRegistry;
}

namespace RC::Unreal {

class UClass;
class UFunction;
class UObject;
class FProperty;
class UDataTable;

} // namespace RC::Unreal

// The stand-in's checks of typed reads of the engine's memory: a mod reads a
// property's value or a table's row as a C++ type T. A T that does not fit the
// property (its size or its kind) or that reaches past the object or row is
// reported in one line on the console, naming the mod, and fails the run's
// check; the read itself is what the host's would be.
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
RC_UE4SS_API void check_container_read(const RC::Unreal::FProperty& property, const void* container, std::int32_t index,
                                       const TypedRead& read);
// UDataTable::FindRow<T>, GetAllRows<T>, ForeachRow<T>: a T larger than the
// row structure reaches past every row.
RC_UE4SS_API void check_row_read(const RC::Unreal::UDataTable& table, const TypedRead& read);

} // namespace sim

namespace RC::Unreal {

class RC_UE4SS_API UObjectBase {
public:
    UObjectBase(const UObjectBase&) = delete;
    UObjectBase& operator=(const UObjectBase&) = delete;
    virtual ~UObjectBase();

    auto GetClassPrivate() -> UClass*& { return ClassPrivate; }
    auto GetClassPrivate() const -> const UClass*&
    {
        return const_cast<const UClass*&>(const_cast<UObjectBase*>(this)->ClassPrivate);
    }
    auto GetOuterPrivate() -> UObject*& { return OuterPrivate; }
    auto GetOuterPrivate() const -> UObject* const& { return OuterPrivate; }
    auto GetNamePrivate() -> FName& { return NamePrivate; }
    auto GetNamePrivate() const -> const FName& { return NamePrivate; }
    // The object's index in the object array (Unreal/UObjectArray.hpp), and its item there.
    int32 GetInternalIndex();
    int32 GetInternalIndex() const;
    auto GetObjectItem() const -> const struct FUObjectItem*;
    auto GetObjectItem() -> struct FUObjectItem*;

    // Whether this object's class is Class or derives from it.
    auto IsA(UClass* Class) const -> bool;
    auto IsA(const UClass* Class) const -> bool;
    template <typename T>
    auto IsA() const -> bool
    {
        return IsA(T::StaticClass());
    }

protected:
    UObjectBase() = default;

private:
    friend class sim::ObjectRegistry;
    UClass* ClassPrivate{};
    UObject* OuterPrivate{};
    FName NamePrivate{};
    int32 InternalIndex{-1};
};

class RC_UE4SS_API UObjectBaseUtility : public UObjectBase {
protected:
    UObjectBaseUtility() = default;
};

class RC_UE4SS_API UObject : public UObjectBaseUtility {
public:
    static auto StaticClass() -> UClass*;

    // A function of this object's class (not of its super classes), or null.
    auto GetFunctionByName(FName Name) -> UFunction*;
    auto GetFunctionByName(const TCHAR* Name) -> UFunction*;
    // The same, searching the super classes too.
    auto GetFunctionByNameInChain(FName Name) -> UFunction*;
    auto GetFunctionByNameInChain(const TCHAR* Name) -> UFunction*;
    auto GetPropertyByName(FName Name) -> FProperty*;
    auto GetPropertyByName(const TCHAR* Name) -> FProperty*;
    auto GetPropertyByNameInChain(FName Name) -> FProperty*;
    auto GetPropertyByNameInChain(const TCHAR* Name) -> FProperty*;
    // Runs the function on this object as the engine does: the ProcessEvent
    // pre-callbacks, the function (its hooks and body) unless one of them
    // prevented it, the post-callbacks. Parms: its parameter block, GetParmsSize() bytes.
    auto ProcessEvent(UFunction* Function, void* Parms) -> void;

    // The address of this object's value of a property of its class (InChain:
    // or of a super class), or null without such a property.
    auto GetValuePtrByPropertyName(const TCHAR* PropertyName) -> void*;
    template <typename ReturnType>
    auto GetValuePtrByPropertyName(const TCHAR* PropertyName) -> ReturnType*
    {
        return static_cast<ReturnType*>(sim::checked_value_ptr(
            this, PropertyName, false, sim::typed_read<ReturnType>("GetValuePtrByPropertyName<T>")));
    }
    auto GetValuePtrByPropertyNameInChain(const TCHAR* PropertyName) -> void*;
    template <typename ReturnType>
    auto GetValuePtrByPropertyNameInChain(const TCHAR* PropertyName) -> ReturnType*
    {
        return static_cast<ReturnType*>(sim::checked_value_ptr(
            this, PropertyName, true, sim::typed_read<ReturnType>("GetValuePtrByPropertyNameInChain<T>")));
    }

    auto GetFName() const -> FName { return GetNamePrivate(); }
    auto GetName() const -> StringType;
    // Full object path: "/Game/Dir/Asset.Object", functions "<owner>:<name>".
    auto GetPathName(UObject* StopOuter = nullptr) const -> StringType;
    // The class name, a space, then the path.
    auto GetFullName(UObject* StopOuter = nullptr) const -> StringType;

protected:
    UObject() = default;

private:
    friend class sim::ObjectRegistry;
    StringType m_path; // the stand-in keeps each object's path
};

template <UObjectDerivative CastResultType>
auto Cast(UObject* Object) -> CastResultType*
{
    return Object != nullptr && Object->IsA<CastResultType>() ? static_cast<CastResultType*>(Object) : nullptr;
}

} // namespace RC::Unreal

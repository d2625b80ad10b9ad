#pragma once
// UObject: any engine object. Objects belong to the engine (the stand-in's
// sim::World); mods only observe them.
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
        return static_cast<ReturnType*>(GetValuePtrByPropertyName(PropertyName));
    }
    auto GetValuePtrByPropertyNameInChain(const TCHAR* PropertyName) -> void*;
    template <typename ReturnType>
    auto GetValuePtrByPropertyNameInChain(const TCHAR* PropertyName) -> ReturnType*
    {
        return static_cast<ReturnType*>(GetValuePtrByPropertyNameInChain(PropertyName));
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

/*
 * Holds the reflected layout of structures, functions and classes as one inheritance chain. A
 * structure owns its members and links to the structure it extends, so lookups and ancestry tests
 * can follow that link upwards. Functions and classes are structures themselves and add call
 * details or a function list. Construction is protected, with the registry as a friend, and the
 * iteration helper reads the private members directly.
 */
#pragma once
// Structures, functions and classes of the engine's reflection.
#include <memory>
#include <vector>

#include <Unreal/Common.hpp>
#include <Unreal/UFunctionStructs.hpp>
#include <Unreal/UObject.hpp>

namespace RC::Unreal {

// Only declared here, because the header that defines them includes this one.
class FProperty;
template <typename T>
class TFieldRange;

class RC_UE4SS_API UField : public UObject {
public:
    static auto StaticClass() -> UClass*;

protected:
    UField() = default;
};

class RC_UE4SS_API UStruct : public UField {
public:
    static auto StaticClass() -> UClass*;
    // Defined out of line, since destroying the owned members needs the full FProperty type.
    ~UStruct() override;

    // The member with that name, this structure's or a super structure's; null if none.
    auto FindProperty(FName PropertyName) -> FProperty*;
    auto CustomFindProperty(const FName PropertyName) const -> FProperty*;
    auto GetPropertiesSize() -> int32& { return PropertiesSize; }
    auto GetPropertiesSize() const -> const int32& { return PropertiesSize; }
    // The member itself, as the host hands it out.
    auto GetSuperStruct() -> UStruct*& { return SuperStruct; }
    // The casts bind the result to the member itself; a plain conversion to const UStruct* would
    // yield a temporary.
    auto GetSuperStruct() const -> const UStruct*&
    {
        return const_cast<const UStruct*&>(const_cast<UStruct*>(this)->SuperStruct);
    }
    auto IsChildOf(const UStruct* Base) const -> bool;
    // The cast selects the const overload; without it this method would call itself forever.
    auto IsChildOf(UStruct* Base) -> bool { return static_cast<const UStruct*>(this)->IsChildOf(Base); }
    template <typename T>
    auto IsChildOf() const -> bool
    {
        return IsChildOf(T::StaticClass());
    }
    auto GetStructureSize() const -> int32 { return PropertiesSize; }
    // Callers need UnrealType.hpp, which holds the body and the complete return type.
    [[deprecated("use TFieldRange<FProperty>(Struct, EFieldIterationFlags::None)")]] auto ForEachProperty()
        -> TFieldRange<FProperty>;

protected:
    UStruct() = default;

private:
    friend class sim::ObjectRegistry;
    template <typename T>
    friend class TFieldRange;
    // Owned, in the order TFieldRange visits them. Growing the vector moves the pointers, not the
    // properties they point to.
    std::vector<std::unique_ptr<FProperty>> Properties;
    int32 PropertiesSize{};
    // Not owned; null ends an upward walk.
    UStruct* SuperStruct{};
};

class RC_UE4SS_API UScriptStruct : public UStruct {
public:
    static auto StaticClass() -> UClass*;
    auto GetSize() -> int32 { return GetPropertiesSize(); }

protected:
    UScriptStruct() = default;

private:
    friend class sim::ObjectRegistry;
};

class RC_UE4SS_API UFunction : public UStruct {
public:
    static auto StaticClass() -> UClass*;

    // Size of a call's parameter block.
    auto GetParmsSize() -> uint16& { return ParmsSize; }
    auto GetNumParms() -> uint8& { return NumParms; }
    auto GetReturnValueOffset() -> uint16& { return ReturnValueOffset; }

    // Callables run before (pre) or after (post) the function's body on every call.
    auto RegisterPreHook(const UnrealScriptFunctionCallable& PreCallback, void* CustomData = nullptr) -> CallbackId;
    auto RegisterPostHook(const UnrealScriptFunctionCallable& PostCallback, void* CustomData = nullptr) -> CallbackId;
    auto UnregisterHook(CallbackId Id) -> bool;
    auto UnregisterAllHooks() -> void;

protected:
    UFunction() = default;

private:
    friend class sim::ObjectRegistry;
    uint16 ParmsSize{};
    uint8 NumParms{};
    uint16 ReturnValueOffset{0xFFFF};
};

class RC_UE4SS_API UClass : public UStruct {
public:
    static auto StaticClass() -> UClass*;
    // The cast is unchecked, so a class's super structure must itself be a UClass. Null stays
    // null.
    auto GetSuperClass() -> UClass* { return static_cast<UClass*>(GetSuperStruct()); }

protected:
    UClass() = default;

private:
    friend class sim::ObjectRegistry;
    friend class UObject;
    // Plain pointers: destroying the list does not destroy the functions.
    std::vector<UFunction*> Functions;
};

} // namespace RC::Unreal

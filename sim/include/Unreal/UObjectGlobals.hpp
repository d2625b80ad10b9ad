#pragma once
// Object lookup and Blueprint function hooks.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <File/Macros.hpp>
#include <Function/Function.hpp>
#include <Unreal/Common.hpp>
#include <Unreal/NameTypes.hpp>
#include <Unreal/UFunctionStructs.hpp>
#include <Unreal/UnrealFlags.hpp>

namespace RC::Unreal {

class UClass;
class UFunction;
class UObject;
class ObjectSearcher;
class UPackage;
struct FObjectInstancingGraph;

// What the object templates take: a pointer to an object type
// (UObjectPointerDerivative), an object type (UObjectDerivative), a class type.
template <typename SupposedUObject>
concept UObjectPointerDerivative = std::is_convertible_v<SupposedUObject, UObject*>;
template <typename SupposedUObject>
concept UObjectDerivative = std::is_base_of_v<UObject, SupposedUObject>;
template <typename SupposedUClass>
concept UClassDerivative = std::is_base_of_v<UClass, SupposedUClass>;
template <typename T>
concept UObjectPointerDerivativeOrAnyNonUObject = !UObjectDerivative<T> || UObjectPointerDerivative<T>;

// The object as a CastResultType, or null when it is null or of another class
// (defined in Unreal/UObject.hpp).
template <UObjectDerivative CastResultType>
auto Cast(UObject* Object) -> CastResultType*;

// What StaticConstructObject makes: an object of Class inside Outer, named Name
// (None: "<class name>_<n>", unique in the outer), its properties copied from
// Template when given (an object of the same class), else zeroed.
struct RC_UE4SS_API FStaticConstructObjectParameters {
    // In the engine's order (the engine reads the structure).
    const UClass* Class;
    UObject* Outer;
    FName Name;
    EObjectFlags SetFlags{RF_NoFlags};
    EInternalObjectFlags InternalSetFlags{EInternalObjectFlags::None};
    bool bCopyTransientsFromClassDefaults{false};
    bool bAssumeTemplateIsArchetype{false};
    UObject* Template{nullptr};
    FObjectInstancingGraph* InstanceGraph{nullptr};
    UPackage* ExternalPackage{nullptr};

    FStaticConstructObjectParameters(const UClass* InClass, UObject* InOuter) : Class(InClass), Outer(InOuter) {}
};

namespace UObjectGlobals {

// A new object, loaded at once; null without a class.
RC_UE4SS_API auto StaticConstructObject(const FStaticConstructObjectParameters& Params) -> UObject*;
template <UObjectPointerDerivative ObjectType = UObject*>
auto StaticConstructObject(const FStaticConstructObjectParameters& Params) -> ObjectType
{
    return static_cast<ObjectType>(StaticConstructObject(Params));
}

template <typename ObjectType>
ObjectType* NewObject(UObject* Outer, const UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags,
                      UObject* Template = nullptr, bool bCopyTransientsFromClassDefaults = false,
                      FObjectInstancingGraph* InInstanceGraph = nullptr, UPackage* ExternalPackage = nullptr)
{
    FStaticConstructObjectParameters made(Class, Outer);
    made.Template = Template;
    made.bCopyTransientsFromClassDefaults = bCopyTransientsFromClassDefaults;
    made.Name = Name;
    made.SetFlags = Flags;
    made.ExternalPackage = ExternalPackage;
    made.InstanceGraph = InInstanceGraph;
    return StaticConstructObject<ObjectType*>(made);
}

// The loaded object with that full path, or null.
RC_UE4SS_API auto FindObject(UClass* Class, UObject* InOuter, const TCHAR* InName, bool bExactClass = false,
                             ObjectSearcher* InSearcher = nullptr) -> UObject*;
RC_UE4SS_API auto FindObject(UClass* Class, UObject* InOuter, File::StringViewType InName, bool bExactClass = false,
                             ObjectSearcher* InSearcher = nullptr) -> UObject*;

template <typename T = UObject*>
auto StaticFindObject(UClass* Class, UObject* InOuter, const CharType* OrigInName, bool bExactClass = false) -> T
{
    return static_cast<T>(FindObject(Class, InOuter, OrigInName, bExactClass));
}
template <typename T = UObject*>
auto StaticFindObject(UClass* Class, UObject* InOuter, StringViewType OrigInName, bool bExactClass = false) -> T
{
    return static_cast<T>(FindObject(Class, InOuter, OrigInName, bExactClass));
}
template <typename T = UObject*>
auto StaticFindObject(UClass* Class, UObject* InOuter, const StringType& OrigInName, bool bExactClass = false) -> T
{
    return static_cast<T>(FindObject(Class, InOuter, OrigInName.c_str(), bExactClass));
}

// The first loaded instance of the class named so (its short name, e.g.
// "BP_Lantern_C") or of a class derived from it, in the object array's order;
// classes, structures and functions are no instances. Null if none.
RC_UE4SS_API auto FindFirstOf(FName ClassName) -> UObject*;
RC_UE4SS_API auto FindFirstOf(const TCHAR* ClassName) -> UObject*;
RC_UE4SS_API auto FindFirstOf(File::StringViewType ClassName) -> UObject*;
RC_UE4SS_API auto FindFirstOf(const File::StringType& ClassName) -> UObject*;
RC_UE4SS_API auto FindFirstOf(std::string_view ClassName) -> UObject*;
RC_UE4SS_API auto FindFirstOf(const std::string& ClassName) -> UObject*;
// Every such instance, appended to OutStorage in the same order.
RC_UE4SS_API auto FindAllOf(FName ClassName, std::vector<UObject*>& OutStorage) -> void;
RC_UE4SS_API auto FindAllOf(const TCHAR* ClassName, std::vector<UObject*>& OutStorage) -> void;
RC_UE4SS_API auto FindAllOf(File::StringViewType ClassName, std::vector<UObject*>& OutStorage) -> void;
RC_UE4SS_API auto FindAllOf(const File::StringType& ClassName, std::vector<UObject*>& OutStorage) -> void;
RC_UE4SS_API auto FindAllOf(std::string_view ClassName, std::vector<UObject*>& OutStorage) -> void;
RC_UE4SS_API auto FindAllOf(const std::string& ClassName, std::vector<UObject*>& OutStorage) -> void;

// Runs PreCallback before the function's body and PostCallback after it, on
// every call. Returns the ids of the two registrations.
RC_UE4SS_API auto RegisterHook(UFunction* Function, UnrealScriptFunctionCallable PreCallback,
                               UnrealScriptFunctionCallable PostCallback, void* CustomData) -> std::pair<int, int>;
RC_UE4SS_API auto RegisterHook(const StringType& UFunctionName, UnrealScriptFunctionCallable PreCallback,
                               UnrealScriptFunctionCallable PostCallback, void* CustomData) -> std::pair<int, int>;
RC_UE4SS_API auto UnregisterHook(UFunction* Function, std::pair<int, int> CallbackIds) -> void;
RC_UE4SS_API auto UnregisterHook(const StringType& UFunctionName, std::pair<int, int> CallbackIds) -> void;

} // namespace UObjectGlobals
} // namespace RC::Unreal

#pragma once
// The RC:: names of the Unreal types that the host's UnrealDef.hpp gives its
// mods, for the types the stand-in declares. The two templates keep the
// host's form: TArray takes one argument, TMap all four.
#include <Unreal/AActor.hpp>
#include <Unreal/Core/Containers/Array.hpp>
#include <Unreal/Core/Containers/Map.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/CoreUObject/UObject/FStrProperty.hpp>
#include <Unreal/CoreUObject/UObject/UnrealType.hpp>
#include <Unreal/FField.hpp>
#include <Unreal/FFrame.hpp>
#include <Unreal/FWeakObjectPtr.hpp>
#include <Unreal/NameTypes.hpp>
#include <Unreal/UObject.hpp>
#include <Unreal/UObjectGlobals.hpp>
#include <Unreal/UnrealFlags.hpp>

namespace RC {
// Objects and their flags.
using AActor = Unreal::AActor;
using EObjectFlags = Unreal::EObjectFlags;
using FWeakObjectPtr = Unreal::FWeakObjectPtr;
using UObject = Unreal::UObject;
using UObjectBaseUtility = Unreal::UObjectBaseUtility;
namespace UObjectGlobals = Unreal::UObjectGlobals;

// Structures, classes and functions.
using UStruct = Unreal::UStruct;
using UScriptStruct = Unreal::UScriptStruct;
using UClass = Unreal::UClass;
using UFunction = Unreal::UFunction;
using FFrame = Unreal::FFrame;
using UnrealScriptFunction = Unreal::UnrealScriptFunction;

// Text.
using FName = Unreal::FName;
using FString = Unreal::FString;

// Fields and the property classes.
using FField = Unreal::FField;
using FProperty = Unreal::FProperty;
using FBoolProperty = Unreal::FBoolProperty;
using FByteProperty = Unreal::FByteProperty;
using FInt8Property = Unreal::FInt8Property;
using FInt16Property = Unreal::FInt16Property;
using FIntProperty = Unreal::FIntProperty;
using FInt64Property = Unreal::FInt64Property;
using FFloatProperty = Unreal::FFloatProperty;
using FNameProperty = Unreal::FNameProperty;
using FStrProperty = Unreal::FStrProperty;
using FObjectProperty = Unreal::FObjectProperty;
template <typename T>
using TFieldRange = Unreal::TFieldRange<T>;

// Containers.
template <typename T>
using TArray = Unreal::TArray<T>;
template <typename T1, typename T2, typename T3, typename T4>
using TMap = Unreal::TMap<T1, T2, T3, T4>;
} // namespace RC

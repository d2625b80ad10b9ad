/*
 * Makes the engine types reachable directly under RC, so that RC::UObject and RC::Unreal::UObject
 * name one and the same type. Since these are aliases and not new classes, pointers pass between
 * both spellings without a cast, and overloads cannot tell them apart. A forward declaration such
 * as class UObject inside RC would clash with its alias.
 */
#pragma once
// RC:: aliases of the Unreal types, as the host's header gives them to mods
// (for the types the stand-in declares).
#include <Unreal/Core/Containers/Array.hpp>
#include <Unreal/Core/Containers/Map.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/CoreUObject/UObject/FStrProperty.hpp>
#include <Unreal/CoreUObject/UObject/UnrealType.hpp>
#include <Unreal/FField.hpp>
#include <Unreal/FFrame.hpp>
#include <Unreal/NameTypes.hpp>
#include <Unreal/UObject.hpp>
#include <Unreal/UObjectGlobals.hpp>

namespace RC {
namespace UObjectGlobals = Unreal::UObjectGlobals;
using UObjectBaseUtility = Unreal::UObjectBaseUtility;
using UObject = Unreal::UObject;
using UClass = Unreal::UClass;
using UStruct = Unreal::UStruct;
using UScriptStruct = Unreal::UScriptStruct;
using FField = Unreal::FField;
using FName = Unreal::FName;
using FString = Unreal::FString;
using FProperty = Unreal::FProperty;
using FIntProperty = Unreal::FIntProperty;
using FInt8Property = Unreal::FInt8Property;
using FInt16Property = Unreal::FInt16Property;
using FInt64Property = Unreal::FInt64Property;
using FByteProperty = Unreal::FByteProperty;
using FFloatProperty = Unreal::FFloatProperty;
using FObjectProperty = Unreal::FObjectProperty;
using FBoolProperty = Unreal::FBoolProperty;
using FNameProperty = Unreal::FNameProperty;
using FStrProperty = Unreal::FStrProperty;
template <typename T>
using TArray = Unreal::TArray<T>;
// The alias declares no default arguments, so RC::TMap must be given all four, whatever defaults
// the template behind it has.
template <typename T1, typename T2, typename T3, typename T4>
using TMap = Unreal::TMap<T1, T2, T3, T4>;
using UFunction = Unreal::UFunction;
using UnrealScriptFunction = Unreal::UnrealScriptFunction;
using FFrame = Unreal::FFrame;
} // namespace RC

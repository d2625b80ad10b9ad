#pragma once
// Macros for a C++ wrapper of a Blueprint or native function: find the
// function, fill its parameter block by property name, call it with
// ProcessEvent and take the return value. A wrapper's parameters carry the
// names of the function's properties (the _CUSTOM forms take a C++ name
// beside the property's). As with the host's header, the names the macros use
// (UObjectGlobals, UFunction, FName, FMemory, FString, TArray) come from the
// headers the mod includes itself.
//
// The parameter block is taken from the engine's heap and freed by
// UE_END_VOID_FUNCTION or a UE_RETURN_ macro, after the value is read. Not
// here: the macros for struct parameters (UE_COPY_STRUCT_..., UE_COPY_VECTOR),
// since the stand-in's functions have no struct properties.
#include <bit>
#include <cstring>
#include <stdexcept>

#define UE_BEGIN_FUNCTION_BODY_INTERNAL(FunctionPath)                                                                  \
    if (!Function)                                                                                                     \
        throw std::runtime_error{"Unable to find '" FunctionPath "'"};                                                 \
    const auto ParamStructSize = static_cast<std::size_t>(Function->GetParmsSize());                                   \
    auto* ParamData = static_cast<uint8*>(FMemory::Malloc(ParamStructSize == 0 ? 1 : ParamStructSize));                \
    std::memset(ParamData, 0, ParamStructSize);

#define UE_FREE_PARAM_STRUCT_INTERNAL() FMemory::Free(ParamData);

// A Blueprint function, looked up on every call.
#define UE_BEGIN_SCRIPT_FUNCTION_BODY(FunctionPath)                                                                    \
    auto* Function = UObjectGlobals::StaticFindObject<UFunction*>(nullptr, nullptr, STR(FunctionPath));                \
    UE_BEGIN_FUNCTION_BODY_INTERNAL(FunctionPath)

// A native function, looked up once.
#define UE_BEGIN_NATIVE_FUNCTION_BODY(FunctionPath)                                                                    \
    static auto* Function = UObjectGlobals::StaticFindObject<UFunction*>(nullptr, nullptr, STR(FunctionPath));         \
    UE_BEGIN_FUNCTION_BODY_INTERNAL(FunctionPath)

// For a static function: the object it is called on (the class default object).
#define UE_SET_STATIC_SELF(ObjectPath)                                                                                 \
    static auto* StaticSelf = UObjectGlobals::StaticFindObject<UObject*>(nullptr, nullptr, STR(ObjectPath));

#define UE_END_VOID_FUNCTION() UE_FREE_PARAM_STRUCT_INTERNAL()

#define UE_COPY_PROPERTY_CUSTOM_INTERNAL(BPPropertyName, CXXPropertyName)                                              \
    auto* CXXPropertyName##Property = Function->FindProperty(FName(STR(#BPPropertyName)));                             \
    if (!CXXPropertyName##Property)                                                                                    \
        throw std::runtime_error{"Property not found: '" #BPPropertyName "'"};

#define UE_COPY_PROPERTY_INTERNAL(PropertyName) UE_COPY_PROPERTY_CUSTOM_INTERNAL(PropertyName, PropertyName)

// The C++ value CXXPropertyName, as a TypeName, into the property BPPropertyName.
#define UE_COPY_PROPERTY_CUSTOM(BPPropertyName, CXXPropertyName, TypeName)                                             \
    UE_COPY_PROPERTY_CUSTOM_INTERNAL(BPPropertyName, CXXPropertyName)                                                  \
    *std::bit_cast<TypeName*>(&ParamData[CXXPropertyName##Property->GetOffset_Internal()]) =                           \
        static_cast<TypeName>(CXXPropertyName);

#define UE_COPY_PROPERTY(PropertyName, TypeName) UE_COPY_PROPERTY_CUSTOM(PropertyName, PropertyName, TypeName)

// An out parameter's value, after the call, into the C++ variable.
#define UE_COPY_OUT_PROPERTY_CUSTOM(BPPropertyName, CXXPropertyName, TypeName)                                         \
    auto* OutPropertyName##CXXPropertyName = Function->FindProperty(FName(STR(#BPPropertyName)));                      \
    if (!OutPropertyName##CXXPropertyName)                                                                             \
        throw std::runtime_error{"Out property not found: '" #BPPropertyName "'"};                                     \
    CXXPropertyName = *std::bit_cast<TypeName*>(&ParamData[OutPropertyName##CXXPropertyName->GetOffset_Internal()]);

#define UE_COPY_OUT_PROPERTY(PropertyName, TypeName) UE_COPY_OUT_PROPERTY_CUSTOM(PropertyName, PropertyName, TypeName)

// Copies a range's elements into the TArray property PropertyName.
#define UE_COPY_STL_VECTOR_AS_TARRAY(PropertyName, ArrayInnerType, StlVariable)                                        \
    UE_COPY_PROPERTY_INTERNAL(PropertyName)                                                                            \
    auto& PropertyName##Value =                                                                                        \
        *std::bit_cast<TArray<ArrayInnerType>*>(&ParamData[PropertyName##Property->GetOffset_Internal()]);             \
    PropertyName##Value = TArray<ArrayInnerType>();                                                                    \
    for (const auto& StlElem : StlVariable)                                                                            \
        PropertyName##Value.Add(StlElem);

#define UE_CALL_FUNCTION() ProcessEvent(Function, ParamData);
#define UE_CALL_STATIC_FUNCTION() StaticSelf->ProcessEvent(Function, ParamData);

// The return value: copied out of the block, which is then freed.
#define UE_RETURN_PROPERTY_INTERNAL()                                                                                  \
    if (Function->GetReturnValueOffset() == 0xFFFF)                                                                    \
        throw std::runtime_error{"the function has no return value"};                                                  \
    const auto ReturnOffset = Function->GetReturnValueOffset();

#define UE_RETURN_PROPERTY(TypeName)                                                                                   \
    UE_RETURN_PROPERTY_INTERNAL()                                                                                      \
    TypeName RetValue = *std::bit_cast<TypeName*>(&ParamData[ReturnOffset]);                                           \
    UE_FREE_PARAM_STRUCT_INTERNAL()                                                                                    \
    return RetValue;

#define UE_RETURN_PROPERTY_CUSTOM(TypeName, PropertyName)                                                              \
    UE_COPY_PROPERTY_CUSTOM_INTERNAL(PropertyName, ReturnOf##PropertyName)                                             \
    TypeName RetValue = *std::bit_cast<TypeName*>(&ParamData[ReturnOf##PropertyName##Property->GetOffset_Internal()]); \
    UE_FREE_PARAM_STRUCT_INTERNAL()                                                                                    \
    return RetValue;

#define UE_RETURN_VECTOR() UE_RETURN_PROPERTY(FVector)

#define UE_RETURN_STRING()                                                                                             \
    UE_RETURN_PROPERTY_INTERNAL()                                                                                      \
    auto RetValue = std::bit_cast<FString*>(&ParamData[ReturnOffset])->GetCharArray();                                 \
    UE_FREE_PARAM_STRUCT_INTERNAL()                                                                                    \
    return RetValue;

#define UE_RETURN_STRING_CUSTOM(PropertyName)                                                                          \
    UE_COPY_PROPERTY_CUSTOM_INTERNAL(PropertyName, ReturnOf##PropertyName)                                             \
    auto RetValue =                                                                                                    \
        std::bit_cast<FString*>(&ParamData[ReturnOf##PropertyName##Property->GetOffset_Internal()])->GetCharArray();   \
    UE_FREE_PARAM_STRUCT_INTERNAL()                                                                                    \
    return RetValue;

#define WITH_OUTER(Outer, ...) Outer<__VA_ARGS__>

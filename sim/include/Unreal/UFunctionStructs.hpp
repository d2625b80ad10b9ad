/*
 * Carries one function call to a hook: its object, stack frame and result slot, used in place.
 */
#pragma once
// The callables of Blueprint function hooks and their call context.
#include <functional>

#include <Unreal/Common.hpp>
#include <Unreal/FFrame.hpp>

namespace RC::Unreal {

class UObject;

class RC_UE4SS_API UnrealScriptFunctionCallableContext {
public:
    UObject* Context; // the object the function was called on
    FFrame& TheStack;
    void* RESULT_DECL;

    UnrealScriptFunctionCallableContext(UObject* InContext, FFrame& InStack, void* InResult)
        : Context(InContext), TheStack(InStack), RESULT_DECL(InResult)
    {
    }

    // T must be the function's own return type: the write covers sizeof(T) bytes through an
    // untyped pointer.
    template <typename T>
    auto SetReturnValue(T Value) -> void
    {
        *static_cast<T*>(RESULT_DECL) = Value;
    }

    // The reference points into the frame's locals, so writing to it changes the parameters
    // themselves.
    template <typename ParamsType>
    auto GetParams() -> ParamsType&
    {
        return *reinterpret_cast<ParamsType*>(TheStack.Locals());
    }
};

using UnrealScriptFunction = void (*)(UObject* Context, FFrame& Stack, void* RESULT_DECL);
using UnrealScriptFunctionCallable =
    std::function<void(UnrealScriptFunctionCallableContext& Context, void* CustomData)>;
using CallbackId = int32_t;

} // namespace RC::Unreal

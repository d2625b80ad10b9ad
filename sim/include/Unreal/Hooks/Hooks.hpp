#pragma once
// Callbacks around the engine's functions; here the engine tick.
#include <functional>

#include <Common.hpp>
#include <String/StringType.hpp>
#include <Unreal/Hooks/CallbackIterationData.hpp>
#include <Unreal/Hooks/GlobalCallbackId.hpp>

namespace RC::Unreal {
class UEngine;
class UFunction;
class UObject;
} // namespace RC::Unreal

namespace RC::Unreal::Hook {

struct FCallbackOptions {
    bool bOnce = false;     // run once, then removed
    bool bReadonly = false; // runs after the other callbacks of its kind
    StringType OwnerModName;
    StringType HookName;
};

using EngineTickCallbackWithData = std::function<void(TCallbackIterationData<void>& IterationData, UEngine* Context,
                                                      float DeltaSeconds, bool bIdleMode)>;
using EngineTickCallback = std::function<void(UEngine* Context, float DeltaSeconds)>;

// Called before (pre) or after (post) every engine tick.
RC_UE4SS_API auto RegisterEngineTickPreCallback(EngineTickCallbackWithData Callback, FCallbackOptions Options)
    -> GlobalCallbackId;
RC_UE4SS_API auto RegisterEngineTickPostCallback(EngineTickCallbackWithData Callback, FCallbackOptions Options)
    -> GlobalCallbackId;
[[deprecated("use the overload taking EngineTickCallbackWithData and FCallbackOptions")]] RC_UE4SS_API auto
RegisterEngineTickPreCallback(EngineTickCallback Callback) -> void;
[[deprecated("use the overload taking EngineTickCallbackWithData and FCallbackOptions")]] RC_UE4SS_API auto
RegisterEngineTickPostCallback(EngineTickCallback Callback) -> void;

using ProcessEventCallbackWithData = std::function<void(TCallbackIterationData<void>& IterationData, UObject* Context,
                                                        UFunction* Function, void* Parms)>;
using ProcessEventCallback = std::function<void(UObject* Context, UFunction* Function, void* Parms)>;

// Called before (pre) or after (post) every UObject::ProcessEvent; a pre-callback
// that calls PreventOriginalFunctionCall() keeps the function from running.
RC_UE4SS_API auto RegisterProcessEventPreCallback(ProcessEventCallbackWithData Callback, FCallbackOptions Options)
    -> GlobalCallbackId;
RC_UE4SS_API auto RegisterProcessEventPostCallback(ProcessEventCallbackWithData Callback, FCallbackOptions Options)
    -> GlobalCallbackId;
[[deprecated("use the overload taking ProcessEventCallbackWithData and FCallbackOptions")]] RC_UE4SS_API auto
RegisterProcessEventPreCallback(ProcessEventCallback Callback) -> void;
[[deprecated("use the overload taking ProcessEventCallbackWithData and FCallbackOptions")]] RC_UE4SS_API auto
RegisterProcessEventPostCallback(ProcessEventCallback Callback) -> void;

// Removes a registered callback. Never from inside a callback (the real host
// deadlocks there; the stand-in refuses and reports it): use RemoveSelf().
RC_UE4SS_API auto UnregisterCallback(GlobalCallbackId Id) -> bool;

} // namespace RC::Unreal::Hook

#pragma once
// The Blueprint bridge: discovers the mod's Blueprint function library on the
// engine tick, records proxies and edits ZukanIndex rows.
#include "mod/host/registrations.hpp"

class Brio_Core;

namespace MLoaf {

class MapleLoaf {
public:
    Brio_Core* Core = nullptr;
    float ScanElapsed = 0.0f;
    bool bInitiated = false;
    RC::StringType FunctionLibraryPath = STR("/Game/Mods/MapleLoaf/MLoaf_FunctionLibrary.MLoaf_FunctionLibrary_C");
    RC::Unreal::UObject* FunctionLibrary = nullptr;
    RC::Unreal::UFunction* RegisterProxyFunction = nullptr;
    HookIds RegisterProxyHookIds{0, 0};
    RC::Unreal::UFunction* DestroyedProxyFunction = nullptr;
    HookIds DestroyedProxyHookIds{0, 0};
    RC::Unreal::UObject* Proxy = nullptr;
    HookIds SetZukenIndexHookIds{0, 0};

    RC::Unreal::UFunction* GetFunc_MLoaf_CPP_RegisterProxy();
    RC::Unreal::UFunction* GetFunc_MLoaf_CPP_DestroyedProxy();
    bool RegisterHook_MLoaf_CPP_RegisterProxy(bool bForce);
    bool RegisterHook_MLoaf_CPP_DestroyedProxy(bool bForce);
    // Records a non-null proxy and hooks its MLoaf_CPP_SetZukenIndex once per load.
    bool SetNewProxy(RC::Unreal::UObject* NewProxy);
};

// The bridge instance.
extern MapleLoaf Bridge;

// Engine-tick pre-callback: a discovery pass every 0.2 s of summed tick time.
void EngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine* Engine,
                  float DeltaSeconds, bool bIdleMode);

// Hook callables.
void Hook_MLoaf_CPP_RegisterProxy(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData);
void Hook_MLoaf_CPP_DestroyedProxy(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData);
void Hook_MLoaf_CPP_SetZukenIndex(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData);
void EmptyPostCallback(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData);

} // namespace MLoaf

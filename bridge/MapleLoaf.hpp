#pragma once
// The Blueprint bridge: discovers the mod's Blueprint function library on the
// engine tick, records proxies and edits ZukanIndex rows.
#include <type_traits>

#include "brio/sibling_api.hpp"
#include "bridge/blueprint_contract.hpp"
#include "host/export.hpp"
#include "host/registrations.hpp"

namespace MLoaf {

class MapleLoaf {
public:
    Brio_Core* Core = nullptr;
    float ScanElapsed = 0.0f;
    bool bInitiated = false;
    RC::StringType FunctionLibraryPath = Contract::Widen(Contract::kBridgeLibrary);
    RC::Unreal::UObject* FunctionLibrary = nullptr;
    RC::Unreal::UFunction* RegisterProxyFunction = nullptr;
    HookIds RegisterProxyHookIds{0, 0};
    RC::Unreal::UFunction* DestroyedProxyFunction = nullptr;
    HookIds DestroyedProxyHookIds{0, 0};
    RC::Unreal::UObject* Proxy = nullptr;
    HookIds SetZukenIndexHookIds{0, 0};
    // The function that hook is on, for knowing when it is destroyed.
    RC::Unreal::UFunction* SetZukenIndexFunction = nullptr;

    // Registers EngineBPScan on the engine tick.
    void StartDiscovery();
    // The mod was uninstalled: discovery does not start again, and its idle
    // callback goes. Any thread.
    void Uninstalled();
    // Game thread: the engine is deleting `object`: the bridge drops every
    // pointer to it (and the hook ids of a function, whose hooks go with it).
    // When that was the library or one of its functions, discovery starts
    // again; when it was the hooked MLoaf_CPP_SetZukenIndex, the recorded
    // proxy is forgotten too, so that the next one is asked for its function.
    void ObjectDeleted(const RC::Unreal::UObjectBase* object);
    // Any thread: notes the death of `object` if the bridge holds it, for the
    // game thread to drop in its next tick or hooked call (TakeDeaths).
    void NoteDeleted(const RC::Unreal::UObjectBase* object) noexcept;
    // Game thread: drops what was noted dead.
    void TakeDeaths();
    // The engine's objects are all gone: every pointer dropped, no new discovery.
    void DropAll();

    RC::Unreal::UFunction* GetFunc_MLoaf_CPP_RegisterProxy();
    RC::Unreal::UFunction* GetFunc_MLoaf_CPP_DestroyedProxy();
    // Each hooks its function once, if its declaration matches the contract;
    // otherwise it logs the first mismatch and the function stays unhooked.
    bool RegisterHook_MLoaf_CPP_RegisterProxy(bool bForce);
    bool RegisterHook_MLoaf_CPP_DestroyedProxy(bool bForce);
    // Records a non-null proxy and hooks its MLoaf_CPP_SetZukenIndex once per
    // load, the first whose declaration matches the contract.
    bool SetNewProxy(RC::Unreal::UObject* NewProxy);
};

// Core holds what the sibling's Get_Brio_CORE returns.
static_assert(std::is_same_v<decltype(MapleLoaf::Core), std::invoke_result_t<Brio::Exported::GetSharedCoreFn>>);

// The bridge instance.
MLOAF_LIBRARY_LOCAL extern MapleLoaf Bridge;

// Engine-tick pre-callback: a discovery pass every 0.2 s of summed tick time.
// A delta that is not finite is not added.
void EngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine* Engine,
                  float DeltaSeconds, bool bIdleMode) noexcept;

// Hook callables; their custom data is the bridge that registered them. No
// exception leaves them; one that stops a handler leaves the parameter block
// as the call brought it.
void Hook_MLoaf_CPP_RegisterProxy(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData) noexcept;
void Hook_MLoaf_CPP_DestroyedProxy(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData) noexcept;
void Hook_MLoaf_CPP_SetZukenIndex(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData) noexcept;

} // namespace MLoaf

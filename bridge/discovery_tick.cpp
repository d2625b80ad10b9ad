/*
 * Runs the bridge's side of discovery: the engine tick adds up time, a due pass looks for the
 * library and its two proxy functions, and finding a function leads to hooking it. BridgeDiscovery
 * is the state that starting, passes, hooking and restarting share. Deletions run the other way:
 * ObjectDeleted clears what pointed to the object and restarts the scan if discovery had found it,
 * while DropAll clears everything and leaves the scan alone.
 */
#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "core/discovery.hpp"
#include "host/log.hpp"

namespace MLoaf {
namespace {
// One for the whole process, not one per MapleLoaf: a second bridge object would share it.
Discovery::State BridgeDiscovery;

void DiscoveryPass(MapleLoaf& bridge, Discovery::IterationData& IterationData)
{
    // The && stops at the first function not found, so DestroyedProxy is looked for only once
    // RegisterProxy is there.
    const bool over = Discovery::Pass(
        IterationData, bridge.FunctionLibrary, bridge.FunctionLibraryPath, BridgeDiscovery,
        [&] { return bridge.GetFunc_MLoaf_CPP_RegisterProxy() && bridge.GetFunc_MLoaf_CPP_DestroyedProxy(); },
        [&] {
            bridge.bInitiated = true;
            // Static: Core may be null.
            Brio_Core::LogMessage(STR("MapleLoaf C++ Tools initiated!"), false);
        });
    if (!over)
        LogMessage(STR("MapleLoaf C++ Tools not yet initiated"), false);
}
} // namespace

void MapleLoaf::StartDiscovery()
{
    Discovery::StartScan(BridgeDiscovery, &EngineBPScan, STR("MLoaf"), STR("MLoaf_EngineBPScan"));
}

void MapleLoaf::ObjectDeleted(const RC::Unreal::UObjectBase* object)
{
    // Needed because unset members are null too: a null object would match them, count as a loss
    // and restart discovery.
    if (!object)
        return;
    bool lost = false;
    // Both parameters are references to members, so a match leaves the member null and its ids {0,
    // 0}. The hooks are forgotten first, while the pointer still names the function.
    auto drop_function = [&](RC::Unreal::UFunction*& function, HookIds& ids) {
        if (function != object)
            return false;
        Registrations.forget_hooks(function);
        function = nullptr;
        ids = {0, 0};
        return true;
    };
    if (FunctionLibrary == object) {
        FunctionLibrary = nullptr;
        lost = true;
    }
    // The call stands left of ||, so it runs even when `lost` is already true; the other way round
    // it would be skipped and the member would keep pointing to a deleted function.
    lost = drop_function(RegisterProxyFunction, RegisterProxyHookIds) || lost;
    lost = drop_function(DestroyedProxyFunction, DestroyedProxyHookIds) || lost;
    // Not a loss for discovery: proxies arrive through the hooks, not through the scan.
    if (Proxy == object)
        Proxy = nullptr;
    // The next new proxy is asked for its function again.
    drop_function(SetZukenIndexFunction, SetZukenIndexHookIds);
    if (lost) {
        bInitiated = false;
        Discovery::Restart(BridgeDiscovery, &EngineBPScan, STR("MLoaf"), STR("MLoaf_EngineBPScan"));
    }
}

// Hooks are forgotten before the members are cleared, since the loop needs the pointers. Core,
// ScanElapsed and the library path stay as they are.
void MapleLoaf::DropAll()
{
    for (RC::Unreal::UFunction* f : {RegisterProxyFunction, DestroyedProxyFunction, SetZukenIndexFunction})
        if (f)
            Registrations.forget_hooks(f);
    FunctionLibrary = nullptr;
    RegisterProxyFunction = nullptr;
    RegisterProxyHookIds = {0, 0};
    DestroyedProxyFunction = nullptr;
    DestroyedProxyHookIds = {0, 0};
    Proxy = nullptr;
    SetZukenIndexFunction = nullptr;
    SetZukenIndexHookIds = {0, 0};
    bInitiated = false;
}

void EngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine*,
                  float DeltaSeconds, bool) noexcept
{
    // A tick callback gets no custom data, so it works on the global bridge, unlike the hook
    // handlers, which are given theirs.
    MapleLoaf& bridge = Bridge;
    Discovery::OnTick(bridge.ScanElapsed, DeltaSeconds, "MLoaf : EngineBPScan",
                      [&] { DiscoveryPass(bridge, IterationData); });
}

RC::Unreal::UFunction* MapleLoaf::GetFunc_MLoaf_CPP_RegisterProxy()
{
    // The hooking step takes no function argument but reads the RegisterProxyFunction member, so
    // the lookup has to fill that member before the step runs.
    return Discovery::FindOnce(RegisterProxyFunction, FunctionLibraryPath, Contract::RegisterProxy,
                               [this] { RegisterHook_MLoaf_CPP_RegisterProxy(false); });
}

RC::Unreal::UFunction* MapleLoaf::GetFunc_MLoaf_CPP_DestroyedProxy()
{
    return Discovery::FindOnce(DestroyedProxyFunction, FunctionLibraryPath, Contract::DestroyedProxy,
                               [this] { RegisterHook_MLoaf_CPP_DestroyedProxy(false); });
}

// The bool argument and result carry no meaning: the result tells whether
// this call registered the hook. The bridge is the hook's custom data.
bool MapleLoaf::RegisterHook_MLoaf_CPP_RegisterProxy(bool)
{
    // `this` travels as void* and the handler casts it back to MapleLoaf*, so it must be passed as
    // exactly that type and outlive the hook.
    return Discovery::HookOnce(RegisterProxyFunction, RegisterProxyHookIds, Contract::RegisterProxy,
                               &Hook_MLoaf_CPP_RegisterProxy, this, BridgeDiscovery);
}

bool MapleLoaf::RegisterHook_MLoaf_CPP_DestroyedProxy(bool)
{
    return Discovery::HookOnce(DestroyedProxyFunction, DestroyedProxyHookIds, Contract::DestroyedProxy,
                               &Hook_MLoaf_CPP_DestroyedProxy, this, BridgeDiscovery);
}

} // namespace MLoaf

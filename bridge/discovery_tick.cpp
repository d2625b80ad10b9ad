#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "core/discovery.hpp"
#include "host/log.hpp"

namespace MLoaf {
namespace {
Discovery::State BridgeDiscovery;

void DiscoveryPass(MapleLoaf& bridge, Discovery::IterationData& IterationData)
{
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

void EngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine*,
                  float DeltaSeconds, bool) noexcept
{
    MapleLoaf& bridge = Bridge;
    Discovery::OnTick(bridge.ScanElapsed, DeltaSeconds, "MLoaf : EngineBPScan",
                      [&] { DiscoveryPass(bridge, IterationData); });
}

RC::Unreal::UFunction* MapleLoaf::GetFunc_MLoaf_CPP_RegisterProxy()
{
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
    return Discovery::HookOnce(RegisterProxyFunction, RegisterProxyHookIds, Contract::RegisterProxy,
                               &Hook_MLoaf_CPP_RegisterProxy, this, BridgeDiscovery);
}

bool MapleLoaf::RegisterHook_MLoaf_CPP_DestroyedProxy(bool)
{
    return Discovery::HookOnce(DestroyedProxyFunction, DestroyedProxyHookIds, Contract::DestroyedProxy,
                               &Hook_MLoaf_CPP_DestroyedProxy, this, BridgeDiscovery);
}

} // namespace MLoaf

#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "mod/host/log.hpp"

namespace MLoaf {

void EmptyPostCallback(RC::Unreal::UnrealScriptFunctionCallableContext&, void*) {}

namespace {
// One discovery pass. Kept out of line so that a tick between passes costs
// only the add and the compare.
[[gnu::noinline]] void RunDiscoveryPass(MapleLoaf& bridge, RC::Unreal::Hook::TCallbackIterationData<void>& IterationData)
{
    bool found = true;
    if (!bridge.FunctionLibrary)
        bridge.FunctionLibrary =
            RC::Unreal::UObjectGlobals::FindObject(nullptr, nullptr, bridge.FunctionLibraryPath.c_str(), false, nullptr);
    if (!bridge.FunctionLibrary)
        found = false;
    else if (!bridge.GetFunc_MLoaf_CPP_RegisterProxy())
        found = false;
    else if (!bridge.GetFunc_MLoaf_CPP_DestroyedProxy())
        found = false;

    if (!found) {
        LogMessage(RC::StringType(STR("MapleLoaf C++ Tools not yet initiated")), false);
        return;
    }
    bridge.bInitiated = true;
    // Static: Core may be null.
    Brio_Core::LogMessage(RC::StringType(STR("MapleLoaf C++ Tools initiated!")), false);
    IterationData.RemoveSelf();
}
} // namespace

void EngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine*, float DeltaSeconds,
                  bool)
{
    MapleLoaf& bridge = Bridge;
    bridge.ScanElapsed += DeltaSeconds;
    if (!(static_cast<double>(bridge.ScanElapsed) >= 0.2))
        return;
    bridge.ScanElapsed = 0.0f;
    RunDiscoveryPass(bridge, IterationData);
}

RC::Unreal::UFunction* MapleLoaf::GetFunc_MLoaf_CPP_RegisterProxy()
{
    if (RegisterProxyFunction)
        return RegisterProxyFunction;
    {
        RC::StringType path = FunctionLibraryPath + STR(":MLoaf_CPP_RegisterProxy");
        RegisterProxyFunction = static_cast<RC::Unreal::UFunction*>(
            RC::Unreal::UObjectGlobals::FindObject(nullptr, nullptr, path.c_str(), false, nullptr));
    }
    if (RegisterProxyFunction)
        RegisterHook_MLoaf_CPP_RegisterProxy(false);
    return RegisterProxyFunction;
}

RC::Unreal::UFunction* MapleLoaf::GetFunc_MLoaf_CPP_DestroyedProxy()
{
    if (DestroyedProxyFunction)
        return DestroyedProxyFunction;
    {
        RC::StringType path = FunctionLibraryPath + STR(":MLoaf_CPP_DestroyedProxy");
        DestroyedProxyFunction = static_cast<RC::Unreal::UFunction*>(
            RC::Unreal::UObjectGlobals::FindObject(nullptr, nullptr, path.c_str(), false, nullptr));
    }
    if (DestroyedProxyFunction)
        RegisterHook_MLoaf_CPP_DestroyedProxy(false);
    return DestroyedProxyFunction;
}

// The bool argument and result carry no meaning: the result tells whether
// this call registered the hook.
bool MapleLoaf::RegisterHook_MLoaf_CPP_RegisterProxy(bool)
{
    if (RegisterProxyHookIds != HookIds{0, 0} || !RegisterProxyFunction)
        return false;
    RegisterProxyHookIds = RegisterHookAndRecord(RegisterProxyFunction, &Hook_MLoaf_CPP_RegisterProxy,
                                                                    &EmptyPostCallback, nullptr);
    return true;
}

bool MapleLoaf::RegisterHook_MLoaf_CPP_DestroyedProxy(bool)
{
    if (DestroyedProxyHookIds != HookIds{0, 0} || !DestroyedProxyFunction)
        return false;
    DestroyedProxyHookIds = RegisterHookAndRecord(
        DestroyedProxyFunction, &Hook_MLoaf_CPP_DestroyedProxy, &EmptyPostCallback, nullptr);
    return true;
}

} // namespace MLoaf

#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "core/discovery_interval.hpp"
#include "mod/host/boundary.hpp"
#include "mod/host/log.hpp"

namespace MLoaf {

void EmptyPostCallback(RC::Unreal::UnrealScriptFunctionCallableContext&, void*) noexcept {}

namespace {
// Set when a function's declaration was refused (it is never hooked).
bool RefusedDeclaration = false;

// One discovery pass. Kept out of line so that a tick between passes costs
// only the add, the compare and the store. An exception ends the pass where it arose and
// the callback stays registered: RemoveSelf is its last step.
void DiscoveryPass(MapleLoaf& bridge, RC::Unreal::Hook::TCallbackIterationData<void>& IterationData)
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
    if (RefusedDeclaration) {
        // Both functions are found and one is not hooked: nothing later passes
        // could change. The refusal line has said why; the tools are not initiated.
        IterationData.RemoveSelf();
        return;
    }
    bridge.bInitiated = true;
    // Static: Core may be null.
    Brio_Core::LogMessage(RC::StringType(STR("MapleLoaf C++ Tools initiated!")), false);
    IterationData.RemoveSelf();
}

[[gnu::noinline]] void RunDiscoveryPass(MapleLoaf& bridge, RC::Unreal::Hook::TCallbackIterationData<void>& IterationData)
{
    ContainExceptions("MLoaf : EngineBPScan", [&] { DiscoveryPass(bridge, IterationData); });
}
} // namespace

void EngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine*, float DeltaSeconds,
                  bool) noexcept
{
    MapleLoaf& bridge = Bridge;
    if (DiscoveryIntervalReached(bridge.ScanElapsed, DeltaSeconds))
        RunDiscoveryPass(bridge, IterationData);
}

namespace {
RC::Unreal::UFunction* FindLibraryFunction(const RC::StringType& library, const Contract::Function& contract)
{
    RC::StringType path = library + STR(":") + Contract::Widen(contract.name);
    return static_cast<RC::Unreal::UFunction*>(
        RC::Unreal::UObjectGlobals::FindObject(nullptr, nullptr, path.c_str(), false, nullptr));
}

// False, with the first mismatch logged, when the declaration does not match.
bool DeclarationMatches(const Contract::Function& contract, RC::Unreal::UFunction* function)
{
    std::optional<std::string> refusal = Contract::CheckDeclaration(contract, function);
    if (!refusal)
        return true;
    RefusedDeclaration = true;
    LogMessage(std::move(*refusal), false);
    return false;
}
} // namespace

RC::Unreal::UFunction* MapleLoaf::GetFunc_MLoaf_CPP_RegisterProxy()
{
    if (RegisterProxyFunction)
        return RegisterProxyFunction;
    RegisterProxyFunction = FindLibraryFunction(FunctionLibraryPath, Contract::RegisterProxy);
    if (RegisterProxyFunction)
        RegisterHook_MLoaf_CPP_RegisterProxy(false);
    return RegisterProxyFunction;
}

RC::Unreal::UFunction* MapleLoaf::GetFunc_MLoaf_CPP_DestroyedProxy()
{
    if (DestroyedProxyFunction)
        return DestroyedProxyFunction;
    DestroyedProxyFunction = FindLibraryFunction(FunctionLibraryPath, Contract::DestroyedProxy);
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
    if (!DeclarationMatches(Contract::RegisterProxy, RegisterProxyFunction))
        return false;
    RegisterProxyHookIds = RegisterHookAndRecord(RegisterProxyFunction, &Hook_MLoaf_CPP_RegisterProxy,
                                                                    &EmptyPostCallback, nullptr);
    return true;
}

bool MapleLoaf::RegisterHook_MLoaf_CPP_DestroyedProxy(bool)
{
    if (DestroyedProxyHookIds != HookIds{0, 0} || !DestroyedProxyFunction)
        return false;
    if (!DeclarationMatches(Contract::DestroyedProxy, DestroyedProxyFunction))
        return false;
    DestroyedProxyHookIds = RegisterHookAndRecord(
        DestroyedProxyFunction, &Hook_MLoaf_CPP_DestroyedProxy, &EmptyPostCallback, nullptr);
    return true;
}

} // namespace MLoaf

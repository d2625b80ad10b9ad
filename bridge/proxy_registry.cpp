/*
 * Takes the proxies that Blueprint passes to the two hooked library functions and records the
 * latest in the bridge. Each hook reads the parameter, gives it to SetNewProxy and writes null
 * back when that returns true. SetNewProxy first drops objects noted dead, then records and
 * publishes the proxy, and hooks its MLoaf_CPP_SetZukenIndex if no such hook stands.
 */
#include "bridge/MapleLoaf.hpp"
#include "bridge/held.hpp"
#include "core/Brio_Core.hpp"
#include "core/discovery.hpp"
#include "host/boundary.hpp"
#include "host/log.hpp"

namespace MLoaf {
namespace {
// Both proxy functions share one layout.
static_assert(Contract::RegisterProxy_Proxy.offset == Contract::DestroyedProxy_Proxy.offset &&
              Contract::RegisterProxy_Proxy.type == Contract::DestroyedProxy_Proxy.type);

// Serves both hooks, which the assertion above allows: the offset and type are the same.
RC::Unreal::UObject* ReadProxyParam(RC::Unreal::UnrealScriptFunctionCallableContext& Context)
{
    return Contract::Read<Contract::RegisterProxy_Proxy>(Context.TheStack.Locals());
}

void WriteProxyParam(RC::Unreal::UnrealScriptFunctionCallableContext& Context, RC::Unreal::UObject* proxy)
{
    Contract::Write<Contract::RegisterProxy_Proxy>(Context.TheStack.Locals(), proxy);
}
} // namespace

void Hook_MLoaf_CPP_RegisterProxy(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData) noexcept
{
    MapleLoaf& bridge = *static_cast<MapleLoaf*>(CustomData);
    // Outside the try block, so that the handler below can put it back.
    RC::Unreal::UObject* proxy = nullptr;
    try {
        proxy = ReadProxyParam(Context);
        if (!proxy) {
            LogMessage(STR("MLoaf : Register Proxy : Passed Proxy is Null"), false);
            return;
        }
        if (bridge.SetNewProxy(proxy)) {
            // The log call after this may still throw; the handler then undoes the null.
            WriteProxyParam(Context, nullptr);
            LogMessage(STR("MLoaf : Register Proxy : Proxy Found?"), false);
        }
    } catch (...) {
        // The Blueprint body gets the parameter the call brought.
        WriteProxyParam(Context, proxy);
        // The hook is noexcept, so an exception that got past here would end the process.
        ReportContainedException("MLoaf : Register Proxy");
    }
}

void Hook_MLoaf_CPP_DestroyedProxy(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData) noexcept
{
    MapleLoaf& bridge = *static_cast<MapleLoaf*>(CustomData);
    RC::Unreal::UObject* proxy = nullptr;
    try {
        proxy = ReadProxyParam(Context);
        if (!proxy) {
            LogMessage(STR("MLoaf : DestroyedProxy : Passed Proxy is Null"), false);
            return;
        }
        if (bridge.SetNewProxy(proxy))
            WriteProxyParam(Context, nullptr);
    } catch (...) {
        WriteProxyParam(Context, proxy);
        ReportContainedException("MLoaf : DestroyedProxy");
    }
}

// True means that the proxy is recorded, not that its function is hooked: a missing or refused
// function gives true as well.
bool MapleLoaf::SetNewProxy(RC::Unreal::UObject* NewProxy)
{
    // Static: Core may be null.
    Brio_Core::LogMessage("QTRX : Register Proxy", false);
    // Before Proxy is compared: a recorded proxy noted dead is a new one's
    // address now, perhaps.
    NoteGameThread();
    // Otherwise a new object at a dead proxy's address would pass for the recorded one and return
    // early, its function never looked up.
    if (BridgeDiscovery.Signalled())
        TakeDeaths();
    if (!NewProxy)
        return false;
    // Also skips a repeat lookup for a proxy whose function was missing or refused.
    if (NewProxy == Proxy)
        return true;
    Proxy = NewProxy;
    // Published at once, since the proxy may die before the next pass publishes the fields.
    BridgeWatch.Hold(BridgeSlot::kProxy, NewProxy);
    // The ids return to zero when the hooked function is deleted or everything is dropped; until
    // then a new proxy adds no hook.
    if (SetZukenIndexHookIds != HookIds{0, 0})
        return true;
    const RC::StringType name = Contract::Widen(Contract::SetZukenIndex.name);
    RC::Unreal::UFunction* function = NewProxy->GetFunctionByName(name.c_str());
    if (!function) {
        Brio_Core::LogMessage("MLoaf : Hook : MLoaf_CPP_SetZukenIndex : Function is nullptr", false);
        return true;
    }
    // A refused declaration is like a missing function: the proxy is recorded,
    // the next new one is asked again.
    if (Discovery::HookIfDeclared(function, SetZukenIndexHookIds, Contract::SetZukenIndex,
                                  &Hook_MLoaf_CPP_SetZukenIndex, this)) {
        // Set once the hook stands, so that ObjectDeleted can match the function and reset the
        // ids.
        SetZukenIndexFunction = function;
        BridgeWatch.Hold(BridgeSlot::kSetZukenIndex, function);
    }
    return true;
}

} // namespace MLoaf

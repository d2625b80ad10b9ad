#include <cstring>

#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "mod/boundary.hpp"
#include "mod/log.hpp"

namespace MLoaf {
namespace {
RC::Unreal::UObject* ReadProxyParam(RC::Unreal::UnrealScriptFunctionCallableContext& Context)
{
    RC::Unreal::UObject* proxy = nullptr;
    std::memcpy(&proxy, Context.TheStack.Locals(), sizeof proxy);
    return proxy;
}

void WriteProxyParam(RC::Unreal::UnrealScriptFunctionCallableContext& Context, RC::Unreal::UObject* proxy)
{
    std::memcpy(Context.TheStack.Locals(), &proxy, sizeof proxy);
}
} // namespace

void Hook_MLoaf_CPP_RegisterProxy(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void*) noexcept
{
    RC::Unreal::UObject* proxy = nullptr;
    try {
        proxy = ReadProxyParam(Context);
        if (!proxy) {
            LogMessage(RC::StringType(STR("MLoaf : Register Proxy : Passed Proxy is Null")), false);
            return;
        }
        if (Bridge.SetNewProxy(proxy)) {
            WriteProxyParam(Context, nullptr);
            LogMessage(RC::StringType(STR("MLoaf : Register Proxy : Proxy Found?")), false);
        }
    } catch (...) {
        // The Blueprint body gets the parameter the call brought.
        WriteProxyParam(Context, proxy);
        ReportContainedException("MLoaf : Register Proxy");
    }
}

void Hook_MLoaf_CPP_DestroyedProxy(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void*) noexcept
{
    RC::Unreal::UObject* proxy = nullptr;
    try {
        proxy = ReadProxyParam(Context);
        if (!proxy) {
            LogMessage(RC::StringType(STR("MLoaf : DestroyedProxy : Passed Proxy is Null")), false);
            return;
        }
        if (Bridge.SetNewProxy(proxy))
            WriteProxyParam(Context, nullptr);
    } catch (...) {
        WriteProxyParam(Context, proxy);
        ReportContainedException("MLoaf : DestroyedProxy");
    }
}

bool MapleLoaf::SetNewProxy(RC::Unreal::UObject* NewProxy)
{
    // Static: Core may be null.
    Brio_Core::LogMessage(std::string("QTRX : Register Proxy"), false);
    if (!NewProxy)
        return false;
    if (NewProxy == Proxy)
        return true;
    Proxy = NewProxy;
    if (SetZukenIndexHookIds != Host::HookIds{0, 0})
        return true;
    RC::Unreal::UFunction* function = NewProxy->GetFunctionByName(STR("MLoaf_CPP_SetZukenIndex"));
    if (!function) {
        Brio_Core::LogMessage(std::string("MLoaf : Hook : MLoaf_CPP_SetZukenIndex : Function is nullptr"), false);
        return true;
    }
    SetZukenIndexHookIds = Host::RegisterHook(function, &Hook_MLoaf_CPP_SetZukenIndex,
                                                                    &EmptyPostCallback, nullptr);
    return true;
}

} // namespace MLoaf

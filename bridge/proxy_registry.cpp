#include <cstring>

#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "mod/host/log.hpp"

namespace MLoaf {
namespace {
RC::Unreal::UObject* ReadProxyParam(RC::Unreal::UnrealScriptFunctionCallableContext& Context)
{
    RC::Unreal::UObject* proxy = nullptr;
    std::memcpy(&proxy, Context.TheStack.Locals(), sizeof proxy);
    return proxy;
}

void ClearProxyParam(RC::Unreal::UnrealScriptFunctionCallableContext& Context)
{
    RC::Unreal::UObject* none = nullptr;
    std::memcpy(Context.TheStack.Locals(), &none, sizeof none);
}
} // namespace

void Hook_MLoaf_CPP_RegisterProxy(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void*)
{
    RC::Unreal::UObject* proxy = ReadProxyParam(Context);
    if (!proxy) {
        LogMessage(RC::StringType(STR("MLoaf : Register Proxy : Passed Proxy is Null")), false);
        return;
    }
    if (Bridge.SetNewProxy(proxy)) {
        ClearProxyParam(Context);
        LogMessage(RC::StringType(STR("MLoaf : Register Proxy : Proxy Found?")), false);
    }
}

void Hook_MLoaf_CPP_DestroyedProxy(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void*)
{
    RC::Unreal::UObject* proxy = ReadProxyParam(Context);
    if (!proxy) {
        LogMessage(RC::StringType(STR("MLoaf : DestroyedProxy : Passed Proxy is Null")), false);
        return;
    }
    if (Bridge.SetNewProxy(proxy))
        ClearProxyParam(Context);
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
    if (SetZukenIndexHookIds != HookIds{0, 0})
        return true;
    RC::Unreal::UFunction* function = NewProxy->GetFunctionByName(STR("MLoaf_CPP_SetZukenIndex"));
    if (!function) {
        Brio_Core::LogMessage(std::string("MLoaf : Hook : MLoaf_CPP_SetZukenIndex : Function is nullptr"), false);
        return true;
    }
    SetZukenIndexHookIds = RegisterHookAndRecord(function, &Hook_MLoaf_CPP_SetZukenIndex,
                                                                    &EmptyPostCallback, nullptr);
    return true;
}

} // namespace MLoaf

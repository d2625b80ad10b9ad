#include "anim/Brio_Anim_Core.hpp"
#include "core/discovery_interval.hpp"
#include "mod/host/boundary.hpp"
#include "mod/host/log.hpp"
#include "mod/host/registrations.hpp"

namespace Brio_Anim {

void Brio_Anim_Core::initialize(Brio_Core* InCore)
{
    Core = InCore;
    RC::Unreal::Hook::FCallbackOptions options{false, false, STR("Brio_Anim_Core"), STR("Brio_Anim_EngineBPScan")};
    MLoaf::RegisterEngineTickPreCallbackAndRecord(&AnimEngineBPScan, std::move(options));
    MLoaf::LogMessage(RC::StringType(STR("Brio_Anim_Core initialize has been ran.")), false);
}

namespace {
// Set when the function's declaration was refused (it is never hooked).
bool RefusedDeclaration = false;

// One discovery pass. Kept out of line so that a tick between passes costs
// only the add, the compare and the store. An exception ends the pass where it arose and
// the callback stays registered: RemoveSelf is its last step.
void DiscoveryPass(Brio_Anim_Core& core, RC::Unreal::Hook::TCallbackIterationData<void>& IterationData)
{
    if (!core.FunctionLibrary)
        core.FunctionLibrary =
            RC::Unreal::UObjectGlobals::FindObject(nullptr, nullptr, core.FunctionLibraryPath.c_str(), false, nullptr);
    if (!core.FunctionLibrary)
        return;
    if (!core.GetFunc_Brio_Anim_CPP_GetResponse())
        return;
    if (RefusedDeclaration) {
        // Found and not hooked, for good: the refusal line has said why.
        IterationData.RemoveSelf();
        return;
    }
    core.bComponentsValid = true;
    MLoaf::LogMessage(RC::StringType(STR("Brio_Anim : BP Components Valid!")), false);
    IterationData.RemoveSelf();
}

[[gnu::noinline]] void RunDiscoveryPass(Brio_Anim_Core& core, RC::Unreal::Hook::TCallbackIterationData<void>& IterationData)
{
    MLoaf::ContainExceptions("Brio_Anim : EngineBPScan", [&] { DiscoveryPass(core, IterationData); });
}
} // namespace

void AnimEngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine*,
                      float DeltaSeconds, bool) noexcept
{
    Brio_Anim_Core& core = AnimCore;
    if (MLoaf::DiscoveryIntervalReached(core.ScanElapsed, DeltaSeconds))
        RunDiscoveryPass(core, IterationData);
}

RC::Unreal::UFunction* Brio_Anim_Core::GetFunc_Brio_Anim_CPP_GetResponse()
{
    if (GetResponseFunction)
        return GetResponseFunction;
    {
        RC::StringType path = FunctionLibraryPath + STR(":") + MLoaf::Contract::Widen(Contract::GetResponse.name);
        GetResponseFunction = static_cast<RC::Unreal::UFunction*>(
            RC::Unreal::UObjectGlobals::FindObject(nullptr, nullptr, path.c_str(), false, nullptr));
    }
    if (GetResponseFunction)
        RegisterHook_Brio_Anim_CPP_GetResponse(false);
    return GetResponseFunction;
}

// The bool argument and result carry no meaning: the result tells whether
// this call registered the hook.
bool Brio_Anim_Core::RegisterHook_Brio_Anim_CPP_GetResponse(bool)
{
    if (GetResponseHookIds != MLoaf::HookIds{0, 0})
        return false;
    RC::Unreal::UFunction* function = GetFunc_Brio_Anim_CPP_GetResponse();
    if (!function)
        return false;
    if (std::optional<std::string> refusal = MLoaf::Contract::CheckDeclaration(Contract::GetResponse, function)) {
        RefusedDeclaration = true;
        MLoaf::LogMessage(std::move(*refusal), false);
        return false;
    }
    GetResponseHookIds =
        MLoaf::RegisterHookAndRecord(function, &GetResponseHandler, &GetResponsePostCallback, nullptr);
    return true;
}

} // namespace Brio_Anim

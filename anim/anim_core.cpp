#include "anim/Brio_Anim_Core.hpp"
#include "core/discovery.hpp"
#include "host/log.hpp"
#include "host/registrations.hpp"

namespace Brio_Anim {

void Brio_Anim_Core::initialize(Brio_Core* InCore)
{
    Core = InCore;
    RC::Unreal::Hook::FCallbackOptions options{false, false, STR("Brio_Anim_Core"), STR("Brio_Anim_EngineBPScan")};
    MLoaf::RegisterEngineTickPreCallbackAndRecord(&AnimEngineBPScan, std::move(options));
    MLoaf::LogMessage(STR("Brio_Anim_Core initialize has been ran."), false);
}

namespace {
MLoaf::Discovery::State AnimDiscovery;

// Silent while something is missing.
void DiscoveryPass(Brio_Anim_Core& core, MLoaf::Discovery::IterationData& IterationData)
{
    MLoaf::Discovery::Pass(
        IterationData, core.FunctionLibrary, core.FunctionLibraryPath, AnimDiscovery,
        [&] { return core.GetFunc_Brio_Anim_CPP_GetResponse() != nullptr; },
        [&] {
            core.bComponentsValid = true;
            MLoaf::LogMessage(STR("Brio_Anim : BP Components Valid!"), false);
        });
}
} // namespace

void AnimEngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine*,
                      float DeltaSeconds, bool) noexcept
{
    Brio_Anim_Core& core = AnimCore;
    MLoaf::Discovery::OnTick(core.ScanElapsed, DeltaSeconds, "Brio_Anim : EngineBPScan",
                             [&] { DiscoveryPass(core, IterationData); });
}

RC::Unreal::UFunction* Brio_Anim_Core::GetFunc_Brio_Anim_CPP_GetResponse()
{
    return MLoaf::Discovery::FindOnce(GetResponseFunction, FunctionLibraryPath, Contract::GetResponse,
                                      [this] { RegisterHook_Brio_Anim_CPP_GetResponse(false); });
}

// The bool argument and result carry no meaning: the result tells whether
// this call registered the hook. Called right after the lookup that found the
// function; the core is the hook's custom data.
bool Brio_Anim_Core::RegisterHook_Brio_Anim_CPP_GetResponse(bool)
{
    return MLoaf::Discovery::HookOnce(GetResponseFunction, GetResponseHookIds, Contract::GetResponse,
                                      &GetResponseHandler, this, AnimDiscovery);
}

} // namespace Brio_Anim

/*
 * Finds the animation library and its response function through engine ticks, and lets go of them
 * when the engine deletes them. initialize starts the scan; a tick reaches DiscoveryPass through
 * AnimEngineBPScan, and the function lookup there also brings about the hook registration.
 * Starting, passing, hooking and restarting share AnimDiscovery, while the found pointers and hook
 * ids live in the core. ObjectDeleted starts the scan again after a loss; DropAll does not.
 */
#include "anim/Brio_Anim_Core.hpp"
#include "core/discovery.hpp"
#include "host/log.hpp"
#include "host/registrations.hpp"

namespace Brio_Anim {

namespace {
MLoaf::Discovery::State AnimDiscovery;
constexpr const RC::CharType* kOwner = STR("Brio_Anim_Core");
constexpr const RC::CharType* kCallback = STR("Brio_Anim_EngineBPScan");
} // namespace

void Brio_Anim_Core::initialize(Brio_Core* InCore)
{
    Core = InCore;
    MLoaf::Discovery::StartScan(AnimDiscovery, &AnimEngineBPScan, kOwner, kCallback);
    MLoaf::LogMessage(STR("Brio_Anim_Core initialize has been ran."), false);
}

void Brio_Anim_Core::ObjectDeleted(const RC::Unreal::UObjectBase* object)
{
    // Both pointers are null until found, so a null object would match them and count as a loss.
    if (!object)
        return;
    bool lost = false;
    if (FunctionLibrary == object) {
        FunctionLibrary = nullptr;
        lost = true;
    }
    // Tested apart from the library: losing only the library leaves the function pointer and its
    // hook ids in place.
    if (GetResponseFunction == object) {
        // Must come before the pointer is cleared, since the pointer is the key passed on.
        MLoaf::Registrations.forget_hooks(GetResponseFunction);
        GetResponseFunction = nullptr;
        GetResponseHookIds = {0, 0};
        lost = true;
    }
    if (lost) {
        bComponentsValid = false;
        MLoaf::Discovery::Restart(AnimDiscovery, &AnimEngineBPScan, kOwner, kCallback);
    }
}

void Brio_Anim_Core::DropAll()
{
    if (GetResponseFunction)
        MLoaf::Registrations.forget_hooks(GetResponseFunction);
    FunctionLibrary = nullptr;
    GetResponseFunction = nullptr;
    GetResponseHookIds = {0, 0};
    bComponentsValid = false;
}

namespace {

// Silent while something is missing.
void DiscoveryPass(Brio_Anim_Core& core, MLoaf::Discovery::IterationData& IterationData)
{
    // The first lambda both reports whether the function is known and, through its lookup, gets it
    // hooked.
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
    // The hook keeps this pointer as custom data, so the core must outlive the hook; AnimCore, a
    // global, does.
    return MLoaf::Discovery::HookOnce(GetResponseFunction, GetResponseHookIds, Contract::GetResponse,
                                      &GetResponseHandler, this, AnimDiscovery);
}

} // namespace Brio_Anim

/*
 * Finds the animation library and its function from the engine tick, hooks the function, and drops
 * both pointers when the engine deletes them. Once initialize has started the scan,
 * AnimEngineBPScan asks BetweenPasses first and goes on to OtherTick when that returns false. A
 * discovery pass fills the core's pointers and publishes them to AnimWatch, against which
 * NoteDeleted checks a deletion on whatever thread it comes. A noted death waits for the game
 * thread, where TakeDeaths hands it to ObjectDeleted, and losing a held pointer resumes the
 * discovery.
 */
#include "anim/Brio_Anim_Core.hpp"
#include "core/death_watch.hpp"
#include "core/discovery.hpp"
#include "host/log.hpp"
#include "host/registrations.hpp"

namespace Brio_Anim {

// Outside the unnamed namespace so that the benchmarks can start each pass
// from undiscovered state.
MLoaf::Discovery::State AnimDiscovery;

namespace {
// The pointers the core holds, as the delete listener sees them.
constexpr std::size_t kLibrarySlot = 0;
constexpr std::size_t kFunctionSlot = 1;
MLoaf::DeathWatch<2> AnimWatch;
// A bit mask within AnimDiscovery.refused, not a count: HookOnce is given it, and ObjectDeleted
// clears it without touching other bits.
constexpr unsigned kGetResponseRefused = 1;

// Has to follow a change of either pointer: the watch compares deletions with what was last
// published here, so a stale slot would miss the death of a newly found object.
void PublishHeld(const Brio_Anim_Core& core) noexcept
{
    AnimWatch.Hold(kLibrarySlot, core.FunctionLibrary);
    AnimWatch.Hold(kFunctionSlot, core.GetResponseFunction);
}
constexpr const RC::CharType* kOwner = STR("Brio_Anim_Core");
constexpr const RC::CharType* kCallback = STR("Brio_Anim_EngineBPScan");
} // namespace

void Brio_Anim_Core::initialize(Brio_Core* InCore)
{
    Core = InCore;
    MLoaf::Discovery::StartScan(AnimDiscovery, ScanElapsed, &AnimEngineBPScan, kOwner, kCallback);
    MLoaf::LogMessage(STR("Brio_Anim_Core initialize has been ran."), false);
}

void Brio_Anim_Core::Uninstalled()
{
    AnimDiscovery.stopped.store(true);
}

void Brio_Anim_Core::ObjectDeleted(const RC::Unreal::UObjectBase* object)
{
    if (!object)
        return;
    bool lost = false;
    if (FunctionLibrary == object) {
        FunctionLibrary = nullptr;
        lost = true;
    }
    if (GetResponseFunction == object) {
        // Comes before the pointer is cleared, since the registrations are looked up by it.
        MLoaf::Registrations.forget_hooks(GetResponseFunction);
        GetResponseFunction = nullptr;
        GetResponseHookIds = {0, 0};
        // A refusal was about the deleted function; one found later under the same path gets its
        // own check of the declaration.
        AnimDiscovery.refused &= ~kGetResponseRefused;
        lost = true;
    }
    PublishHeld(*this);
    if (lost) {
        bComponentsValid = false;
        MLoaf::Discovery::Resume(AnimDiscovery, ScanElapsed);
    }
}

void Brio_Anim_Core::NoteDeleted(const RC::Unreal::UObjectBase* object) noexcept
{
    if (AnimWatch.Note(object))
        AnimDiscovery.Signal();
}

void Brio_Anim_Core::TakeDeaths()
{
    // Cleared before the deaths are taken: one noted meanwhile raises the signal again and waits
    // for a later tick, where the opposite order could wipe its signal and leave it untaken.
    AnimDiscovery.ClearSignal();
    AnimWatch.TakeEach([this](const void* dead) { ObjectDeleted(static_cast<const RC::Unreal::UObjectBase*>(dead)); });
}

void Brio_Anim_Core::DropAll()
{
    if (GetResponseFunction)
        MLoaf::Registrations.forget_hooks(GetResponseFunction);
    FunctionLibrary = nullptr;
    GetResponseFunction = nullptr;
    GetResponseHookIds = {0, 0};
    bComponentsValid = false;
    AnimWatch.Clear();
    AnimDiscovery.ClearSignal();
}

namespace {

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
    PublishHeld(core);
}

// Kept out of line so that a tick for which BetweenPasses returns true costs AnimEngineBPScan
// little more than that check.
[[gnu::noinline]] void OtherTick(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData,
                                 float DeltaSeconds) noexcept
{
    Brio_Anim_Core& core = AnimCore;
    MLoaf::Discovery::OtherTick(
        AnimDiscovery, core.ScanElapsed, DeltaSeconds, "Brio_Anim : EngineBPScan",
        [&] { DiscoveryPass(core, IterationData); }, [&] { core.TakeDeaths(); });
}
} // namespace

void AnimEngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine*,
                      float DeltaSeconds, bool) noexcept
{
    if (!MLoaf::Discovery::BetweenPasses(AnimDiscovery, AnimCore.ScanElapsed, DeltaSeconds))
        OtherTick(IterationData, DeltaSeconds);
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
                                      &GetResponseHandler, this, AnimDiscovery, kGetResponseRefused);
}

} // namespace Brio_Anim

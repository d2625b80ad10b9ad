/*
 * Runs the bridge's discovery from the engine tick and keeps its pointers in step with the
 * engine's deletions. EngineBPScan hands a tick to OtherTick unless it falls between passes; a
 * pass looks up the two library functions, hooks them and publishes what the bridge now holds to
 * BridgeWatch. NoteDeleted compares a dying object with those published copies and raises the
 * signal. TakeDeaths then replays each note through ObjectDeleted on the game thread, which clears
 * the fields and resumes discovery if a library part was lost.
 */
#include "bridge/MapleLoaf.hpp"
#include "bridge/held.hpp"
#include "core/Brio_Core.hpp"
#include "core/discovery.hpp"
#include "host/log.hpp"

namespace MLoaf {
// The bridge's discovery and the pointers it holds, as the delete listener
// sees them (core/death_watch.hpp).
Discovery::State BridgeDiscovery;
// Atomic copies of the bridge's pointers, so that another thread can compare them without touching
// the plain fields.
DeathWatch<BridgeSlot::kCount> BridgeWatch;

// Must follow a change to these fields: until then a death is compared with the old addresses, and
// that of a newly held object goes unnoticed.
void PublishHeld(const MapleLoaf& bridge) noexcept
{
    BridgeWatch.Hold(BridgeSlot::kLibrary, bridge.FunctionLibrary);
    BridgeWatch.Hold(BridgeSlot::kRegisterProxy, bridge.RegisterProxyFunction);
    BridgeWatch.Hold(BridgeSlot::kDestroyedProxy, bridge.DestroyedProxyFunction);
    BridgeWatch.Hold(BridgeSlot::kProxy, bridge.Proxy);
    BridgeWatch.Hold(BridgeSlot::kSetZukenIndex, bridge.SetZukenIndexFunction);
}

namespace {

void DiscoveryPass(MapleLoaf& bridge, Discovery::IterationData& IterationData)
{
    // The first callable stops at the first function not found, so DestroyedProxy is not looked up
    // in a pass where RegisterProxy is missing.
    const bool over = Discovery::Pass(
        IterationData, bridge.FunctionLibrary, bridge.FunctionLibraryPath, BridgeDiscovery,
        [&] { return bridge.GetFunc_MLoaf_CPP_RegisterProxy() && bridge.GetFunc_MLoaf_CPP_DestroyedProxy(); },
        [&] {
            bridge.bInitiated = true;
            // Static: Core may be null.
            Brio_Core::LogMessage(STR("MapleLoaf C++ Tools initiated!"), false);
        });
    // After the pass, which may have filled the fields, and whether or not discovery is over: a
    // partial find needs watching too.
    PublishHeld(bridge);
    if (!over)
        LogMessage(STR("MapleLoaf C++ Tools not yet initiated"), false);
}
} // namespace

void MapleLoaf::StartDiscovery()
{
    Discovery::StartScan(BridgeDiscovery, ScanElapsed, &EngineBPScan, STR("MLoaf"), STR("MLoaf_EngineBPScan"));
}

void MapleLoaf::Uninstalled()
{
    // Just a flag is set, as this may be any thread; pointers and hooks stay as they are.
    BridgeDiscovery.stopped.store(true);
}

void MapleLoaf::ObjectDeleted(const RC::Unreal::UObjectBase* object)
{
    // Null would equal each empty field and restart discovery for nothing.
    if (!object)
        return;
    bool lost = false;
    // Clears one function's pointer, hook ids and refused bit if it is the dying object. With
    // refused at 3 and refusal 1, 2 remains; a refusal of 0 changes no bit.
    auto drop_function = [&](RC::Unreal::UFunction*& function, HookIds& ids, unsigned refusal) {
        if (function != object)
            return false;
        // Before the pointer is cleared, as the hooks are looked up by it.
        Registrations.forget_hooks(function);
        function = nullptr;
        ids = {0, 0};
        // Made anew, it is checked again.
        BridgeDiscovery.refused &= ~refusal;
        return true;
    };
    if (FunctionLibrary == object) {
        FunctionLibrary = nullptr;
        lost = true;
    }
    // The call stands left of || so that it runs even when lost is already true.
    lost = drop_function(RegisterProxyFunction, RegisterProxyHookIds, kRegisterProxyRefused) || lost;
    lost = drop_function(DestroyedProxyFunction, DestroyedProxyHookIds, kDestroyedProxyRefused) || lost;
    if (Proxy == object)
        Proxy = nullptr;
    // The next proxy is asked for its function again, the one recorded too:
    // it may be of another class, or its function made anew.
    if (drop_function(SetZukenIndexFunction, SetZukenIndexHookIds, 0))
        Proxy = nullptr;
    // Takes the dead address out of the slots, so that a later, unrelated object at the same
    // address is not taken for a held one.
    PublishHeld(*this);
    if (lost) {
        bInitiated = false;
        // Losing just the proxy or its hooked function does not come here: a later proxy call
        // restores those, not discovery.
        Discovery::Resume(BridgeDiscovery, ScanElapsed);
    }
}

void MapleLoaf::NoteDeleted(const RC::Unreal::UObjectBase* object) noexcept
{
    // The note is stored before the signal is raised, so a game thread that sees the signal finds
    // the note.
    if (BridgeWatch.Note(object))
        BridgeDiscovery.Signal();
}

void MapleLoaf::TakeDeaths()
{
    // Cleared before the notes are taken: one that arrives meanwhile raises it again. In the other
    // order its signal could be wiped and the note left waiting.
    BridgeDiscovery.ClearSignal();
    BridgeWatch.TakeEach(
        [this](const void* dead) { ObjectDeleted(static_cast<const RC::Unreal::UObjectBase*>(dead)); });
}

void MapleLoaf::DropAll()
{
    // While the pointers are still set, as they name the hooks to forget. Unlike ObjectDeleted,
    // nothing here resumes discovery.
    for (RC::Unreal::UFunction* f : {RegisterProxyFunction, DestroyedProxyFunction, SetZukenIndexFunction})
        if (f)
            Registrations.forget_hooks(f);
    FunctionLibrary = nullptr;
    RegisterProxyFunction = nullptr;
    RegisterProxyHookIds = {0, 0};
    DestroyedProxyFunction = nullptr;
    DestroyedProxyHookIds = {0, 0};
    Proxy = nullptr;
    SetZukenIndexFunction = nullptr;
    SetZukenIndexHookIds = {0, 0};
    bInitiated = false;
    BridgeWatch.Clear();
    BridgeDiscovery.ClearSignal();
}

namespace {
// Kept out of line so that EngineBPScan, which runs on each tick, stays small.
[[gnu::noinline]] void OtherTick(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData,
                                 float DeltaSeconds) noexcept
{
    MapleLoaf& bridge = Bridge;
    Discovery::OtherTick(
        BridgeDiscovery, bridge.ScanElapsed, DeltaSeconds, "MLoaf : EngineBPScan",
        [&] { DiscoveryPass(bridge, IterationData); }, [&] { bridge.TakeDeaths(); });
}
} // namespace

void EngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine*,
                  float DeltaSeconds, bool) noexcept
{
    if (!Discovery::BetweenPasses(BridgeDiscovery, Bridge.ScanElapsed, DeltaSeconds))
        OtherTick(IterationData, DeltaSeconds);
}

RC::Unreal::UFunction* MapleLoaf::GetFunc_MLoaf_CPP_RegisterProxy()
{
    // Looks under the library's path, not its pointer. The callable drops the hook's result, so a
    // refused declaration is not reported to FindOnce.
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
    // The hook keeps this as a raw pointer, so the bridge must outlive it. Each function has its
    // own refused bit, here 1 and below 2, so one mismatch does not mark the other.
    return Discovery::HookOnce(RegisterProxyFunction, RegisterProxyHookIds, Contract::RegisterProxy,
                               &Hook_MLoaf_CPP_RegisterProxy, this, BridgeDiscovery, kRegisterProxyRefused);
}

bool MapleLoaf::RegisterHook_MLoaf_CPP_DestroyedProxy(bool)
{
    return Discovery::HookOnce(DestroyedProxyFunction, DestroyedProxyHookIds, Contract::DestroyedProxy,
                               &Hook_MLoaf_CPP_DestroyedProxy, this, BridgeDiscovery, kDestroyedProxyRefused);
}

} // namespace MLoaf

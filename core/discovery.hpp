#pragma once
// The library discovery that the bridge and the animation core each run on
// the engine tick: every 0.2 s of summed tick time a pass looks up the
// Blueprint library by its path, then each of its functions under that path,
// and hooks a function once, in the pass that finds it. The owners keep their
// own fields (the animation core's are read by other mods); these steps take
// them by reference.
#include <atomic>
#include <bit>
#include <cstdint>
#include <string_view>

#include "core/death_watch.hpp"
#include "core/discovery_interval.hpp"
#include "host/blueprint_contract.hpp"
#include "host/boundary.hpp"
#include "host/registrations.hpp"

namespace MLoaf::Discovery {

using IterationData = RC::Unreal::Hook::TCallbackIterationData<void>;
using HookHandler = void (*)(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData) noexcept;

// A discovery's state beyond its owner's fields. Its engine-tick callback
// stays registered once the discovery is over, idle, so that a death noted on
// another thread is taken on the game thread in a tick; the discovery starts
// again there when something it found has died.
struct State {
    // A tick whose sum of time, as unsigned bits, is below this is a tick
    // between passes. Any thread sets it to 0 to have the next tick take the
    // deaths noted (Signal); the game thread sets it back before taking them.
    std::atomic<std::uint32_t> bound{DiscoveryInterval::kFirstReachingBits};
    // One bit per function whose declaration was refused: it is never hooked
    // (until it is destroyed and made anew, and checked again). The success
    // line waits for none to be set.
    unsigned refused = 0;
    // Its engine-tick callbacks registered and not yet removed.
    int callbacks = 0;
    // The discovery is over; its last callback stays, idle.
    bool idle = false;
    // The mod was uninstalled: nothing starts again, the idle callback goes.
    std::atomic<bool> stopped{false};

    // Any thread: a death was noted for the game thread.
    void Signal() noexcept { bound.store(0); }
    bool Signalled() const noexcept { return bound.load() == 0; }
    // Game thread, before it takes the notes: a note after this signals again.
    void ClearSignal() noexcept { bound.store(DiscoveryInterval::kFirstReachingBits); }
};

// Registers the discovery's engine-tick pre-callback under the owner and
// callback names, and counts it in `state`; when its callback is idle, that
// one looks again instead, from a new interval (`elapsed` is the sum).
void StartScan(State& state, float& elapsed, const RC::Unreal::Hook::EngineTickCallbackWithData& callback,
               const RC::CharType* owner, const RC::CharType* name);
// Game thread: something the discovery found was destroyed (its owner has
// dropped it): the idle callback looks again, as the first time, from a new
// interval; a callback still looking goes on. Nothing after uninstall.
void Resume(State& state, float& elapsed) noexcept;

// The post-callback of every hook: does nothing.
void EmptyPostCallback(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData) noexcept;

// A tick that is not between passes: the deaths noted are taken first (which
// may start the discovery again), then the interval is summed and the pass
// runs when it is reached. An exception ends each step where it arose,
// reported for `where`. The callback calls it out of line, so that a tick
// between passes costs only the interval's add, compare and store.
template <typename PassBody, typename TakeDeaths>
void OtherTick(State& state, float& elapsed, float delta, const char* where, const PassBody& pass,
               const TakeDeaths& takeDeaths) noexcept
{
    if (state.Signalled())
        ContainExceptions(where, takeDeaths);
    if (DiscoveryIntervalReached(elapsed, delta))
        ContainExceptions(where, pass);
}

// The engine-tick callback's first step: adds the tick's delta to `elapsed`
// and tells whether this is a tick between passes, with nothing noted dead.
// Otherwise the callback goes on to OtherTick, out of line.
inline bool BetweenPasses(State& state, float& elapsed, float delta) noexcept
{
    const float sum = elapsed + delta;
    // As in DiscoveryIntervalReached, against a bound that is 0 while a death
    // is noted: one load more than a constant.
    if (std::bit_cast<std::uint32_t>(sum) < state.bound.load(std::memory_order_relaxed)) {
        elapsed = sum;
        return true;
    }
    return false;
}

// One pass, on the game thread. An idle discovery does nothing (its callback
// goes once the mod is uninstalled). Otherwise the library is looked up by
// `path` while `library` is null; once it is found, `functionsFound` looks up
// (and hooks) the functions still missing and tells whether all are found.
// Then the discovery is over: `complete` runs unless a declaration was
// refused (its line has said why, and nothing a later pass could find would
// change it); the callback removes itself when another one is left or the
// mod is uninstalled, and stays idle otherwise. False while something is
// missing.
template <typename FunctionsFound, typename Complete>
bool Pass(IterationData& data, RC::Unreal::UObject*& library, const RC::StringType& path, State& state,
          FunctionsFound functionsFound, Complete complete)
{
    NoteGameThread();
    if (state.idle) {
        if (state.stopped.load()) {
            state.idle = false;
            data.RemoveSelf();
            --state.callbacks;
        }
        return true;
    }
    if (!library)
        library = RC::Unreal::UObjectGlobals::FindObject(nullptr, nullptr, path.c_str(), false, nullptr);
    if (!library || !functionsFound())
        return false;
    if (state.refused == 0)
        complete();
    if (state.callbacks > 1 || state.stopped.load()) {
        data.RemoveSelf();
        --state.callbacks;
    } else {
        state.idle = true;
    }
    return true;
}

// The object <library>:<name>, as a function, or null.
RC::Unreal::UFunction* FindLibraryFunction(RC::StringViewType library, std::string_view name);

// A function's getter: the stored function, else a lookup under the library's
// path; the lookup that finds it runs `hook`, the function's registration step.
template <typename HookStep>
RC::Unreal::UFunction* FindOnce(RC::Unreal::UFunction*& function, RC::StringViewType library,
                                const Contract::Function& contract, HookStep hook)
{
    if (function)
        return function;
    function = FindLibraryFunction(library, contract.name);
    if (function)
        hook();
    return function;
}

// Registers `pre` on the function, with the empty post-callback and `owner`
// as its custom data, and stores the host's ids in `ids`, if the function's
// declaration matches `contract`. Otherwise sets `refusal` in the refused
// bits of `state`, if given, then logs the first mismatch, and returns false.
bool HookIfDeclared(RC::Unreal::UFunction* function, HookIds& ids, const Contract::Function& contract, HookHandler pre,
                    void* owner, State* state = nullptr, unsigned refusal = 0);

// A function's registration step: HookIfDeclared, unless the function is null
// or `ids` shows it hooked. True when this call registered the hook.
bool HookOnce(RC::Unreal::UFunction* function, HookIds& ids, const Contract::Function& contract, HookHandler pre,
              void* owner, State& state, unsigned refusal);

} // namespace MLoaf::Discovery

#pragma once
// The library discovery that the bridge and the animation core each run on
// the engine tick: every 0.2 s of summed tick time a pass looks up the
// Blueprint library by its path, then each of its functions under that path,
// and hooks a function once, in the pass that finds it. The owners keep their
// own fields (the animation core's are read by other mods); these steps take
// them by reference.
#include <string_view>

#include "core/discovery_interval.hpp"
#include "host/blueprint_contract.hpp"
#include "host/boundary.hpp"
#include "host/registrations.hpp"

namespace MLoaf::Discovery {

using IterationData = RC::Unreal::Hook::TCallbackIterationData<void>;
using HookHandler = void (*)(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData) noexcept;

// A discovery's state beyond its owner's fields.
struct State {
    // Set when a function's declaration was refused: it is never hooked (until
    // what was found is destroyed and the discovery starts again).
    bool refused = false;
    // Its engine-tick callbacks registered and not yet removed.
    int callbacks = 0;
};

// Registers the discovery's engine-tick pre-callback under the owner and
// callback names, and counts it in `state`.
void StartScan(State& state, const RC::Unreal::Hook::EngineTickCallbackWithData& callback, const RC::CharType* owner,
               const RC::CharType* name);
// Something the discovery found was destroyed (its owner has dropped it): it
// looks again, as the first time; its callback is registered anew unless one
// still is.
void Restart(State& state, const RC::Unreal::Hook::EngineTickCallbackWithData& callback, const RC::CharType* owner,
             const RC::CharType* name);

// The post-callback of every hook: does nothing.
void EmptyPostCallback(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData) noexcept;

// Runs the pass, an exception ending it where it arose and reported for `where`.
// Out of line, so that a tick between passes costs only the interval's add,
// compare and store.
template <typename PassBody>
[[gnu::noinline]] void RunPass(const char* where, const PassBody& pass) noexcept
{
    ContainExceptions(where, pass);
}

// The engine-tick callback's step: adds the tick's delta to `elapsed` and runs
// `pass` when that reaches the interval.
template <typename PassBody>
void OnTick(float& elapsed, float delta, const char* where, const PassBody& pass) noexcept
{
    if (DiscoveryIntervalReached(elapsed, delta))
        RunPass(where, pass);
}

// One pass. The library is looked up by `path` while `library` is null; once
// it is found, `functionsFound` looks up (and hooks) the functions still
// missing and tells whether all are found. Then the discovery is over:
// `complete` runs unless a declaration was refused (its line has said why,
// and nothing a later pass could find would change it), and the callback
// removes itself, as its last step. False while something is missing.
template <typename FunctionsFound, typename Complete>
bool Pass(IterationData& data, RC::Unreal::UObject*& library, const RC::StringType& path, State& state,
          FunctionsFound functionsFound, Complete complete)
{
    if (!library)
        library = RC::Unreal::UObjectGlobals::FindObject(nullptr, nullptr, path.c_str(), false, nullptr);
    if (!library || !functionsFound())
        return false;
    if (!state.refused)
        complete();
    data.RemoveSelf();
    --state.callbacks;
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
// declaration matches `contract`. Otherwise notes the refusal in `state`, if
// given, then logs the first mismatch, and returns false.
bool HookIfDeclared(RC::Unreal::UFunction* function, HookIds& ids, const Contract::Function& contract, HookHandler pre,
                    void* owner, State* state = nullptr);

// A function's registration step: HookIfDeclared, unless the function is null
// or `ids` shows it hooked. True when this call registered the hook.
bool HookOnce(RC::Unreal::UFunction* function, HookIds& ids, const Contract::Function& contract, HookHandler pre,
              void* owner, State& state);

} // namespace MLoaf::Discovery

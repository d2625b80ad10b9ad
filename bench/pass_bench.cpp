// One discovery pass of each callback in the stand-in host: one that finds
// nothing and one that finds everything. The mod's sources are compiled into
// this executable so that each iteration can start from undiscovered state.
#include <benchmark/benchmark.h>

#include "anim/Brio_Anim_Core.hpp"
#include "bench_host.hpp"
#include "bridge/MapleLoaf.hpp"

namespace mloaf_bench {
namespace {

using FCallbackIterationData = RC::Unreal::Hook::TCallbackIterationData<void>;
constexpr float kPassDelta = 0.2f; // alone reaches the interval: every call is a pass

// The world records every lookup; the record is emptied now and then inside
// the timing, so its cost (one string per lookup) stays in the figure.
void TrimLookups(std::int64_t i)
{
    if ((i & 1023) == 0)
        sim::World::get().clear_lookups();
}

void BM_Pass_Bridge_FindsNothing(benchmark::State& state)
{
    sim::World::get().reset();
    OnlyDevice device(std::make_unique<NullDevice>());
    ForgetBridge();
    auto* engine = sim::World::get().engine();
    std::int64_t i = 0;
    for (auto _ : state) {
        FCallbackIterationData data(STR("EngineTickPre"));
        MLoaf::EngineBPScan(data, engine, kPassDelta, false);
        TrimLookups(++i);
    }
    if (MLoaf::Bridge.FunctionLibrary)
        state.SkipWithError("the pass found the library");
    ForgetBridge();
}

void BM_Pass_Anim_FindsNothing(benchmark::State& state)
{
    sim::World::get().reset();
    OnlyDevice device(std::make_unique<NullDevice>());
    ForgetAnim();
    auto* engine = sim::World::get().engine();
    std::int64_t i = 0;
    for (auto _ : state) {
        FCallbackIterationData data(STR("EngineTickPre"));
        Brio_Anim::AnimEngineBPScan(data, engine, kPassDelta, false);
        TrimLookups(++i);
    }
    if (Brio_Anim::AnimCore.FunctionLibrary)
        state.SkipWithError("the pass found the library");
    ForgetAnim();
}

// Each iteration: the pass (three lookups, two hooks, the success line; the
// callback then stays, idle), then forgetting what it found and unregistering
// its two hooks, timed with it.
void BM_Pass_Bridge_FindsEverything(benchmark::State& state)
{
    auto w = MakeBlueprintWorld();
    auto& world = sim::World::get();
    OnlyDevice device(std::make_unique<NullDevice>());
    ForgetBridge();
    std::int64_t i = 0;
    for (auto _ : state) {
        FCallbackIterationData data(STR("EngineTickPre"));
        MLoaf::EngineBPScan(data, world.engine(), kPassDelta, false);
        if (!MLoaf::Bridge.bInitiated) {
            state.SkipWithError("the pass did not complete discovery");
            break;
        }
        RC::Unreal::UObjectGlobals::UnregisterHook(w.register_proxy, MLoaf::Bridge.RegisterProxyHookIds);
        RC::Unreal::UObjectGlobals::UnregisterHook(w.destroyed_proxy, MLoaf::Bridge.DestroyedProxyHookIds);
        ForgetBridge();
        TrimLookups(++i);
    }
    world.reset();
}

void BM_Pass_Anim_FindsEverything(benchmark::State& state)
{
    auto w = MakeBlueprintWorld();
    auto& world = sim::World::get();
    OnlyDevice device(std::make_unique<NullDevice>());
    ForgetAnim();
    std::int64_t i = 0;
    for (auto _ : state) {
        FCallbackIterationData data(STR("EngineTickPre"));
        Brio_Anim::AnimEngineBPScan(data, world.engine(), kPassDelta, false);
        if (!Brio_Anim::AnimCore.bComponentsValid) {
            state.SkipWithError("the pass did not complete discovery");
            break;
        }
        RC::Unreal::UObjectGlobals::UnregisterHook(w.get_response, Brio_Anim::AnimCore.GetResponseHookIds);
        ForgetAnim();
        TrimLookups(++i);
    }
    world.reset();
}

} // namespace

BENCHMARK(BM_Pass_Bridge_FindsNothing);
BENCHMARK(BM_Pass_Anim_FindsNothing);
BENCHMARK(BM_Pass_Bridge_FindsEverything);
BENCHMARK(BM_Pass_Anim_FindsEverything);

} // namespace mloaf_bench

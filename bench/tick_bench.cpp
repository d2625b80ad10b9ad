// The per-frame cost of the mod's two discovery callbacks between passes,
// against an empty callback of the same signature called the same way.
#include <benchmark/benchmark.h>

#include "bench_host.hpp"

namespace mloaf_bench {
namespace {

using FCallbackIterationData = RC::Unreal::Hook::TCallbackIterationData<void>;

// Calls the callback as the host's tick does: fresh iteration data, the engine,
// the delta, then a look at whether it removed itself. A zero delta keeps the
// sum below the interval for ever: every call is a call between passes.
void CallLikeTheHost(benchmark::State& state, EngineTickCallback callback)
{
    RC::Unreal::UEngine* engine = sim::World::get().engine();
    for (auto _ : state) {
        benchmark::DoNotOptimize(callback);
        FCallbackIterationData data(STR("EngineTickPre"));
        callback(data, engine, 0.0f, false);
        if (sim::World::removed_self(data)) {
            state.SkipWithError("the callback removed itself");
            break;
        }
    }
}

void BM_Tick_Empty(benchmark::State& state)
{
    CallLikeTheHost(state, &EmptyTick);
}
void BM_Tick_Anim(benchmark::State& state)
{
    CallLikeTheHost(state, Mod().anim_scan);
}
void BM_Tick_Bridge(benchmark::State& state)
{
    CallLikeTheHost(state, Mod().bridge_scan);
}

// A whole host frame (World::tick) with the two callbacks registered.
void Frame(benchmark::State& state, EngineTickCallback first, EngineTickCallback second)
{
    auto& world = sim::World::get();
    world.reset();
    if (first) {
        RC::Unreal::Hook::RegisterEngineTickPreCallback(
            first,
            RC::Unreal::Hook::FCallbackOptions{false, false, STR("Brio_Anim_Core"), STR("Brio_Anim_EngineBPScan")});
        RC::Unreal::Hook::RegisterEngineTickPreCallback(
            second, RC::Unreal::Hook::FCallbackOptions{false, false, STR("MLoaf"), STR("MLoaf_EngineBPScan")});
    }
    for (auto _ : state)
        world.tick(0.0f);
    world.reset();
}

void BM_Frame_NoCallbacks(benchmark::State& state)
{
    Frame(state, nullptr, nullptr);
}
void BM_Frame_TwoEmptyCallbacks(benchmark::State& state)
{
    Frame(state, &EmptyTick, &EmptyTick);
}
void BM_Frame_ModCallbacks(benchmark::State& state)
{
    Frame(state, Mod().anim_scan, Mod().bridge_scan);
}

} // namespace

BENCHMARK(BM_Tick_Empty);
BENCHMARK(BM_Tick_Anim);
BENCHMARK(BM_Tick_Bridge);
BENCHMARK(BM_Frame_NoCallbacks);
BENCHMARK(BM_Frame_TwoEmptyCallbacks);
BENCHMARK(BM_Frame_ModCallbacks);

} // namespace mloaf_bench

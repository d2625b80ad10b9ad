// A scenario's destroy and make events: a run whose events destroy and make one
// object anew N times in one frame, read, bound and played by the runner. Each
// later event is bound once, when it comes, so the time grows with N, not N².
#include <string>

#include <benchmark/benchmark.h>

#include "scenario/reading/reader.hpp"
#include "scenario/running/runner.hpp"

namespace mloaf_bench {
namespace {

std::string DestroyAndMakePairs(long pairs)
{
    std::string timeline;
    for (long i = 0; i < pairs; ++i)
        timeline += R"({"frame": 0, "destroy": "Thing"}, {"frame": 0, "make": "Thing"}, )";
    timeline += R"({"frame": 1, "call": {"function": "Lib_C:Go", "self": "Thing"}})";
    return R"({"mods": [], "clock": {"frames": 2},
      "classes": [{"path": "/Game/Lib.Lib_C", "functions": [{"name": "Go"}]}],
      "objects": [{"name": "Thing", "path": "/Game/Maps/M.M:PersistentLevel.Thing", "class": "Lib_C"}],
      "timeline": [)" +
           timeline + R"(], "expect": {"hooks": {"Lib_C:Go": 0}}})";
}

void BM_Scenario_DestroyMakePairs(benchmark::State& state)
{
    const sim::scenario::Scenario scenario =
        sim::scenario::read_scenario(DestroyAndMakePairs(state.range(0)), "pairs.json");
    sim::scenario::Runner runner(sim::scenario::RunOptions{});
    for (auto _ : state) {
        sim::scenario::ScenarioResult result = runner.run(scenario);
        benchmark::DoNotOptimize(result);
    }
}

BENCHMARK(BM_Scenario_DestroyMakePairs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mloaf_bench

// Brio_Core::FStringToUtf8 against the standard library's converter and
// against a plain copy of as many bytes as the UTF-8 result has.
//
// Every variant runs the same batch per iteration: `batch` calls, timed by
// hand around the batch (so per-call figures are the time divided by the
// batch). FStringToUtf8 reads its argument in place. Each variant also counts
// the page faults inside its timing ("faults", per call).
//
// The process keeps the memory it frees (mallopt): with glibc's defaults, a
// large result freed could reach its trim threshold, so the top of the heap
// would go back to the system after a call and come back, as fresh pages, in
// the next: a cost of the benchmark's allocation pattern, not of the call.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <codecvt>
#include <cstring>
#include <locale>
#include <string>

#include "bench_host.hpp"
#include "core/Brio_Core.hpp"
#include "sim/world.hpp"

namespace mloaf_bench {
namespace {

using RC::Unreal::FString;

std::size_t BatchFor(std::size_t units)
{
    return units >= 8192 ? 1 : 8192 / units;
}

using Clock = std::chrono::steady_clock;

const bool kHeapKept = [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
}();

long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Times body, `batch` calls, per iteration; counts the batch and the page
// faults per call.
template <typename Body>
void TimedBatches(benchmark::State& state, std::size_t batch, Body body)
{
    long faults = 0;
    for (auto _ : state) {
        long before = PageFaults();
        auto start = Clock::now();
        body();
        auto stop = Clock::now();
        faults += PageFaults() - before;
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["batch"] = static_cast<double>(batch);
    state.counters["faults"] = static_cast<double>(faults) /
                               static_cast<double>(state.iterations() * static_cast<benchmark::IterationCount>(batch));
}

void BM_Utf8_FStringToUtf8(benchmark::State& state, Script script, std::size_t units)
{
    const FString source = sim::make_fstring(MakeText(script, units));
    const std::size_t batch = BatchFor(units);
    TimedBatches(state, batch, [&] {
        for (std::size_t k = 0; k < batch; ++k) {
            std::string out = Brio_Core::FStringToUtf8(source);
            benchmark::DoNotOptimize(out.data());
        }
    });
}

void BM_Utf8_WstringConvert(benchmark::State& state, Script script, std::size_t units)
{
    const RC::StringType text = MakeText(script, units);
    std::wstring_convert<std::codecvt_utf8_utf16<RC::CharType>, RC::CharType> convert;
    const std::size_t batch = BatchFor(units);
    TimedBatches(state, batch, [&] {
        for (std::size_t k = 0; k < batch; ++k) {
            std::string out = convert.to_bytes(text.data(), text.data() + text.size());
            benchmark::DoNotOptimize(out.data());
        }
    });
}

void BM_Utf8_PlainCopy(benchmark::State& state, Script script, std::size_t units)
{
    const RC::StringType text = MakeText(script, units);
    std::wstring_convert<std::codecvt_utf8_utf16<RC::CharType>, RC::CharType> convert;
    const std::string bytes = convert.to_bytes(text.data(), text.data() + text.size());
    const std::size_t batch = BatchFor(units);
    TimedBatches(state, batch, [&] {
        for (std::size_t k = 0; k < batch; ++k) {
            std::string out(bytes.data(), bytes.size());
            benchmark::DoNotOptimize(out.data());
        }
    });
}

struct Registrar {
    Registrar()
    {
        for (const ScriptName& s : kScripts)
            for (std::size_t units : {16u, 256u, 65536u}) {
                const Script script = s.script;
                std::string suffix = std::string("/") + s.bench + "/" + std::to_string(units);
                benchmark::RegisterBenchmark(("BM_Utf8_FStringToUtf8" + suffix).c_str(), BM_Utf8_FStringToUtf8, script,
                                             units)
                    ->UseManualTime();
                benchmark::RegisterBenchmark(("BM_Utf8_WstringConvert" + suffix).c_str(), BM_Utf8_WstringConvert,
                                             script, units)
                    ->UseManualTime();
                benchmark::RegisterBenchmark(("BM_Utf8_PlainCopy" + suffix).c_str(), BM_Utf8_PlainCopy, script, units)
                    ->UseManualTime();
            }
    }
} registrar;

} // namespace
} // namespace mloaf_bench

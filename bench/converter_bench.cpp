// Brio_Core::FStringToUtf8 against the standard library's converter and
// against a plain copy of as many bytes as the UTF-8 result has.
//
// Every variant runs the same batch per iteration: `batch` calls, timed by
// hand around the batch (so per-call figures are the time divided by the
// batch). FStringToUtf8 consumes its argument, so the arguments are copied
// before the clock starts; the call still frees its argument inside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <codecvt>
#include <cstring>
#include <locale>
#include <string>
#include <vector>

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

template <typename Body>
void TimedBatches(benchmark::State& state, std::size_t batch, Body body)
{
    for (auto _ : state) {
        auto start = Clock::now();
        for (std::size_t k = 0; k < batch; ++k)
            body(k);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["batch"] = static_cast<double>(batch);
}

void BM_Utf8_FStringToUtf8(benchmark::State& state, Script script, std::size_t units)
{
    const RC::StringType text = MakeText(script, units);
    const FString source = sim::make_fstring(text);
    const std::size_t batch = BatchFor(units);
    std::vector<FString> args(batch);
    for (auto _ : state) {
        for (auto& a : args)
            a = source;
        auto start = Clock::now();
        for (auto& a : args) {
            std::string out = Brio_Core::FStringToUtf8(std::move(a));
            benchmark::DoNotOptimize(out.data());
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["batch"] = static_cast<double>(batch);
}

void BM_Utf8_WstringConvert(benchmark::State& state, Script script, std::size_t units)
{
    const RC::StringType text = MakeText(script, units);
    std::wstring_convert<std::codecvt_utf8_utf16<RC::CharType>, RC::CharType> convert;
    TimedBatches(state, BatchFor(units), [&](std::size_t) {
        std::string out = convert.to_bytes(text.data(), text.data() + text.size());
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_Utf8_PlainCopy(benchmark::State& state, Script script, std::size_t units)
{
    const RC::StringType text = MakeText(script, units);
    std::wstring_convert<std::codecvt_utf8_utf16<RC::CharType>, RC::CharType> convert;
    const std::string bytes = convert.to_bytes(text.data(), text.data() + text.size());
    TimedBatches(state, BatchFor(units), [&](std::size_t) {
        std::string out(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
    });
}

struct Registrar {
    Registrar()
    {
        const std::pair<Script, const char*> scripts[] = {
            {Script::Ascii, "ascii"}, {Script::TwoByte, "u0080_u07ff"}, {Script::Cjk, "cjk"}, {Script::Emoji, "emoji"}};
        for (auto [script, name] : scripts)
            for (std::size_t units : {16u, 256u, 65536u}) {
                std::string suffix = std::string("/") + name + "/" + std::to_string(units);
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

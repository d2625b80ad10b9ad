// FStringToUtf8's converter side by side with simdutf's exact-size UTF-16 to
// UTF-8 conversion (length, one allocation, validating conversion), on the
// benchmark texts. Not part of the build: bench/compare_simdutf.sh builds it
// against a simdutf checkout of the caller's and runs it.
//
// Run natively it prints the median time per call of each; under callgrind
// (--collect-atstart=no) it also ends a dump per call, "ours:<text>" and
// "simdutf:<text>", counted around the call alone, and "baseline".
#include <valgrind/callgrind.h>

#include <simdutf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/utf8_converter.hpp"
#include "texts.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string Simdutf(const simdutf::implementation& impl, const char16_t* text, std::size_t units)
{
    const std::size_t size = impl.utf8_length_from_utf16le(text, units);
    std::string out;
    out.resize_and_overwrite(size, [&](char* p, std::size_t) {
        if (impl.convert_utf16le_to_utf8(text, units, p) != size)
            throw std::range_error("bad conversion");
        return size;
    });
    return out;
}

template <typename Call>
void Count(const std::string& name, Call call)
{
    call();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    std::string out = call();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

// Median of 7 runs of at least 20 ms each, nanoseconds per call.
template <typename Call>
double Time(Call call)
{
    std::vector<double> runs;
    for (int r = 0; r < 7; ++r) {
        std::size_t calls = 0;
        auto start = Clock::now(), now = start;
        do {
            for (int k = 0; k < 64; ++k) {
                std::string out = call();
                asm volatile("" : : "r"(out.data()) : "memory");
            }
            calls += 64;
            now = Clock::now();
        } while (now - start < std::chrono::milliseconds(20));
        runs.push_back(std::chrono::duration<double, std::nano>(now - start).count() / static_cast<double>(calls));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace

int main()
{
    using namespace mloaf_bench;
    const auto* haswell = simdutf::get_available_implementations()["haswell"];
    const auto* best = simdutf::get_active_implementation().operator->();
    if (!haswell || !haswell->supported_by_runtime_system())
        haswell = best;
    const bool counting = RUNNING_ON_VALGRIND;
    if (counting) {
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT("baseline");
    }
    const auto& ours = MLoaf::SharedUtf8Converter();
    std::printf("converter isa %d; simdutf %s (and best %s)\n", static_cast<int>(ours.isa()),
                std::string(haswell->name()).c_str(), std::string(best->name()).c_str());
    std::printf("text\tunits\tours_ns\tsimdutf_ns\tsimdutf_best_ns\n");
    for (const ScriptName& s : kScripts)
        for (std::size_t units : {16u, 256u, 65536u}) {
            const RC::StringType text = MakeText(s.script, units);
            const auto* p = reinterpret_cast<const char16_t*>(text.c_str());
            // As FStringToUtf8 calls it: up to U+0000, the terminator readable.
            auto our_call = [&] { return ours.to_bytes_until_nul(text.c_str(), units + 1); };
            auto their_call = [&] { return Simdutf(*haswell, p, units); };
            auto best_call = [&] { return Simdutf(*best, p, units); };
            if (our_call() != their_call() || our_call() != best_call())
                throw std::runtime_error(std::string("results differ on ") + s.bench);
            const std::string key = std::string(s.bench) + "/" + std::to_string(units);
            if (counting) {
                Count("ours:" + key, our_call);
                Count("simdutf:" + key, their_call);
            } else {
                double a = Time(our_call), b = Time(their_call), c = Time(best_call);
                std::printf("%s\t%zu\t%.1f\t%.1f\t%.1f\n", s.bench, units, a, b, c);
            }
        }
    return 0;
}

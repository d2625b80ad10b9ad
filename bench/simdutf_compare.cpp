// FStringToUtf8's converter side by side with every simdutf kernel the CPU
// runs, on the benchmark texts: simdutf's exact-size UTF-16 to UTF-8
// conversion (length, one allocation, validating conversion). Not part of the
// build: bench/compare_simdutf.sh builds it against a simdutf build of the
// caller's and runs it.
//
// Each simdutf kernel is called through its own implementation object, found
// by name and called once before timing: never through the active one, whose
// first calls detect the CPU again. Each call takes the next of 32 texts of
// its kind and length, so the branches cannot learn one text.
//
// It prints, per text, length and kernel, the median time per call of 7
// rounds in which every kernel is timed in turn (one line each: text, units,
// kernel, ns).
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
constexpr std::size_t kTexts = 32;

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

struct Kernel {
    std::string name;
    const simdutf::implementation* impl; // null: ours
    const MLoaf::Utf8Converter* converter = nullptr;
};

struct Texts {
    std::vector<RC::StringType> texts;
    std::size_t units;
};

std::string Call(const MLoaf::Utf8Converter& ours, const Kernel& k, const RC::StringType& text, std::size_t units)
{
    // As FStringToUtf8 calls it: up to U+0000, the terminator readable.
    if (k.converter)
        return k.converter->to_bytes_until_nul(text.c_str(), units + 1);
    if (!k.impl)
        return ours.to_bytes_until_nul(text.c_str(), units + 1);
    return Simdutf(*k.impl, reinterpret_cast<const char16_t*>(text.c_str()), units);
}

// Nanoseconds a call over at least 4 ms, cycling through the texts.
double TimeRound(const MLoaf::Utf8Converter& ours, const Kernel& k, const Texts& t)
{
    std::size_t calls = 0, next = 0;
    auto start = Clock::now(), now = start;
    do {
        for (int n = 0; n < 64; ++n) {
            std::string out = Call(ours, k, t.texts[next], t.units);
            next = (next + 1) % kTexts;
            asm volatile("" : : "r"(out.data()) : "memory");
        }
        calls += 64;
        now = Clock::now();
    } while (now - start < std::chrono::milliseconds(4));
    return std::chrono::duration<double, std::nano>(now - start).count() / static_cast<double>(calls);
}

} // namespace

int main()
{
    using namespace mloaf_bench;
    const auto& ours = MLoaf::SharedUtf8Converter();
    std::vector<Kernel> kernels{{"ours", nullptr}};
    // Ours with AVX2 too (what CPUs without AVX-512 run), where it is not the shared one.
    const MLoaf::Utf8Converter avx2(MLoaf::Utf8Isa::Avx2);
    if (avx2.isa() == MLoaf::Utf8Isa::Avx2 && ours.isa() != MLoaf::Utf8Isa::Avx2)
        kernels.push_back({"ours-avx2", nullptr, &avx2});
    for (const simdutf::implementation* impl : simdutf::get_available_implementations())
        if (impl->supported_by_runtime_system())
            kernels.push_back({std::string(impl->name()), impl});
    std::printf("# converter isa %d; simdutf %s; kernels", static_cast<int>(ours.isa()), SIMDUTF_VERSION);
    for (const Kernel& k : kernels)
        std::printf(" %s", k.name.c_str());
    std::printf("\n");
    for (const ScriptName& s : kScripts)
        for (std::size_t units : {16u, 64u, 256u, 4096u, 65536u}) {
            Texts t{{}, units};
            for (unsigned v = 0; v < kTexts; ++v)
                t.texts.push_back(MakeText(s.script, units, v));
            for (const RC::StringType& text : t.texts)
                for (const Kernel& k : kernels)
                    if (Call(ours, k, text, units) != Call(ours, kernels[0], text, units))
                        throw std::runtime_error(std::string("results differ on ") + s.bench + " for " + k.name);
            std::vector<std::vector<double>> rounds(kernels.size());
            for (int r = 0; r < 7; ++r)
                for (std::size_t k = 0; k < kernels.size(); ++k)
                    rounds[k].push_back(TimeRound(ours, kernels[k], t));
            for (std::size_t k = 0; k < kernels.size(); ++k) {
                std::sort(rounds[k].begin(), rounds[k].end());
                std::printf("%s\t%zu\t%s\t%.2f\n", s.bench, units, kernels[k].name.c_str(), rounds[k][3]);
            }
            std::fflush(stdout);
        }
    return 0;
}

// Fuzz target: the UTF-16 to UTF-8 converter and Brio_Core::FStringToUtf8.
// Input: UTF-16 code units, two bytes each (native order).
//
// Checked for every input: well-formed text converts, and the bytes decode
// back to exactly the input; ill-formed text raises range_error "bad
// conversion" and nothing else; FStringToUtf8 converts the units up to the
// first U+0000, whatever follows it; each path the CPU has (scalar, SSE2,
// SSE4.1, AVX2) gives the same outcome, for a given length and up to U+0000.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "core/Brio_Core.hpp"
#include "host/utf8_converter.hpp"
#include "sim/devices.hpp"
#include "sim/world.hpp" // make_fstring

namespace {
bool WellFormed(const RC::StringType& units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        auto u = static_cast<char16_t>(units[i]);
        if (u >= 0xDC00 && u <= 0xDFFF)
            return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 == units.size())
                return false;
            auto next = static_cast<char16_t>(units[i + 1]);
            if (next < 0xDC00 || next > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The conversion's result, or false when it rejected the units.
template <typename Conversion>
bool Outcome(Conversion conversion, std::string& out)
{
    try {
        out = conversion();
        return true;
    } catch (const std::range_error& e) {
        Check(std::strcmp(e.what(), "bad conversion") == 0);
        return false;
    }
}

bool Convert(const RC::StringType& units, std::string& out)
{
    return Outcome([&] { return MLoaf::SharedUtf8Converter().to_bytes(units.data(), units.size()); }, out);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RC::StringType units(size / 2, RC::CharType{});
    std::memcpy(units.data(), data, units.size() * 2);

    std::string out;
    bool converted = Convert(units, out);
    Check(converted == WellFormed(units));
    if (converted) {
        Check(sim::from_utf8(out) == units);
        Check(sim::to_display_utf8(units) == out);
        Check(out.size() >= units.size() && out.size() <= units.size() * 3);
    }

    RC::StringType cut = units.substr(0, units.find(RC::CharType{0}));
    std::string expected;
    bool cut_converts = Convert(cut, expected);
    try {
        std::string got = Brio_Core::FStringToUtf8(sim::make_fstring(units));
        Check(cut_converts && got == expected);
    } catch (const std::range_error&) {
        Check(!cut_converts);
    }

    // The shared converter (the widest set) gave `out` and `expected`; every
    // other path the CPU has gives the same.
    for (MLoaf::Utf8Isa isa : {MLoaf::Utf8Isa::Scalar, MLoaf::Utf8Isa::Sse2, MLoaf::Utf8Isa::Sse41,
                               MLoaf::Utf8Isa::Avx2, MLoaf::Utf8Isa::Avx512}) {
        if (!MLoaf::Utf8Converter::supported(isa) || isa == MLoaf::SharedUtf8Converter().isa())
            continue;
        const MLoaf::Utf8Converter converter(isa);
        std::string got;
        Check(Outcome([&] { return converter.to_bytes(units.data(), units.size()); }, got) == converted);
        Check(!converted || got == out);
        // The units are followed by U+0000 in the string's buffer.
        Check(Outcome([&] { return converter.to_bytes_until_nul(units.c_str(), units.size()); }, got) == cut_converts);
        Check(!cut_converts || got == expected);
    }
    return 0;
}

#pragma once
// UTF-16 to UTF-8, exact for well-formed text.
//
// Malformed UTF-16 is rejected, never replaced: a high surrogate not followed
// by a low one (also at the very end of the text) and a low surrogate without
// a high one before it raise std::range_error("bad conversion"). No byte
// order mark is read or written.
//
// A conversion reads the text twice: once to measure the result (and to find
// any malformed surrogate), once to write it. The result is allocated once, at
// its exact size, and written in place.
#include <cstddef>
#include <string>

#include "host/host.hpp"

namespace MLoaf {

// Instruction sets a converter can use. Sse41 also needs SSSE3, Avx2 all of
// them, Avx512 AVX-512 F, BW, VL, VBMI and VBMI2 with BMI1, BMI2 and POPCNT; Best is
// the widest the running CPU has (Sse2 at least on x86-64, Scalar elsewhere).
enum class Utf8Isa { Scalar, Sse2, Sse41, Avx2, Avx512, Best };

class Utf8Converter {
public:
    // An instruction set the CPU lacks falls back to the widest it has.
    explicit Utf8Converter(Utf8Isa isa = Utf8Isa::Best);

    // Exactly `length` code units; U+0000 becomes the byte 0.
    std::string to_bytes(const RC::CharType* text, std::size_t length) const;

    // The code units before the first U+0000. The first `readable` units may
    // be read in blocks (they must all be readable); the scan goes on past
    // them one unit at a time.
    std::string to_bytes_until_nul(const RC::CharType* text, std::size_t readable) const;

    Utf8Isa isa() const { return m_isa; }
    static bool supported(Utf8Isa isa);

private:
    using Convert = std::string (*)(const RC::CharType* text, std::size_t limit);
    Utf8Isa m_isa;
    Convert m_whole;
    Convert m_until_nul;
};

// The one converter the library shares: created on first use (thread-safe),
// destroyed when the library is unloaded.
const Utf8Converter& SharedUtf8Converter();

} // namespace MLoaf

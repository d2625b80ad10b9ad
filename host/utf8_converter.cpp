#include "host/utf8_converter.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__) || defined(_M_X64)
#define MLOAF_UTF8_X86 1
#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#include <immintrin.h>
#else
#define MLOAF_UTF8_X86 0
#endif

// Loop unrolling the kernels ask for (GCC and clang; MSVC decides alone).
#if defined(__GNUC__) || defined(__clang__)
#define MLOAF_UNROLL(n) _Pragma(MLOAF_UNROLL_TEXT(GCC unroll n))
#define MLOAF_UNROLL_TEXT(x) #x
#else
#define MLOAF_UNROLL(n)
#endif

// Inlined whatever the compiler's estimate: the group conversions inside
// their loops, whose constants then stay in registers.
#if defined(__GNUC__) || defined(__clang__)
#define MLOAF_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define MLOAF_ALWAYS_INLINE __forceinline
#else
#define MLOAF_ALWAYS_INLINE inline
#endif

namespace MLoaf {
namespace {

using Unit = std::uint16_t;

inline Unit At(const RC::CharType* text, std::size_t i)
{
    return static_cast<Unit>(text[i]);
}

[[noreturn]] void BadConversion()
{
    throw std::range_error("bad conversion");
}

// The measuring pass's running state.
struct Scan {
    std::size_t bytes = 0;
    bool pending = false; // the last unit was a high surrogate
};

// Measures one unit; false for a U+0000 that ends the text.
template <bool UntilNul>
inline bool MeasureUnit(Unit c, Scan& s)
{
    if (UntilNul && c == 0)
        return false;
    if (s.pending) {
        if ((c & 0xFC00) != 0xDC00)
            BadConversion();
        s.pending = false;
        s.bytes += 2;
    } else if (c < 0x80) {
        s.bytes += 1;
    } else if (c < 0x800) {
        s.bytes += 2;
    } else if ((c & 0xF800) != 0xD800) {
        s.bytes += 3;
    } else if (c < 0xDC00) {
        s.pending = true;
        s.bytes += 2;
    } else {
        BadConversion();
    }
    return true;
}

// Writes the code point at text[i] (measured well-formed); returns the index after it.
inline std::size_t EncodeOne(const RC::CharType* text, std::size_t i, char*& o)
{
    std::uint32_t c = At(text, i);
    if (c < 0x80) {
        *o++ = static_cast<char>(c);
        return i + 1;
    }
    if (c < 0x800) {
        o[0] = static_cast<char>(0xC0 | (c >> 6));
        o[1] = static_cast<char>(0x80 | (c & 0x3F));
        o += 2;
        return i + 1;
    }
    if ((c & 0xF800) != 0xD800) {
        o[0] = static_cast<char>(0xE0 | (c >> 12));
        o[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o[2] = static_cast<char>(0x80 | (c & 0x3F));
        o += 3;
        return i + 1;
    }
    c = 0x10000 + ((c - 0xD800) << 10) + (At(text, i + 1) - 0xDC00u);
    o[0] = static_cast<char>(0xF0 | (c >> 18));
    o[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    o[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    o[3] = static_cast<char>(0x80 | (c & 0x3F));
    o += 4;
    return i + 2;
}

// A string of exactly `size` bytes written by `write(char*)`, with one
// allocation of that size (none up to the inline capacity). Where the library
// has it, the bytes are not zero-filled first: at 64 KiB that fill costs as
// much as the conversion.
template <typename Write>
std::string MakeString(std::size_t size, Write write)
{
#if defined(__cpp_lib_string_resize_and_overwrite)
    // Growing an empty string to under twice its inline capacity rounds the
    // allocation up; the sized constructor does not.
    if (size >= 2 * std::string().capacity()) {
        std::string out;
        // The size, not the one the operation is given: GCC 12's library
        // gives it the rounded-up capacity.
        out.resize_and_overwrite(size, [size](char*, std::size_t) { return size; });
        write(out.data());
        return out;
    }
#endif
    std::string out(size, '\0');
    write(out.data());
    return out;
}

// Without vector instructions: one unit at a time.
template <bool UntilNul>
[[gnu::noinline]] std::string ConvertScalar(const RC::CharType* text, std::size_t limit)
{
    Scan s;
    std::size_t n = 0;
    while ((UntilNul || n < limit) && MeasureUnit<UntilNul>(At(text, n), s))
        ++n;
    if (s.pending)
        BadConversion();
    return MakeString(s.bytes, [&](char* o) {
        for (std::size_t i = 0; i < n;)
            i = EncodeOne(text, i, o);
    });
}

#if MLOAF_UTF8_X86
// What the measuring pass found about a stretch of the text, and so how the
// writing pass converts it.
enum class Kind : std::uint8_t {
    Ascii, // U+0001..U+007F (U+0000 too when converting a given length)
    Two,   // U+0080..U+07FF
    Three, // U+0800..U+FFFF, no surrogates
    Pairs, // surrogate pairs only, possibly continuing one begun before
    // Kinds of mixed widths, each also holding the kinds before it of no
    // more bytes a unit: converted a vector of units at a time.
    Latin, // U+0000..U+07FF
    Bmp,   // U+0000..U+FFFF, no surrogates
    Mixed, // anything
};

// Whether a run of `outer` may take in a block of `inner` (a Mixed run takes
// in none: it converts more slowly than any other).
constexpr bool Holds(Kind outer, Kind inner)
{
    switch (outer) {
    case Kind::Latin:
        return inner == Kind::Ascii || inner == Kind::Two;
    case Kind::Bmp:
        return inner != Kind::Pairs && inner != Kind::Mixed;
    default:
        return false;
    }
}

// The narrowest kind holding both.
constexpr Kind Union(Kind a, Kind b)
{
    if (a == b || Holds(a, b))
        return a;
    if (Holds(b, a))
        return b;
    if (Holds(Kind::Latin, a) && Holds(Kind::Latin, b))
        return Kind::Latin;
    if (Holds(Kind::Bmp, a) && Holds(Kind::Bmp, b))
        return Kind::Bmp;
    return Kind::Mixed;
}

struct Run {
    std::size_t end;
    Kind kind;
};

// The measuring pass's result: the units to convert, the result's size and
// the text as runs of one kind (or of mixed widths). Runs beyond the last
// slot join the last one, of a kind holding both.
struct Plan {
    static constexpr std::size_t kMaxRuns = 16;
    static constexpr std::size_t kBlock = 64;
    std::size_t units = 0;
    std::size_t bytes = 0;
    std::size_t count = 0;
    Run runs[kMaxRuns];
    // The last run's end and kind.
    std::size_t end = 0;
    Kind kind = Kind::Mixed;

    MLOAF_ALWAYS_INLINE void add(Kind next, std::size_t next_end)
    {
        if (next_end <= end)
            return;
        // A run of mixed widths takes in single blocks of the kinds it holds:
        // text with few wider units is not cut into runs at each block.
        if (count > 0 && (next == kind || (Holds(kind, next) && next_end - end <= kBlock))) {
            runs[count - 1].end = next_end;
        } else if (count < kMaxRuns) {
            runs[count++] = {next_end, next};
            kind = next;
        } else {
            kind = Union(kind, next);
            runs[count - 1] = {next_end, kind};
        }
        end = next_end;
    }
};

// The shuffles that compress a vector of UTF-8 forms, 16 bytes each, made
// when compiling: for each pattern of widths, the bytes to keep in order (the
// rest zero) and how many they are.
struct ShuffleTable {
    alignas(16) std::uint8_t shuffle[256][16];
    std::uint8_t length[256];
};

// 8 units, two bytes each: bit k of the index set when unit k is ASCII
// (its first byte only).
constexpr ShuffleTable MakeTwoTable()
{
    ShuffleTable t{};
    for (unsigned index = 0; index < 256; ++index) {
        unsigned n = 0;
        for (unsigned unit = 0; unit < 8; ++unit) {
            t.shuffle[index][n++] = static_cast<std::uint8_t>(2 * unit);
            if (!(index >> unit & 1))
                t.shuffle[index][n++] = static_cast<std::uint8_t>(2 * unit + 1);
        }
        t.length[index] = static_cast<std::uint8_t>(n);
        while (n < 16)
            t.shuffle[index][n++] = 0x80;
    }
    return t;
}

// 4 units, four bytes each (three-byte form, then a zero byte): bits 2k and
// 2k + 1 of the index set when unit k is below U+0080 and below U+0800 (its
// last byte, or last two bytes, only).
constexpr ShuffleTable MakeThreeTable()
{
    ShuffleTable t{};
    for (unsigned index = 0; index < 256; ++index) {
        unsigned n = 0;
        for (unsigned unit = 0; unit < 4; ++unit) {
            unsigned bits = index >> (2 * unit) & 3;
            unsigned width = bits & 1 ? 1 : bits & 2 ? 2 : 3;
            for (unsigned b = 3 - width; b < 3; ++b)
                t.shuffle[index][n++] = static_cast<std::uint8_t>(4 * unit + b);
        }
        t.length[index] = static_cast<std::uint8_t>(n);
        while (n < 16)
            t.shuffle[index][n++] = 0x80;
    }
    return t;
}

constexpr ShuffleTable kTwoTable = MakeTwoTable();
constexpr ShuffleTable kThreeTable = MakeThreeTable();

#define MLOAF_UTF8_AVX2 0
#define MLOAF_UTF8_SSE41 0
namespace sse2 {
#include "host/utf8_kernels.inl"
}
#undef MLOAF_UTF8_SSE41

// Compiled for SSSE3 and SSE4.1 (MSVC compiles intrinsics for any target).
#define MLOAF_UTF8_SSE41 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3,sse4.1"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("ssse3,sse4.1")
#endif
namespace sse41 {
#include "host/utf8_kernels.inl"
}
#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
#undef MLOAF_UTF8_SSE41
#undef MLOAF_UTF8_AVX2

// Compiled for AVX2 (and so for SSE4.1 too).
#define MLOAF_UTF8_SSE41 1
#define MLOAF_UTF8_AVX2 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
#include "host/utf8_kernels.inl"
}
#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
#undef MLOAF_UTF8_SSE41
#undef MLOAF_UTF8_AVX2

bool CpuHasSse41()
{
    // CPUID leaf 1, ECX: bit 9 SSSE3, bit 19 SSE4.1.
#if defined(_MSC_VER)
    int r[4] = {};
    __cpuid(r, 1);
    unsigned c = static_cast<unsigned>(r[2]);
#else
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
#endif
    return (c & (1u << 9)) && (c & (1u << 19));
}

bool CpuHasAvx2()
{
    // CPUID leaf 1, ECX: bit 27 OSXSAVE, bit 28 AVX; the system saves the
    // vector registers (XCR0 bits 1 and 2); leaf 7, EBX: bit 5 AVX2.
#if defined(_MSC_VER)
    int r[4] = {};
    __cpuid(r, 1);
    unsigned c = static_cast<unsigned>(r[2]);
    if (!(c & (1u << 27)) || !(c & (1u << 28)) || (_xgetbv(0) & 6) != 6)
        return false;
    __cpuidex(r, 7, 0);
    unsigned b = static_cast<unsigned>(r[1]);
#else
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1u << 27)) || !(c & (1u << 28)))
        return false;
    unsigned xcr0 = 0, xcr0_high = 0;
    asm volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    if ((xcr0 & 6) != 6 || !__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
#endif
    return (b & (1u << 5)) != 0;
}
#endif

Utf8Isa BestIsa()
{
#if MLOAF_UTF8_X86
    static const Utf8Isa best = !CpuHasSse41() ? Utf8Isa::Sse2 : CpuHasAvx2() ? Utf8Isa::Avx2 : Utf8Isa::Sse41;
    return best;
#else
    return Utf8Isa::Scalar;
#endif
}

template <bool UntilNul>
auto ConvertFor(Utf8Isa isa)
{
#if MLOAF_UTF8_X86
    if (isa == Utf8Isa::Avx2)
        return &avx2::Convert<UntilNul>;
    if (isa == Utf8Isa::Sse41)
        return &sse41::Convert<UntilNul>;
    if (isa == Utf8Isa::Sse2)
        return &sse2::Convert<UntilNul>;
#else
    (void)isa;
#endif
    return &ConvertScalar<UntilNul>;
}

} // namespace

Utf8Converter::Utf8Converter(Utf8Isa isa)
    : m_isa(isa == Utf8Isa::Best || !supported(isa) ? BestIsa() : isa), m_whole(ConvertFor<false>(m_isa)),
      m_until_nul(ConvertFor<true>(m_isa))
{
}

bool Utf8Converter::supported(Utf8Isa isa)
{
    return isa == Utf8Isa::Best || isa <= BestIsa();
}

std::string Utf8Converter::to_bytes(const RC::CharType* text, std::size_t length) const
{
    return m_whole(text, length);
}

std::string Utf8Converter::to_bytes_until_nul(const RC::CharType* text, std::size_t readable) const
{
    return m_until_nul(text, readable);
}

const Utf8Converter& SharedUtf8Converter()
{
    static const Utf8Converter converter;
    return converter;
}

} // namespace MLoaf

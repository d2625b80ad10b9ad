// The AVX-512 kernel (F, BW, VL and VBMI2, with BMI1, BMI2 and POPCNT): 32
// units a step, with masked loads and stores at the ends, so that a text of
// any length takes the same code and no branch depends on its units.
//
// The measuring pass counts the bytes from three compares a step (from
// U+0080, from U+0800, the surrogates), checks the surrogates only in steps
// that have any (a low one exactly where a high one is before it) and finds
// the first U+0000. The writing pass takes one loop for the whole text, by
// what was measured: ASCII packs the units; text up to U+07FF makes each unit
// its two-byte form and compresses away the second byte of the ASCII ones,
// and so does text of those with surrogate pairs (two bytes for each unit of
// a pair); any other text makes each unit its bytes in 32 bits (three-byte form; two
// bytes for each half of a pair, the low half taking two bits from the unit
// before it) and compresses away the bytes it does not take (vpcompressb).
// Texts of 33 to 64 units are measured and written in one go, from two
// vectors, into a buffer (ConvertMedium).
#include <cstring>

#include "host/utf8/avx512_target.inl"

#if MLOAF_UTF8_X86
namespace MLoaf::utf8::avx512 {
namespace {

using Z = __m512i;

// A constant kept in a register across a loop: opaque, so that the compiler
// does not make it again at every use.
inline Z Kept(Z z)
{
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+v"(z));
#endif
    return z;
}

// The first n (at most 32) units' lanes.
inline __mmask32 First32(std::size_t n)
{
    return static_cast<__mmask32>(_bzhi_u32(0xFFFFFFFFu, static_cast<unsigned>(n)));
}

inline __mmask16 First16(std::size_t n)
{
    return static_cast<__mmask16>(_bzhi_u32(0xFFFFu, static_cast<unsigned>(n)));
}

inline __mmask64 FirstBytes(std::size_t n)
{
    return _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(n));
}

inline Z Units(const RC::CharType* p)
{
    return _mm512_loadu_si512(p);
}

inline Z UnitsMasked(const RC::CharType* p, __mmask32 m)
{
    return _mm512_maskz_loadu_epi16(m, p);
}

// What the measuring pass found: the units before the end, the result's
// size, and how many units are from U+0080, how many take three bytes and
// how many are surrogates (all kinds are taken as there when the scan for
// U+0000 went on one unit at a time: `counted` false).
struct Measured {
    std::size_t units;
    std::size_t bytes;
    std::size_t from80, three, surrogates;
    bool counted;
};

// Checks the surrogates of `valid` lanes against the unit before them
// (`carry`: a high surrogate); returns whether the last valid one is high.
inline unsigned CheckPairs(Z u, __mmask32 valid, unsigned carry)
{
    Z s = _mm512_sub_epi16(u, _mm512_set1_epi16(static_cast<short>(0xD800)));
    unsigned surrogate = _mm512_mask_cmplt_epu16_mask(valid, s, _mm512_set1_epi16(0x800));
    unsigned high = _mm512_mask_cmplt_epu16_mask(valid, s, _mm512_set1_epi16(0x400));
    unsigned low = surrogate & ~high;
    if (low != (((high << 1) | carry) & valid))
        BadConversion();
    // The last valid lane is high.
    return (high & ~(valid >> 1) & valid) != 0 ? 1u : 0u;
}

// Whether the 256 units at p are all ASCII (and none U+0000 when UntilNul).
template <bool UntilNul>
inline bool Ascii256(const RC::CharType* p)
{
    if constexpr (UntilNul) {
        // Packed with unsigned saturation, ASCII gives bytes 1..0x7F, U+0000
        // and units from U+8000 give 0, the others 0xFF: signed, at most 0.
        Z least = _mm512_packus_epi16(Units(p), Units(p + 32));
        for (int k = 64; k < 256; k += 64)
            least = _mm512_min_epi8(least, _mm512_packus_epi16(Units(p + k), Units(p + k + 32)));
        return _mm512_cmpgt_epi8_mask(least, _mm512_setzero_si512()) == ~std::uint64_t{0};
    } else {
        Z any = _mm512_or_si512(Units(p), Units(p + 32));
        for (int k = 64; k < 256; k += 64)
            any = _mm512_ternarylogic_epi32(any, Units(p + k), Units(p + k + 32), 0xFE); // a | b | c
        return _mm512_test_epi16_mask(any, _mm512_set1_epi16(static_cast<short>(0xFF80))) == 0;
    }
}

// Few: the counts summed a step at a time (for short texts: no sums of
// the lanes at the end).
template <bool UntilNul, bool Few>
Measured MeasureText(const RC::CharType* text, std::size_t limit)
{
    // Broadcast from memory, through a pointer the compiler cannot see
    // through (from an immediate each takes two instructions).
    static constexpr std::uint16_t kConsts[4] = {0x80, 0x800, 0xD800, 1};
    const std::uint16_t* c = kConsts;
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+r"(c));
#endif
    const Z x80 = Kept(_mm512_set1_epi16(static_cast<short>(c[0]))),
            x800 = Kept(_mm512_set1_epi16(static_cast<short>(c[1])));
    const Z d800 = Kept(_mm512_set1_epi16(static_cast<short>(c[2]))),
            one = Kept(_mm512_set1_epi16(static_cast<short>(c[3])));
    // Per lane, the units from U+0080, from U+0800 and surrogates; summed
    // before a lane could reach 2^16.
    Z from80s = _mm512_setzero_si512(), threes = from80s, surrogates = from80s;
    Measured m{0, 0, 0, 0, 0, true};
    std::size_t i = 0;
    unsigned carry = 0;
    auto step = [&](Z u, __mmask32 valid) {
        __mmask32 from80 = _mm512_mask_cmpge_epu16_mask(valid, u, x80);
        __mmask32 from800 = _mm512_mask_cmpge_epu16_mask(valid, u, x800);
        __mmask32 surrogate = _mm512_mask_cmplt_epu16_mask(valid, _mm512_sub_epi16(u, d800), x800);
        if ((surrogate | carry) != 0) {
            carry = CheckPairs(u, valid, carry);
            if constexpr (Few)
                m.surrogates += _mm_popcnt_u32(surrogate);
            else
                surrogates = _mm512_mask_add_epi16(surrogates, surrogate, surrogates, one);
        }
        if constexpr (Few) {
            m.from80 += _mm_popcnt_u32(from80);
            m.three += _mm_popcnt_u32(from800);
        } else {
            from80s = _mm512_mask_add_epi16(from80s, from80, from80s, one);
            threes = _mm512_mask_add_epi16(threes, from800, threes, one);
        }
    };
    auto sum = [&](Z& counts) {
        auto n = static_cast<std::size_t>(_mm512_reduce_add_epi32(_mm512_madd_epi16(counts, one)));
        counts = _mm512_setzero_si512();
        return n;
    };
    // ASCII at the start 256 units at a time (not looked for in a text
    // that starts otherwise).
    if (limit > 0 && At(text, 0) < 0x80)
        while (limit - i >= 256 && Ascii256<UntilNul>(text + i))
            i += 256;
    bool ended = false;
    while (!ended) {
        // Up to 2^14 steps between sums.
        std::size_t stop = limit - i > (std::size_t{32} << 14) ? i + (std::size_t{32} << 14) : limit;
        for (; stop - i >= 32; i += 32) {
            Z u = Units(text + i);
            if constexpr (UntilNul) {
                if (__mmask32 nul = _mm512_testn_epi16_mask(u, u); nul != 0) {
                    std::size_t n = _tzcnt_u32(nul);
                    if (n > 0)
                        step(u, First32(n));
                    i += n;
                    ended = true;
                    break;
                }
            }
            step(u, 0xFFFFFFFFu);
        }
        if (!ended && stop == limit) {
            // The last unit or two one at a time (a masked load that reaches
            // into the next cache line costs more than the rest of a short
            // text): U+0000 that ends the text, or counted as the vectors do.
            for (; limit - i <= 2 && i < limit; ++i) {
                Unit c = At(text, i);
                if (UntilNul && c == 0) {
                    ended = true;
                    break;
                }
                bool surrogate = (c & 0xF800) == 0xD800, high = (c & 0xFC00) == 0xD800;
                if (carry != (surrogate && !high ? 1u : 0u))
                    BadConversion();
                carry = high ? 1 : 0;
                m.from80 += c >= 0x80 ? 1 : 0;
                m.three += c >= 0x800 ? 1 : 0;
                m.surrogates += surrogate ? 1 : 0;
            }
            if (!ended && i < limit) {
                __mmask32 valid = First32(limit - i);
                Z u = UnitsMasked(text + i, valid);
                std::size_t n = limit - i;
                if constexpr (UntilNul) {
                    if (__mmask32 nul = _mm512_mask_testn_epi16_mask(valid, u, u); nul != 0) {
                        n = _tzcnt_u32(nul);
                        valid = First32(n);
                        ended = true;
                    }
                }
                if (n > 0)
                    step(u, valid);
                i += n;
            }
            ended = true;
        }
        if constexpr (!Few) {
            m.from80 += sum(from80s);
            m.three += sum(threes);
            m.surrogates += sum(surrogates);
        }
    }
    // The units from U+0800 were counted with the surrogates among them.
    m.three -= m.surrogates;
    m.bytes = i + m.from80 + m.three;
    if constexpr (UntilNul) {
        // No U+0000 among the readable units: on one unit at a time, taken
        // as of every kind.
        if (i == limit) {
            Scan s{m.bytes, carry != 0};
            while (MeasureUnit<true>(At(text, i), s))
                ++i;
            if (i > limit) {
                m.counted = false;
                m.bytes = s.bytes;
                carry = s.pending ? 1 : 0;
            }
        }
    }
    if (carry)
        BadConversion();
    m.units = i;
    return m;
}

#include "host/utf8/avx512_runs.inl"

#include "host/utf8/avx512_forms.inl"

// The writing loops of mixed text take the result's pointer by value: one
// reached through a reference is reloaded and stored again at every step (a
// char store may alias it), a dependency through memory.

// Text up to U+07FF.
void WriteTwo(const RC::CharType* text, std::size_t n, char* o)
{
    const TwoConsts k = MakeTwoConsts();
    std::size_t i = 0, count = 0;
    for (; n - i >= 64; i += 32) {
        _mm512_storeu_si512(o, TwoForms(Units(text + i), 0xFFFFFFFFu, count, k));
        o += count;
    }
    for (; i < n; i += 32) {
        __mmask32 valid = n - i >= 32 ? 0xFFFFFFFFu : First32(n - i);
        Z bytes = TwoForms(n - i >= 32 ? Units(text + i) : UnitsMasked(text + i, valid), valid, count, k);
        _mm512_mask_storeu_epi8(o, FirstBytes(count), bytes);
        o += count;
    }
}

// Text of U+0000..U+07FF and surrogate pairs (no unit of three bytes).
void WriteTwoPairs(const RC::CharType* text, std::size_t n, char* o)
{
    const TwoConsts k = MakeTwoConsts();
    const PairConsts p = MakePairConsts();
    std::size_t i = 0, count = 0;
    Z last = _mm512_setzero_si512();
    for (; n - i >= 64; i += 32) {
        Z u = Units(text + i);
        _mm512_storeu_si512(o, PairForms(u, _mm512_permutex2var_epi16(last, p.before, u), 0xFFFFFFFFu, count, k, p));
        o += count;
        last = u;
    }
    for (; i < n; i += 32) {
        __mmask32 valid = n - i >= 32 ? 0xFFFFFFFFu : First32(n - i);
        Z u = n - i >= 32 ? Units(text + i) : UnitsMasked(text + i, valid);
        Z bytes = PairForms(u, _mm512_permutex2var_epi16(last, p.before, u), valid, count, k, p);
        _mm512_mask_storeu_epi8(o, FirstBytes(count), bytes);
        o += count;
        last = u;
    }
}

template <bool NulFree>
void WriteAny(const RC::CharType* text, std::size_t n, char* o, Unit before = 0)
{
    std::size_t i = 0, count = 0;
    const AnyConsts k = MakeAnyConsts();
    Z last = _mm512_set1_epi32(before);
    for (; n - i >= 64; i += 16) {
        Z u = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i)));
        _mm512_storeu_si512(o, AnyForms<NulFree>(u, _mm512_alignr_epi32(u, last, 15), 0xFFFF, count, k));
        o += count;
        last = u;
    }
    for (; i < n; i += 16) {
        __mmask16 valid = n - i >= 16 ? static_cast<__mmask16>(0xFFFF) : First16(n - i);
        Z u = _mm512_cvtepu16_epi32(n - i >= 16 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i))
                                                : _mm256_maskz_loadu_epi16(valid, text + i));
        Z bytes = AnyForms<NulFree>(u, _mm512_alignr_epi32(u, last, 15), valid, count, k);
        _mm512_mask_storeu_epi8(o, FirstBytes(count), bytes);
        o += count;
        last = u;
    }
}

// Copies n bytes (at most 256) from a buffer of 256 to `to`, with stores
// that stay inside [to, to + n): 64 bytes each, the last overlapping.
inline void CopyOut(char* to, const char* from, std::size_t n)
{
    if (n < 64) {
        _mm512_mask_storeu_epi8(to, FirstBytes(n), _mm512_load_si512(from));
        return;
    }
    for (std::size_t k = 0; k + 64 < n; k += 64)
        _mm512_storeu_si512(to + k, _mm512_load_si512(from + k));
    _mm512_storeu_si512(to + n - 64, _mm512_loadu_si512(from + n - 64));
}

// Of the `valid` lanes of two vectors of units, those at least `x` (Below:
// under it), a bit each.
template <bool Below = false>
inline std::uint64_t Lanes(Z a, Z b, std::uint64_t valid, Z x)
{
    auto one = [x](__mmask32 m, Z u) {
        return Below ? _mm512_mask_cmplt_epu16_mask(m, u, x) : _mm512_mask_cmpge_epu16_mask(m, u, x);
    };
    return std::uint64_t{one(static_cast<__mmask32>(valid), a)} |
           std::uint64_t{one(static_cast<__mmask32>(valid >> 32), b)} << 32;
}

// The quarters of two vectors of units, in 32-bit lanes.
struct Quarters {
    Z q[4];
};

inline Quarters QuartersOf(Z a, Z b)
{
    return {{_mm512_cvtepu16_epi32(_mm512_castsi512_si256(a)), _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(a, 1)),
             _mm512_cvtepu16_epi32(_mm512_castsi512_si256(b)), _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(b, 1))}};
}

// Texts of 33 to 64 units, or, UntilNul, with U+0000 among the first 65:
// two vectors, measured and written into a buffer in one go (no second
// pass over the text), then copied into the result, made once its size is
// known.
template <bool UntilNul>
[[gnu::noinline]] std::string ConvertMedium(const RC::CharType* text, std::size_t limit)
{
    const std::size_t rest = limit - 32 >= 32 ? 32 : limit - 32;
    const Z a = Units(text), b = rest == 32 ? Units(text + 32) : UnitsMasked(text + 32, First32(rest));
    std::size_t n = 32 + rest;
    std::uint64_t valid = FirstBytes(n);
    if constexpr (UntilNul) {
        const std::uint64_t nul =
            (std::uint64_t{_mm512_testn_epi16_mask(a, a)} | std::uint64_t{_mm512_testn_epi16_mask(b, b)} << 32) & valid;
        if (nul != 0) {
            n = _tzcnt_u64(nul);
            valid = FirstBytes(n);
        } else if (n == limit || At(text, n) != 0) {
            // U+0000 further on, or not among the readable units.
            return ConvertLong<UntilNul>(text, limit);
        }
    }
    const TwoConsts k = MakeTwoConsts();
    const Z d800 = Splat16(0xD800), x800 = Splat16(0x800);
    const Z sa = _mm512_sub_epi16(a, d800), sb = _mm512_sub_epi16(b, d800);
    const std::uint64_t from80 = Lanes(a, b, valid, k.x80), from800 = Lanes(a, b, valid, x800);
    const std::uint64_t surrogate = Lanes<true>(sa, sb, valid, x800);
    if (surrogate != 0) {
        // A low surrogate exactly after each high one, none last.
        const std::uint64_t high = Lanes<true>(sa, sb, valid, Splat16(0x400));
        if ((surrogate & ~high) != (high << 1 & valid) || (high & ~(valid >> 1) & valid) != 0)
            BadConversion();
    }
    const std::size_t bytes = n + _mm_popcnt_u64(from80) + _mm_popcnt_u64(from800 & ~surrogate);
    // Each store writes 64 bytes from where the bytes so far end.
    alignas(64) char buffer[256];
    char* o = buffer;
    std::size_t count = 0;
    const auto va = static_cast<__mmask32>(valid), vb = static_cast<__mmask32>(valid >> 32);
    if (from80 == 0) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(buffer), _mm512_cvtepi16_epi8(a));
        _mm256_store_si256(reinterpret_cast<__m256i*>(buffer + 32), _mm512_cvtepi16_epi8(b));
    } else if (from800 == 0) {
        _mm512_store_si512(o, TwoForms(a, va, count, k));
        o += count;
        _mm512_storeu_si512(o, TwoForms(b, vb, count, k));
    } else if (surrogate == valid) {
        // Pairs only (from the first unit, checked above).
        _mm512_store_si512(buffer, PairBytes(a));
        _mm512_store_si512(buffer + 64, PairBytes(b));
    } else if ((from800 & ~surrogate) == 0) {
        const PairConsts p = MakePairConsts();
        const Z first = _mm512_permutex2var_epi16(_mm512_setzero_si512(), p.before, a);
        _mm512_store_si512(o, PairForms(a, first, va, count, k, p));
        o += count;
        _mm512_storeu_si512(o, PairForms(b, _mm512_permutex2var_epi16(a, p.before, b), vb, count, k, p));
    } else if (from800 == valid && surrogate == 0) {
        const Z pack = _mm512_load_si512(kPack);
        const Quarters u = QuartersOf(a, b);
        for (std::size_t q = 0; q < 4; ++q)
            _mm512_storeu_si512(buffer + 48 * q, _mm512_permutexvar_epi8(pack, ThreeWords(u.q[q])));
    } else {
        // Each unit's unit before it: the lanes moved up one, across the quarters.
        const AnyConsts c = MakeAnyConsts();
        const Quarters u = QuartersOf(a, b);
        Z before = _mm512_setzero_si512();
        for (std::size_t q = 0; q < 4; ++q) {
            const auto lanes = static_cast<__mmask16>(valid >> 16 * q);
            _mm512_storeu_si512(o, AnyForms<false>(u.q[q], _mm512_alignr_epi32(u.q[q], before, 15), lanes, count, c));
            o += count;
            before = u.q[q];
        }
    }
    return MakeString(bytes, [&buffer, bytes](char* out) { CopyOut(out, buffer, bytes); });
}

// Measured in one pass of 32 units a step, then written by one loop, by
// the kinds of unit the text has.
template <bool UntilNul>
std::string ConvertMeasured(const RC::CharType* text, std::size_t limit)
{
    const Measured m = limit < 512 ? MeasureText<UntilNul, true>(text, limit)
                                   : MeasureText<UntilNul, false>(text, limit);
    // The writing, through one pointer (as in avx512_short.cpp).
    const auto put = [&](char* out) {
        const char* end = out + m.bytes;
        // Units measured one at a time are of any kind.
        const bool any = !m.counted;
        if (!any && m.from80 == 0)
            WriteAscii(text, m.units, out);
        else if (!any && m.three == 0 && m.surrogates == 0)
            m.from80 == m.units ? WriteTwoOnly(text, m.units, out) : WriteTwo(text, m.units, out);
        else if (!any && m.three == m.units)
            WriteThreeOnly(text, m.units, out, end);
        else if (!any && m.surrogates == m.units)
            WritePairsOnly(text, m.units, out);
        else if (!any && m.three == 0)
            WriteTwoPairs(text, m.units, out);
        else
            WriteAny<UntilNul>(text, m.units, out);
    };
    return MakeString(m.bytes, [&put](char* out) { put(out); });
}

} // namespace

template <bool UntilNul>
std::string Convert(const RC::CharType* text, std::size_t limit)
{
    // Texts under two blocks whose first units (up to 64, 16 at a time) are
    // ASCII, or under 16 the first unit, take the SSE4.1 kernel's short path
    // (it packs an ASCII start 16 units at a time, each check a predicted
    // branch); other texts of at most 32 units take 256-bit vectors
    // (avx512_short.cpp).
    if (limit < 128) {
        bool ascii = limit > 0 && At(text, 0) < 0x80;
        if (ascii && limit >= 16) {
            __m256i any = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
            for (std::size_t k = 16; k + 16 <= limit && k < 64; k += 16)
                any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + k)));
            ascii = _mm256_testz_si256(any, _mm256_set1_epi16(static_cast<short>(0xFF80))) != 0;
        }
        if (ascii)
            return sse41::ConvertShort<UntilNul>(text, limit);
        if (limit <= 32)
            return ConvertShort<UntilNul>(text, limit);
        if (limit <= (UntilNul ? 65 : 64))
            return ConvertMedium<UntilNul>(text, limit);
    }
    return ConvertLong<UntilNul>(text, limit);
}

template <bool UntilNul>
[[gnu::noinline]] std::string ConvertLong(const RC::CharType* text, std::size_t limit)
{
    return ConvertMeasured<UntilNul>(text, limit);
}

template std::string Convert<false>(const RC::CharType* text, std::size_t limit);
template std::string Convert<true>(const RC::CharType* text, std::size_t limit);
template std::string ConvertLong<false>(const RC::CharType* text, std::size_t limit);
template std::string ConvertLong<true>(const RC::CharType* text, std::size_t limit);

} // namespace MLoaf::utf8::avx512
#endif
#include "host/utf8/target_end.inl"

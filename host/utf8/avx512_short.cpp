// The AVX-512 kernel's texts of at most 32 units, with 256-bit vectors only
// (AVX-512 VL): two loads of 16 units, their bytes made and compressed as in
// avx512.cpp, 16 units (or 8 in 32-bit lanes) a vector.
#include <cstdint>
#include <cstring>

#include "host/utf8/avx512_target.inl"

#if MLOAF_UTF8_X86
namespace MLoaf::utf8::avx512 {
namespace {

using Y = __m256i;

inline unsigned First(std::size_t n)
{
    return _bzhi_u32(0xFFFFFFFFu, static_cast<unsigned>(n));
}

inline Y Set16(int v)
{
    return _mm256_set1_epi16(static_cast<short>(v));
}

inline Y Set32(unsigned v)
{
    return _mm256_set1_epi32(static_cast<int>(v));
}

// 16 units of U+0000..U+07FF (`valid` of them): their bytes compressed
// into `o`, which moves past them (32 bytes written).
inline void PutTwo(Y u, __mmask16 valid, char*& o)
{
    __mmask16 from80 = _mm256_mask_cmpge_epu16_mask(valid, u, Set16(0x80));
    // The lead 0xC0 | u >> 6, then 0x80 | (u & 0x3F).
    Y two = _mm256_ternarylogic_epi32(_mm256_srli_epi16(u, 6), _mm256_slli_epi16(u, 8), Set16(0x3F00), 0xF8);
    Y forms = _mm256_mask_mov_epi16(u, from80, _mm256_or_si256(two, Set16(0x80C0)));
    // Both bytes of each unit but the second of the ASCII ones.
    auto keep = static_cast<__mmask32>(_pdep_u32(from80, 0xAAAAAAAAu) | _pdep_u32(valid, 0x55555555u));
    _mm256_storeu_si256(reinterpret_cast<Y*>(o), _mm256_maskz_compress_epi8(keep, forms));
    o += _mm_popcnt_u32(keep);
}

// 16 units of U+0000..U+07FF and surrogate pairs (`valid` of them), `before`
// each one's unit before it: each unit's one or two bytes (two for each unit
// of a pair, as in avx512.cpp) compressed into `o`, which moves past them
// (32 bytes written).
inline void PutTwoPairs(Y u, Y before, __mmask16 valid, char*& o)
{
    __mmask16 from80 = _mm256_mask_cmpge_epu16_mask(valid, u, Set16(0x80));
    Y s = _mm256_sub_epi16(u, Set16(0xD800));
    __mmask16 surrogate = _mm256_cmplt_epu16_mask(s, Set16(0x800)), high = _mm256_cmplt_epu16_mask(s, Set16(0x400));
    Y two = _mm256_ternarylogic_epi32(_mm256_srli_epi16(u, 6), _mm256_slli_epi16(u, 8), Set16(0x3F00), 0xF8);
    Y forms = _mm256_mask_mov_epi16(u, from80, _mm256_or_si256(two, Set16(0x80C0)));
    Y v = _mm256_add_epi16(_mm256_and_si256(u, Set16(0x3FF)), Set16(0x40));
    Y upper = _mm256_ternarylogic_epi32(_mm256_srli_epi16(v, 8), _mm256_slli_epi16(v, 6), Set16(0x3F00), 0xF8);
    forms = _mm256_mask_mov_epi16(forms, high, _mm256_or_si256(upper, Set16(0x80F0)));
    Y lower = _mm256_ternarylogic_epi32(_mm256_and_si256(_mm256_slli_epi16(before, 4), Set16(0x30)),
                                        _mm256_srli_epi16(u, 6), Set16(0x0F), 0xF8);
    lower = _mm256_ternarylogic_epi32(lower, _mm256_slli_epi16(u, 8), Set16(0x3F00), 0xF8);
    forms =
        _mm256_mask_mov_epi16(forms, static_cast<__mmask16>(surrogate & ~high), _mm256_or_si256(lower, Set16(0x8080)));
    auto keep = static_cast<__mmask32>(_pdep_u32(from80, 0xAAAAAAAAu) | _pdep_u32(valid, 0x55555555u));
    _mm256_storeu_si256(reinterpret_cast<Y*>(o), _mm256_maskz_compress_epi8(keep, forms));
    o += _mm_popcnt_u32(keep);
}

// PutAny's constants, broadcast from memory once for the text (from an
// immediate each takes two instructions, at every use).
struct AnyConsts {
    Y x80, x800, d800, x400, x3f00, x3f0000, x8080e0, xff, x4000, x3000, xffffff00, x3ff, x40, x700, x80f000, xff0000;
};

inline AnyConsts MakeAnyConsts()
{
    const std::uint32_t* v = kAnyFormConstants;
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+r"(v));
#endif
    auto at = [v](int k) { return _mm256_set1_epi32(static_cast<int>(v[k])); };
    return {at(0), at(1), at(2),  at(3),  at(4),  at(5),  at(6),  at(7),
            at(8), at(9), at(10), at(11), at(12), at(13), at(14), at(15)};
}

// 8 units in 32-bit lanes (`valid` of them), `before` each one's unit
// before it: their bytes compressed into `o`, which moves past them (32
// bytes written).
inline void PutAny(Y u, Y before, __mmask8 valid, char*& o, const AnyConsts& k)
{
    __mmask8 ascii = _mm256_mask_cmplt_epu32_mask(valid, u, k.x80);
    __mmask8 below800 = _mm256_cmplt_epu32_mask(u, k.x800);
    Y s = _mm256_sub_epi32(u, k.d800);
    __mmask8 surrogate = _mm256_cmplt_epu32_mask(s, k.x800);
    __mmask8 high = _mm256_cmplt_epu32_mask(s, k.x400);
    // The three-byte form, then the others from it, as in avx512.cpp.
    Y forms = _mm256_ternarylogic_epi32(_mm256_srli_epi32(u, 12), _mm256_slli_epi32(u, 2), k.x3f00, 0xF8);
    forms = _mm256_ternarylogic_epi32(forms, _mm256_slli_epi32(u, 16), k.x3f0000, 0xF8);
    forms = _mm256_or_si256(forms, k.x8080e0);
    forms = _mm256_mask_ternarylogic_epi32(forms, below800, k.xff, k.x4000, 0xBA);
    Y fix = _mm256_andnot_si256(_mm256_slli_epi32(before, 12), k.x3000);
    forms = _mm256_mask_ternarylogic_epi32(forms, static_cast<__mmask8>(surrogate & ~high), fix, k.xffffff00, 0x28);
    Y v = _mm256_add_epi32(_mm256_and_si256(u, k.x3ff), k.x40);
    Y pair = _mm256_ternarylogic_epi32(_mm256_and_si256(v, k.x700), _mm256_slli_epi32(v, 14), k.x3f0000, 0xF8);
    forms = _mm256_mask_or_epi32(forms, high, pair, k.x80f000);
    Y taken = _mm256_maskz_mov_epi32(valid, _mm256_mask_mov_epi32(forms, ascii, k.xff0000));
    forms = _mm256_mask_slli_epi32(forms, ascii, u, 16);
    __mmask32 bytes = _mm256_test_epi8_mask(taken, taken);
    _mm256_storeu_si256(reinterpret_cast<Y*>(o), _mm256_maskz_compress_epi8(bytes, forms));
    o += _mm_popcnt_u32(bytes);
}

// The first n units of 16 at p. Masked loads only where the units end
// inside the 16: one that reaches into the next cache line costs more than
// it reads.
inline Y Load(const RC::CharType* p, std::size_t n)
{
    if (n >= 16)
        return _mm256_loadu_si256(reinterpret_cast<const Y*>(p));
    if (n == 1)
        return _mm256_zextsi128_si256(_mm_cvtsi32_si128(At(p, 0)));
    return n > 0 ? _mm256_maskz_loadu_epi16(static_cast<__mmask16>(First(n)), p) : _mm256_setzero_si256();
}

// 8 surrogate pairs (32 bits each, high unit first): their four bytes each,
// as in avx512.cpp.
inline Y PairBytes(Y w)
{
    w = _mm256_add_epi16(w, Set32(0x40));
    Y b13 = _mm256_and_si256(_mm256_mullo_epi16(w, Set32(0x01000040)), Set16(0x3F00));
    Y b02 = _mm256_and_si256(_mm256_mulhi_epu16(w, Set32(0x04000100)), Set32(0x000F0007));
    Y b2 = _mm256_and_si256(_mm256_slli_epi32(w, 20), Set32(0x00300000));
    return _mm256_ternarylogic_epi32(_mm256_or_si256(b13, b02), b2, Set32(0x808080F0u), 0xFE);
}

// Copies n <= 96 bytes from a buffer of 128 to `to`, with overlapping
// stores that stay inside [to, to + n) (GCC makes std::string's copy of an
// unknown length a rep movs, slow to start).
inline void CopyOut(char* to, const char* from, std::size_t n)
{
    if (n >= 32) {
        for (std::size_t k = 0; k + 32 < n; k += 32)
            _mm256_storeu_si256(reinterpret_cast<Y*>(to + k), _mm256_loadu_si256(reinterpret_cast<const Y*>(from + k)));
        _mm256_storeu_si256(reinterpret_cast<Y*>(to + n - 32),
                            _mm256_loadu_si256(reinterpret_cast<const Y*>(from + n - 32)));
    } else if (n >= 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), b);
    } else if (n >= 8) {
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a = 0, b = 0;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else {
        for (std::size_t k = 0; k < n; ++k)
            to[k] = from[k];
    }
}

// 16 units: their masks from U+0080, from U+0800, of surrogates and of high ones.
struct Masks {
    unsigned from80, from800, surrogate, high;
};

inline Masks MasksOf(Y u, __mmask16 valid)
{
    Y s = _mm256_sub_epi16(u, Set16(0xD800));
    return {_mm256_mask_cmpge_epu16_mask(valid, u, Set16(0x80)), _mm256_mask_cmpge_epu16_mask(valid, u, Set16(0x800)),
            _mm256_mask_cmplt_epu16_mask(valid, s, Set16(0x800)), _mm256_mask_cmplt_epu16_mask(valid, s, Set16(0x400))};
}

} // namespace

template <bool UntilNul>
[[gnu::noinline]] std::string ConvertShort(const RC::CharType* text, std::size_t limit)
{
    unsigned valid = First(limit);
    Y a = Load(text, limit);
    Y b = Load(text + 16, limit > 16 ? limit - 16 : 0);
    std::size_t n = limit;
    if constexpr (UntilNul) {
        unsigned nul = _mm256_mask_testn_epi16_mask(static_cast<__mmask16>(valid), a, a) |
                       static_cast<unsigned>(_mm256_mask_testn_epi16_mask(static_cast<__mmask16>(valid >> 16), b, b))
                           << 16;
        // A scan for U+0000 goes on past the readable units.
        if (nul == 0) [[unlikely]]
            return ConvertLong<UntilNul>(text, limit);
        n = _tzcnt_u32(nul);
        valid = First(n);
    }
    auto lo = static_cast<__mmask16>(valid), hi = static_cast<__mmask16>(valid >> 16);
    Masks ma = MasksOf(a, lo), mb = n > 16 ? MasksOf(b, hi) : Masks{0, 0, 0, 0};
    unsigned from80 = ma.from80 | mb.from80 << 16, from800 = ma.from800 | mb.from800 << 16;
    unsigned surrogate = ma.surrogate | mb.surrogate << 16, high = ma.high | mb.high << 16;
    if (surrogate != 0) {
        // A low surrogate exactly after each high one, none last.
        if ((surrogate & ~high) != (high << 1 & valid) || (high & ~(valid >> 1) & valid) != 0)
            BadConversion();
    }
    std::size_t bytes = n + _mm_popcnt_u32(from80) + _mm_popcnt_u32(from800 & ~surrogate);
    // Written into a buffer first, then copied into the result: the vectors
    // need not live across the result's allocation.
    alignas(32) char buffer[3 * 32 + 32];
    char* o = buffer;
    if (from80 == 0) {
        _mm_store_si128(reinterpret_cast<__m128i*>(buffer), _mm256_cvtepi16_epi8(a));
        _mm_store_si128(reinterpret_cast<__m128i*>(buffer + 16), _mm256_cvtepi16_epi8(b));
    } else if (from800 == 0) {
        PutTwo(a, lo, o);
        if (n > 16)
            PutTwo(b, hi, o);
    } else if (surrogate == valid) {
        // Pairs only (from the first unit, checked above): 32 bytes each 16.
        _mm256_store_si256(reinterpret_cast<Y*>(buffer), PairBytes(a));
        _mm256_store_si256(reinterpret_cast<Y*>(buffer + 32), PairBytes(b));
    } else if ((from800 & ~surrogate) == 0) {
        // No unit of three bytes: each unit's unit before it, the lanes moved up one.
        alignas(32) static constexpr std::uint16_t kBefore[16] = {15, 16, 17, 18, 19, 20, 21, 22,
                                                                  23, 24, 25, 26, 27, 28, 29, 30};
        const Y before = _mm256_load_si256(reinterpret_cast<const Y*>(kBefore));
        PutTwoPairs(a, _mm256_permutex2var_epi16(_mm256_setzero_si256(), before, a), lo, o);
        if (n > 16)
            PutTwoPairs(b, _mm256_permutex2var_epi16(a, before, b), hi, o);
    } else {
        // Each unit's unit before it: the lanes moved up one, across the quarters.
        Y q0 = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(a));
        Y q1 = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(a, 1));
        Y q2 = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(b));
        Y q3 = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(b, 1));
        const AnyConsts k = MakeAnyConsts();
        PutAny(q0, _mm256_alignr_epi32(q0, _mm256_setzero_si256(), 7), static_cast<__mmask8>(lo), o, k);
        PutAny(q1, _mm256_alignr_epi32(q1, q0, 7), static_cast<__mmask8>(lo >> 8), o, k);
        if (n > 16) {
            PutAny(q2, _mm256_alignr_epi32(q2, q1, 7), static_cast<__mmask8>(hi), o, k);
            PutAny(q3, _mm256_alignr_epi32(q3, q2, 7), static_cast<__mmask8>(hi >> 8), o, k);
        }
    }
    return MakeString(bytes, [&buffer, bytes](char* out) { CopyOut(out, buffer, bytes); });
}

template std::string ConvertShort<false>(const RC::CharType* text, std::size_t limit);
template std::string ConvertShort<true>(const RC::CharType* text, std::size_t limit);

} // namespace MLoaf::utf8::avx512
#endif
#include "host/utf8/target_end.inl"

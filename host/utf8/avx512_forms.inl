// The AVX-512 kernel's bytes of one vector of units of mixed widths, made
// whole and then compressed (vpcompressb) to the bytes each unit takes: up
// to U+07FF, with surrogate pairs, and of any width. Included by avx512.cpp
// inside its namespace, after avx512_runs.inl (TwoConsts, TwoWords).

// 32 units of U+0000..U+07FF: their bytes, and how many.
inline Z TwoForms(Z u, __mmask32 valid, std::size_t& count, const TwoConsts& k)
{
    __mmask32 from80 = _mm512_mask_cmpge_epu16_mask(valid, u, k.x80);
    Z forms = _mm512_mask_mov_epi16(u, from80, TwoWords(u, k));
    // Both bytes of each unit but the second of the ASCII ones.
    std::uint64_t keep = _pdep_u64(from80, 0xAAAAAAAAAAAAAAAAull) | _pdep_u64(valid, 0x5555555555555555ull);
    count = static_cast<std::size_t>(_mm_popcnt_u64(keep));
    return _mm512_maskz_compress_epi8(keep, forms);
}

inline Z Splat16(int v)
{
    return Kept(_mm512_set1_epi16(static_cast<short>(v)));
}

// The constants of PairForms besides TwoConsts, kept in registers.
struct PairConsts {
    Z d800, x800, x400, x3ff, x40, x80f0, x30, x0f, x8080, before;
};

inline PairConsts MakePairConsts()
{
    // Each lane's unit before it: the last lane of the vector before, then
    // the lanes of this one moved up one.
    alignas(64) static constexpr std::uint16_t kBefore[32] = {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
                                                              42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
                                                              53, 54, 55, 56, 57, 58, 59, 60, 61, 62};
    return {Splat16(0xD800), Splat16(0x800), Splat16(0x400), Splat16(0x3FF),  Splat16(0x40),
            Splat16(0x80F0), Splat16(0x30),  Splat16(0x0F),  Splat16(0x8080), _mm512_load_si512(kBefore)};
}

// 32 units of U+0000..U+07FF and surrogate pairs, `before` each one's unit
// before it: each unit takes one byte or two (a pair's high unit the first
// two of its four, the low unit the last two), compressed as TwoForms does.
inline Z PairForms(Z u, Z before, __mmask32 valid, std::size_t& count, const TwoConsts& k, const PairConsts& p)
{
    __mmask32 from80 = _mm512_mask_cmpge_epu16_mask(valid, u, k.x80);
    Z s = _mm512_sub_epi16(u, p.d800);
    __mmask32 surrogate = _mm512_cmplt_epu16_mask(s, p.x800), high = _mm512_cmplt_epu16_mask(s, p.x400);
    Z forms = _mm512_mask_mov_epi16(u, from80, TwoWords(u, k));
    // A high unit, v = (u & 0x3FF) + 0x40: 0xF0 | v >> 8, 0x80 | (v >> 2 & 0x3F).
    Z v = _mm512_add_epi16(_mm512_and_si512(u, p.x3ff), p.x40);
    Z upper = _mm512_ternarylogic_epi32(_mm512_srli_epi16(v, 8), _mm512_slli_epi16(v, 6), k.x3f00, 0xF8);
    forms = _mm512_mask_mov_epi16(forms, high, _mm512_or_si512(upper, p.x80f0));
    // A low unit: 0x80 | (before & 3) << 4 | (u >> 6 & 0xF), 0x80 | (u & 0x3F).
    Z lower = _mm512_ternarylogic_epi32(_mm512_and_si512(_mm512_slli_epi16(before, 4), p.x30), _mm512_srli_epi16(u, 6),
                                        p.x0f, 0xF8);
    lower = _mm512_ternarylogic_epi32(lower, _mm512_slli_epi16(u, 8), k.x3f00, 0xF8);
    forms = _mm512_mask_mov_epi16(forms, static_cast<__mmask32>(surrogate & ~high), _mm512_or_si512(lower, p.x8080));
    std::uint64_t keep = _pdep_u64(from80, 0xAAAAAAAAAAAAAAAAull) | _pdep_u64(valid, 0x5555555555555555ull);
    count = static_cast<std::size_t>(_mm_popcnt_u64(keep));
    return _mm512_maskz_compress_epi8(keep, forms);
}

// The constants of AnyForms, kept in registers across its loop.
struct AnyConsts {
    Z x80, x800, d800, x400, x3f00, x3f0000, x8080e0, xff, x4000, x3000, xffffff00, x3ff, x40, x700, x80f000, xff0000;
};

// Each broadcast from memory (one instruction; from an immediate it takes
// two), through a pointer the compiler cannot see through.
inline AnyConsts MakeAnyConsts()
{
    const std::uint32_t* v = kAnyFormConstants;
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+r"(v));
#endif
    auto at = [v](int k) { return _mm512_set1_epi32(static_cast<int>(v[k])); };
    return {at(0), at(1), at(2),  at(3),  at(4),  at(5),  at(6),  at(7),
            at(8), at(9), at(10), at(11), at(12), at(13), at(14), at(15)};
}

// 16 units in 32-bit lanes, `before` each one's unit before it: their
// bytes, and how many.
// NulFree: no unit is U+0000 (the lanes past `valid` hold 0).
template <bool NulFree>
MLOAF_ALWAYS_INLINE Z AnyForms(Z u, Z before, __mmask16 valid, std::size_t& count, const AnyConsts& k)
{
    __mmask16 ascii = NulFree ? _mm512_cmplt_epu32_mask(u, k.x80) : _mm512_mask_cmplt_epu32_mask(valid, u, k.x80);
    __mmask16 below800 = _mm512_cmplt_epu32_mask(u, k.x800);
    Z s = _mm512_sub_epi32(u, k.d800);
    __mmask16 surrogate = _mm512_cmplt_epu32_mask(s, k.x800);
    __mmask16 high = _mm512_cmplt_epu32_mask(s, k.x400);
    // The three-byte form: 0xE0 | u >> 12, 0x80 | (u >> 6 & 0x3F), 0x80 | (u & 0x3F).
    Z forms = _mm512_ternarylogic_epi32(_mm512_srli_epi32(u, 12), _mm512_slli_epi32(u, 2), k.x3f00, 0xF8);
    forms = _mm512_ternarylogic_epi32(forms, _mm512_slli_epi32(u, 16), k.x3f0000, 0xF8);
    forms = _mm512_or_si512(forms, k.x8080e0);
    // Two bytes, from the second: the first byte cleared, the lead 0xC0 | u >> 6.
    forms = _mm512_mask_ternarylogic_epi32(forms, below800, k.xff, k.x4000, 0xBA); // (a & ~b) | c
    // A low surrogate, from the second byte: 0x80 | (before & 3) << 4 |
    // (u >> 6 & 0xF), from the two bits of the high one before it.
    Z fix = _mm512_andnot_si512(_mm512_slli_epi32(before, 12), k.x3000);
    forms = _mm512_mask_ternarylogic_epi32(forms, static_cast<__mmask16>(surrogate & ~high), fix, k.xffffff00,
                                           0x28); // (a ^ b) & c
    // A high surrogate, v = (u & 0x3FF) + 0x40, from the second byte:
    // 0xF0 | v >> 8, 0x80 | (v >> 2 & 0x3F).
    Z v = _mm512_add_epi32(_mm512_and_si512(u, k.x3ff), k.x40);
    Z pair = _mm512_ternarylogic_epi32(_mm512_and_si512(v, k.x700), _mm512_slli_epi32(v, 14), k.x3f0000, 0xF8);
    forms = _mm512_mask_or_epi32(forms, high, pair, k.x80f000);
    // Every byte a unit takes is now its only nonzero ones, but an ASCII
    // unit's (its third byte, which U+0000 leaves zero); lanes past `valid`
    // take none.
    __mmask64 bytes = 0;
    if constexpr (NulFree) {
        // Past `valid`, U+0000 as ASCII: no byte.
        forms = _mm512_mask_slli_epi32(forms, ascii, u, 16);
        bytes = _mm512_test_epi8_mask(forms, forms);
    } else {
        Z taken = _mm512_maskz_mov_epi32(valid, _mm512_mask_mov_epi32(forms, ascii, k.xff0000));
        forms = _mm512_mask_slli_epi32(forms, ascii, u, 16);
        bytes = _mm512_test_epi8_mask(taken, taken);
    }
    count = static_cast<std::size_t>(_mm_popcnt_u64(bytes));
    return _mm512_maskz_compress_epi8(bytes, forms);
}

// The AVX-512 kernel's loops for text of one kind (ASCII, two-byte,
// three-byte, surrogate pairs), which store every unit's bytes whole;
// included by avx512.cpp inside its namespace (which uses TwoConsts and
// TwoWords for its text up to U+07FF too). Uses its Z, Units, UnitsMasked,
// First16, First32, FirstBytes and Kept.

// ASCII text[0, n).
void WriteAscii(const RC::CharType* text, std::size_t n, char* o)
{
    std::size_t i = 0;
    for (; n - i >= 64; i += 64) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + i), _mm512_cvtepi16_epi8(Units(text + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + i + 32), _mm512_cvtepi16_epi8(Units(text + i + 32)));
    }
    for (; i < n; i += 32) {
        __mmask32 valid = First32(n - i);
        _mm256_mask_storeu_epi8(o + i, valid, _mm512_cvtepi16_epi8(UnitsMasked(text + i, valid)));
    }
}

// 32 units' two-byte forms: the lead 0xC0 | u >> 6, then 0x80 | (u & 0x3F).
struct TwoConsts {
    Z x80, x3f00, x80c0;
};

inline TwoConsts MakeTwoConsts()
{
    static constexpr std::uint16_t kConsts[3] = {0x80, 0x3F00, 0x80C0};
    const std::uint16_t* c = kConsts;
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+r"(c));
#endif
    return {Kept(_mm512_set1_epi16(static_cast<short>(c[0]))), Kept(_mm512_set1_epi16(static_cast<short>(c[1]))),
            Kept(_mm512_set1_epi16(static_cast<short>(c[2])))};
}

inline Z TwoWords(Z u, const TwoConsts& k)
{
    Z two = _mm512_ternarylogic_epi32(_mm512_srli_epi16(u, 6), _mm512_slli_epi16(u, 8), k.x3f00, 0xF8); // a | (b & c)
    return _mm512_or_si512(two, k.x80c0);
}

// 16 units' three-byte forms in 32 bits: 0xE0 | u >> 12, 0x80 | (u >> 6 &
// 0x3F), 0x80 | (u & 0x3F).
inline Z ThreeWords(Z u)
{
    Z forms =
        _mm512_ternarylogic_epi32(_mm512_srli_epi32(u, 12), _mm512_slli_epi32(u, 2), _mm512_set1_epi32(0x3F00), 0xF8);
    forms = _mm512_ternarylogic_epi32(forms, _mm512_slli_epi32(u, 16), _mm512_set1_epi32(0x3F0000), 0xF8);
    return _mm512_or_si512(forms, _mm512_set1_epi32(0x8080E0));
}

// Text of U+0080..U+07FF only.
void WriteTwoOnly(const RC::CharType* text, std::size_t n, char* o)
{
    const TwoConsts k = MakeTwoConsts();
    std::size_t i = 0;
    for (; n - i >= 32; i += 32)
        _mm512_storeu_si512(o + 2 * i, TwoWords(Units(text + i), k));
    if (i < n) {
        __mmask32 valid = First32(n - i);
        _mm512_mask_storeu_epi16(o + 2 * i, valid, TwoWords(UnitsMasked(text + i, valid), k));
    }
}

// The first three bytes of each 32 bits.
alignas(64) inline constexpr std::uint8_t kPack[64] = {0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13, 14, 16, 17, 18, 20,
                                                       21, 22, 24, 25, 26, 28, 29, 30, 32, 33, 34, 36, 37, 38, 40, 41,
                                                       42, 44, 45, 46, 48, 49, 50, 52, 53, 54, 56, 57, 58, 60, 61, 62,
                                                       0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};

// Text of U+0800..U+FFFF without surrogates only.
void WriteThreeOnly(const RC::CharType* text, std::size_t n, char* o, const char* end)
{
    const Z pack = _mm512_load_si512(kPack);
    std::size_t i = 0;
    for (; n - i >= 16 && end - o >= 64; i += 16, o += 48) {
        Z u = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i)));
        _mm512_storeu_si512(o, _mm512_permutexvar_epi8(pack, ThreeWords(u)));
    }
    for (; i < n; i += 16) {
        std::size_t k = n - i >= 16 ? 16 : n - i;
        Z u = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(First16(k), text + i));
        _mm512_mask_storeu_epi8(o, FirstBytes(3 * k), _mm512_permutexvar_epi8(pack, ThreeWords(u)));
        o += 3 * k;
    }
}

// 16 surrogate pairs (32 bits each, high unit first): their four bytes each.
MLOAF_ALWAYS_INLINE Z PairBytes(Z w)
{
    // v = (high & 0x3FF) + 0x40 makes the code point v << 10 | (low & 0x3FF).
    w = _mm512_add_epi16(w, _mm512_set1_epi32(0x40));
    // v bits 2..7 into byte 1; low bits 0..5 into byte 3.
    Z b13 = _mm512_and_si512(_mm512_mullo_epi16(w, _mm512_set1_epi32(0x01000040)), _mm512_set1_epi16(0x3F00));
    // v bits 8..10 into byte 0; low bits 6..9 into byte 2.
    Z b02 = _mm512_and_si512(_mm512_mulhi_epu16(w, _mm512_set1_epi32(0x04000100)), _mm512_set1_epi32(0x000F0007));
    // v bits 0..1 into byte 2, bits 4..5.
    Z b2 = _mm512_and_si512(_mm512_slli_epi32(w, 20), _mm512_set1_epi32(0x00300000));
    return _mm512_ternarylogic_epi32(_mm512_or_si512(b13, b02), b2, _mm512_set1_epi32(static_cast<int>(0x808080F0u)),
                                     0xFE); // a | b | c
}

// Text of surrogate pairs only, the first unit a high one.
void WritePairsOnly(const RC::CharType* text, std::size_t n, char* o)
{
    std::size_t i = 0;
    for (; n - i >= 32; i += 32)
        _mm512_storeu_si512(o + 2 * i, PairBytes(Units(text + i)));
    if (i < n) {
        __mmask32 valid = First32(n - i);
        _mm512_mask_storeu_epi16(o + 2 * i, valid, PairBytes(UnitsMasked(text + i, valid)));
    }
}

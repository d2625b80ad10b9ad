// The writing pass for runs of one kind: ASCII, two-byte, three-byte and
// surrogate pairs, a vector of units at a time.

// ASCII p[0, n), n a multiple of 8.
template <bool Aligned>
inline V LoadAs(const RC::CharType* p)
{
    return Aligned ? Load(p) : LoadU(p);
}

template <bool Aligned>
inline void EncodeAscii(const RC::CharType* p, std::size_t n, char* o)
{
    const RC::CharType* const end = p + n;
    for (; end - p >= 512; p += 512, o += 512) {
        MLOAF_UNROLL(32)
        for (std::size_t k = 0; k < 512; k += 16)
            _mm_storeu_si128(reinterpret_cast<V*>(o + k),
                             _mm_packus_epi16(LoadAs<Aligned>(p + k), LoadAs<Aligned>(p + k + 8)));
    }
    for (; end - p >= 16; p += 16, o += 16)
        _mm_storeu_si128(reinterpret_cast<V*>(o), _mm_packus_epi16(LoadAs<Aligned>(p), LoadAs<Aligned>(p + 8)));
    if (p < end) {
        V u = LoadAs<Aligned>(p);
        _mm_storel_epi64(reinterpret_cast<V*>(o), _mm_packus_epi16(u, u));
    }
}

// 8 units of U+0080..U+07FF: 16 bytes.
inline V Two(V u)
{
    V lead = _mm_srli_epi16(u, 6);
    V trail = _mm_and_si128(_mm_slli_epi16(u, 8), Set(0x3F00));
    return _mm_or_si128(_mm_or_si128(lead, trail), Set(0x80C0));
}

inline void EncodeTwo(const RC::CharType* p, std::size_t n, char* o)
{
    MLOAF_UNROLL(8)
    for (std::size_t i = 0; i < n; i += 8)
        _mm_storeu_si128(reinterpret_cast<V*>(o + 2 * i), Two(Load(p + i)));
}

// 8 units of U+0800..U+FFFF without surrogates: 24 bytes at o. Writes up to
// 4 bytes past them unless `exact`.
inline void Three(V u, char* o, bool exact)
{
    // Per unit: lead and first continuation byte; second continuation byte.
    V lead = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 12), _mm_and_si128(_mm_slli_epi16(u, 2), Set(0x3F00))),
                          Set(0x80E0));
    V last = _mm_or_si128(_mm_and_si128(u, Set(0x3F)), Set(0x80));
    // Per unit 32 bits: its three bytes and a zero byte.
    V first = _mm_unpacklo_epi16(lead, last), second = _mm_unpackhi_epi16(lead, last);
#if MLOAF_UTF8_SSE41
    const V pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    first = _mm_shuffle_epi8(first, pack);
    second = _mm_shuffle_epi8(second, pack);
    _mm_storeu_si128(reinterpret_cast<V*>(o), first);
    if (!exact) {
        _mm_storeu_si128(reinterpret_cast<V*>(o + 12), second);
    } else {
        _mm_storel_epi64(reinterpret_cast<V*>(o + 12), second);
        std::uint32_t tail = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(second, 8)));
        std::memcpy(o + 20, &tail, 4);
    }
#else
    // Per 64 bits: two units' six bytes, then two zero bytes.
    const V low3 = _mm_set1_epi64x(0x0000000000FFFFFF), next3 = _mm_set1_epi64x(0x0000FFFFFF000000);
    first = _mm_or_si128(_mm_and_si128(first, low3), _mm_and_si128(_mm_srli_epi64(first, 8), next3));
    second = _mm_or_si128(_mm_and_si128(second, low3), _mm_and_si128(_mm_srli_epi64(second, 8), next3));
    _mm_storel_epi64(reinterpret_cast<V*>(o), first);
    _mm_storel_epi64(reinterpret_cast<V*>(o + 6), _mm_unpackhi_epi64(first, first));
    _mm_storel_epi64(reinterpret_cast<V*>(o + 12), second);
    V rest = _mm_unpackhi_epi64(second, second);
    if (!exact) {
        _mm_storel_epi64(reinterpret_cast<V*>(o + 18), rest);
    } else {
        std::uint32_t a = static_cast<std::uint32_t>(_mm_cvtsi128_si32(rest));
        std::uint16_t b = static_cast<std::uint16_t>(_mm_extract_epi16(rest, 2));
        std::memcpy(o + 18, &a, 4);
        std::memcpy(o + 22, &b, 2);
    }
#endif
}

// Aligned p[0, n), n a multiple of 8; `end` is the end of the whole result.
inline void EncodeThree(const RC::CharType* p, std::size_t n, char* o, const char* end)
{
    // Only the last 8 units can reach past the result.
    std::size_t loose = o + 3 * n + 4 <= end ? n : n - 8;
    std::size_t i = 0;
    MLOAF_UNROLL(4)
    for (; i < loose; i += 8)
        Three(Load(p + i), o + 3 * i, false);
    if (i < n)
        Three(Load(p + i), o + 3 * i, true);
}

// 4 surrogate pairs: 16 bytes.
inline V Pairs(V w)
{
    // Per pair (32 bits, high unit first): v = (high & 0x3FF) + 0x40 makes
    // the code point v << 10 | (low & 0x3FF), and bits above v's eleven stay clear.
    w = _mm_add_epi16(w, _mm_set1_epi32(0x40));
    // v bits 2..7 into byte 1; low bits 0..5 into byte 3.
    V b13 = _mm_and_si128(_mm_mullo_epi16(w, _mm_set1_epi32(0x01000040)), Set(0x3F00));
    // v bits 8..10 into byte 0; low bits 6..9 into byte 2.
    V b02 = _mm_and_si128(_mm_mulhi_epu16(w, _mm_set1_epi32(0x04000100)), _mm_set1_epi32(0x000F0007));
    // v bits 0..1 into byte 2, bits 4..5.
    V b2 = _mm_and_si128(_mm_slli_epi32(w, 20), _mm_set1_epi32(0x00300000));
    return _mm_or_si128(_mm_or_si128(b13, b02), _mm_or_si128(b2, _mm_set1_epi32(static_cast<int>(0x808080F0u))));
}

// text[i, end) of surrogate pairs; the last pair may end past `end`.
inline std::size_t EncodePairs(const RC::CharType* text, std::size_t i, std::size_t end, char*& o)
{
    MLOAF_UNROLL(2)
    for (; i + 8 <= end; i += 8, o += 16)
        _mm_storeu_si128(reinterpret_cast<V*>(o), Pairs(LoadU(text + i)));
    while (i < end)
        i = EncodeOne(text, i, o);
    return i;
}

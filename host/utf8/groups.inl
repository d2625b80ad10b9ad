// Runs of mixed widths with SSSE3 and SSE4.1 (also the AVX2 kernel's
// groups of 8 units and its ends of runs). Included after runs.inl.
//
// Mixed text, a vector of units at a time whatever their widths. Per unit the
// bytes of its three-byte form are made, the first changed into a two-byte
// lead and the last into the unit for ASCII, and a shuffle from the tables
// keeps each unit's last one, two or three bytes. The stores write whole
// vectors: up to 28 bytes (64 with AVX2) from the output may change.

// The constants of the group conversions, read from memory through a
// pointer the compiler cannot see through: as operands of the vector
// instructions, where it would otherwise make each again from an immediate
// at every use (with AVX2) or hold them all in registers.
struct Consts {
    V ff80, f800, ff00, d800, fc00, x3f00, x80e0, x4000, x3f, x80, x3ff, x40, x30, x0f, xf0, x80c0, x80f0, x8080;
};

template <typename T>
inline const T& Opaque(const void* table)
{
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+r"(table));
#endif
    return *static_cast<const T*>(table);
}

inline const Consts& MakeConsts()
{
    static_assert(sizeof(Consts) == sizeof(NarrowTable));
    return Opaque<Consts>(&kNarrowTable);
}

inline V Two(V u, const Consts& k)
{
    return _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 6), _mm_and_si128(_mm_slli_epi16(u, 8), k.x3f00)), k.x80c0);
}

// Per unit: bit 0 below U+0080, bit 1 below U+0800 (two bits per unit).
inline unsigned Widths(V below80, V below800, const Consts& k)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(below800, _mm_or_si128(below80, k.ff00))));
}

inline V Shuffle(V bytes, const std::uint8_t* pattern)
{
    return _mm_shuffle_epi8(bytes, _mm_load_si128(reinterpret_cast<const V*>(pattern)));
}

// Advances past a group of `Full` units, or of one fewer (`cut`: a high
// surrogate last, left with its pair to the next group, whose one byte made
// here is dropped). By a branch, rare and predicted, rather than a select:
// the next group's load then need not wait for this group's units.
template <std::size_t Full>
MLOAF_ALWAYS_INLINE void Advance(bool cut, std::size_t& i, char*& o)
{
    if (cut) [[unlikely]] {
#if defined(__GNUC__) || defined(__clang__)
        asm(""); // keeps the branch
#endif
        o -= 1;
        i += Full - 1;
    } else {
        i += Full;
    }
}

// Of 8 units at text[i] (i + 8 within the run, i at the start of a code
// point): converts all, or the first 7 when the last is a high surrogate;
// advances i and o past them.
// Widest is the most bytes a unit of the group may take: 2 (no unit from
// U+0800), 3 (no surrogate) or 4 (anything).
template <int Widest = 4>
MLOAF_ALWAYS_INLINE void EncodeGroup(const RC::CharType* text, std::size_t& i, char*& o, const Consts& k)
{
    V u = LoadU(text + i);
    V below80 = _mm_cmpeq_epi16(_mm_and_si128(u, k.ff80), _mm_setzero_si128());
    if constexpr (Widest == 2) {
        unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(below80, below80)) & 0xFF);
        if (ascii == 0xFF) {
            _mm_storel_epi64(reinterpret_cast<V*>(o), _mm_packus_epi16(u, u));
            o += 8;
        } else {
            _mm_storeu_si128(reinterpret_cast<V*>(o),
                             Shuffle(_mm_blendv_epi8(Two(u, k), u, below80), kTwoTable.shuffle[ascii]));
            o += kTwoTable.length[ascii];
        }
        i += 8;
        return;
    }
    V top5 = _mm_and_si128(u, k.f800);
    V below800 = _mm_cmpeq_epi16(top5, _mm_setzero_si128());
    unsigned widths = Widths(below80, below800, k);
    unsigned surrogates = Widest < 4 ? 0 : static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(top5, k.d800)));
    if (widths == 0xFFFF) {
        _mm_storel_epi64(reinterpret_cast<V*>(o), _mm_packus_epi16(u, u));
        o += 8;
        i += 8;
        return;
    }
    if ((widths & 0xAAAA) == 0xAAAA && !surrogates) {
        unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(below80, below80)) & 0xFF);
        _mm_storeu_si128(reinterpret_cast<V*>(o),
                         Shuffle(_mm_blendv_epi8(Two(u, k), u, below80), kTwoTable.shuffle[ascii]));
        o += kTwoTable.length[ascii];
        i += 8;
        return;
    }
    V lead = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 12), _mm_and_si128(_mm_slli_epi16(u, 2), k.x3f00)),
                          _mm_or_si128(k.x80e0, _mm_and_si128(below800, k.x4000)));
    V last = _mm_blendv_epi8(_mm_or_si128(_mm_and_si128(u, k.x3f), k.x80), u, below80);
    unsigned n = 8;
    if (surrogates) {
        V high = _mm_cmpeq_epi16(_mm_and_si128(u, k.fc00), k.d800);
        if (surrogates == 0xFFFF && _mm_movemask_epi8(high) == 0x3333) {
            _mm_storeu_si128(reinterpret_cast<V*>(o), Pairs(u));
            o += 16;
            i += 8;
            return;
        }
        V surrogate = _mm_cmpeq_epi16(top5, k.d800);
        // Each surrogate makes two bytes of its pair's four: with v = (high &
        // 0x3FF) + 0x40 (the code point's bits from 10 on), the high one
        // 0xF0 | v >> 8 and 0x80 | (v >> 2 & 0x3F), the low one 0x80 | (v &
        // 3) << 4 | (low >> 6 & 0xF) and its usual last byte.
        V v = _mm_add_epi16(_mm_and_si128(u, k.x3ff), k.x40);
        V before = _mm_slli_si128(v, 2);
        V low_first = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_slli_epi16(before, 4), k.x30), _mm_and_si128(_mm_srli_epi16(u, 6), k.x0f)),
            k.x80);
        V first = _mm_blendv_epi8(low_first, _mm_or_si128(_mm_srli_epi16(v, 8), k.xf0), high);
        lead = _mm_blendv_epi8(lead, _mm_slli_epi16(first, 8), surrogate);
        last = _mm_blendv_epi8(last, _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 2), k.x3f), k.x80), high);
        widths |= surrogates & 0xAAAA;
        // A high surrogate last is left with its pair to the next group;
        // here it counts as one byte.
        if (_mm_movemask_epi8(high) & 0x8000) {
            widths |= 0xC000;
            n = 7;
        }
    }
    unsigned a = widths & 0xFF, b = widths >> 8;
    _mm_storeu_si128(reinterpret_cast<V*>(o), Shuffle(_mm_unpacklo_epi16(lead, last), kThreeTable.shuffle[a]));
    o += kThreeTable.length[a];
    _mm_storeu_si128(reinterpret_cast<V*>(o), Shuffle(_mm_unpackhi_epi16(lead, last), kThreeTable.shuffle[b]));
    o += kThreeTable.length[b];
    Advance<8>(n == 7, i, o);
}

// Copies n <= 32 bytes.
inline void CopyShort(char* to, const char* from, std::size_t n)
{
    if (n >= 16) {
        V a = _mm_loadu_si128(reinterpret_cast<const V*>(from));
        V b = _mm_loadu_si128(reinterpret_cast<const V*>(from + n - 16));
        _mm_storeu_si128(reinterpret_cast<V*>(to), a);
        _mm_storeu_si128(reinterpret_cast<V*>(to + n - 16), b);
    } else if (n >= 8) {
        std::uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else {
        for (std::size_t k = 0; k < n; ++k)
            to[k] = from[k];
    }
}

// Copies n <= 16 units (n >= 1), with overlapping vectors.
inline void CopyUnits(RC::CharType* to, const RC::CharType* from, std::size_t n)
{
    if (n >= 8) {
        V a = LoadU(from), b = LoadU(from + n - 8);
        _mm_storeu_si128(reinterpret_cast<V*>(to), a);
        _mm_storeu_si128(reinterpret_cast<V*>(to + n - 8), b);
    } else if (n >= 4) {
        std::uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 4, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 4, &b, 8);
    } else {
        for (std::size_t k = 0; k < n; ++k)
            to[k] = from[k];
    }
}

// Copies n bytes, n at most a few hundred.
inline void CopyBytes(char* to, const char* from, std::size_t n)
{
    if (n < 32) {
        CopyShort(to, from, n);
        return;
    }
    std::size_t k = 0;
    for (; k + 32 <= n; k += 32) {
        V a = _mm_loadu_si128(reinterpret_cast<const V*>(from + k));
        V b = _mm_loadu_si128(reinterpret_cast<const V*>(from + k + 16));
        _mm_storeu_si128(reinterpret_cast<V*>(to + k), a);
        _mm_storeu_si128(reinterpret_cast<V*>(to + k + 16), b);
    }
    if (k < n)
        CopyShort(to + n - 32, from + n - 32, 32);
}

// One group at text[i] near the end of the result or of the run (at least 4
// units left, with the low half of a pair that the run ends inside): written
// into a buffer, then as many bytes as it makes copied out. Fewer than 8
// units are copied into a buffer first.
template <int Widest>
inline void EncodeGroupAtEnd(const RC::CharType* text, std::size_t& i, std::size_t end, char*& o, const char* out_end,
                             const Consts& c)
{
    std::size_t n = end - i;
    const RC::CharType* group = text + i;
    RC::CharType units[8];
    if (n < 8) {
        if ((At(text, end - 1) & 0xFC00) == 0xD800)
            ++n;
        for (std::size_t k = 0; k < 8; ++k)
            units[k] = k < n ? group[k] : RC::CharType{};
        group = units;
    } else {
        // In place where the group's stores stay inside the result.
        if (out_end - o >= (Widest == 2 ? 16 : 28)) {
            EncodeGroup<Widest>(text, i, o, c);
            return;
        }
        // 8 units of one width, written in place.
        n = 8;
        V u = LoadU(group);
        V top5 = _mm_and_si128(u, Set(0xF800));
        int below80 = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(u, Set(0xFF80)), _mm_setzero_si128()));
        int below800 = _mm_movemask_epi8(_mm_cmpeq_epi16(top5, _mm_setzero_si128()));
        if (below80 == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<V*>(o), _mm_packus_epi16(u, u));
            o += 8;
            i += 8;
            return;
        }
        if (below800 == 0xFFFF && below80 == 0) {
            _mm_storeu_si128(reinterpret_cast<V*>(o), Two(u));
            o += 16;
            i += 8;
            return;
        }
        if (below800 == 0 && _mm_movemask_epi8(_mm_cmpeq_epi16(top5, Set(0xD800))) == 0) {
            Three(u, o, o + 28 > out_end);
            o += 24;
            i += 8;
            return;
        }
    }
    alignas(16) char bytes[48];
    std::size_t done = 0;
    char* b = bytes;
    EncodeGroup<Widest>(group, done, b, c);
    // Zeros past n, one byte each.
    std::size_t size = static_cast<std::size_t>(b - bytes);
    if (done > n) {
        size -= done - n;
        done = n;
    }
    CopyShort(o, bytes, size);
    o += size;
    i += done;
}

template <int Widest>
[[gnu::noinline]] std::size_t EncodeMixedEnd(const RC::CharType* text, std::size_t i, std::size_t end, char*& o,
                                             const char* out_end)
{
    const Consts& c = MakeConsts();
    char* p = o;
    while (i + 4 <= end)
        EncodeGroupAtEnd<Widest>(text, i, end, p, out_end, c);
    o = p;
    return i;
}

#if MLOAF_UTF8_AVX2
// The 16-unit groups of a run (avx2.cpp).
template <int Widest>
std::size_t EncodeMixedWide(const RC::CharType* text, std::size_t i, std::size_t end, char*& o, const char* out_end,
                            std::size_t text_end);
#endif

// text[i, end) of anything (Widest as for EncodeGroup); `out_end` is the end
// of the whole result, `text_end` of the units it is made of.
template <int Widest = 4>
inline std::size_t EncodeMixed(const RC::CharType* text, std::size_t i, std::size_t end, char*& o, const char* out_end,
                               std::size_t text_end)
{
#if MLOAF_UTF8_AVX2
    if (i + 16 <= end && out_end - o >= 32)
        i = EncodeMixedWide<Widest>(text, i, end, o, out_end, text_end);
#else
    (void)text_end;
#endif
    // As in EncodeMixedWide, for 8 units.
    constexpr std::ptrdiff_t most = Widest == 2 ? 16 : 24, reach = Widest == 2 ? 16 : 28;
    if (i + 8 <= end && out_end - o >= reach) {
        const Consts& c = MakeConsts();
        while (i + 8 <= end && out_end - o >= reach) {
            std::size_t groups = std::min((end - i) / 8, static_cast<std::size_t>((out_end - o - reach) / most + 1));
            for (; groups > 0; --groups)
                EncodeGroup<Widest>(text, i, o, c);
        }
    }
    if (i + 4 <= end)
        i = EncodeMixedEnd<Widest>(text, i, end, o, out_end);
    while (i < end)
        i = EncodeOne(text, i, o);
    return i;
}

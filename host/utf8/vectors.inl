// Vector primitives of the measuring pass, included by each kernel's
// translation unit inside its namespace and target: MLOAF_UTF8_SSE41 0 for
// SSE2, 1 for SSSE3 and SSE4.1; MLOAF_UTF8_AVX2 1 adds AVX2 to SSE4.1.
//
// Text is read in vectors of 8 code units (16 with AVX2). After the few units
// that bring the text to a 16-byte boundary, the measuring pass looks at
// blocks of 64 units (1,024 while the text starts with ASCII): the smallest
// and largest unit of a block give its kind, one width (ASCII, two-byte,
// three-byte, pairs) or mixed (Latin, BMP, anything), and a block of the kind
// of the one before extends its run, checked 128 units at a time (and for the
// mixed kinds counted in the same pass). The writing pass converts each run
// with its kind's code, without testing the units again; with SSSE3 a mixed
// run converts 8 units (16 with AVX2) at once, whatever their widths, through
// the shuffle tables. Texts under two blocks skip the blocks.

using V = __m128i;

inline V Load(const RC::CharType* p)
{
    return _mm_load_si128(reinterpret_cast<const V*>(p));
}

inline V LoadU(const RC::CharType* p)
{
    return _mm_loadu_si128(reinterpret_cast<const V*>(p));
}

inline V Set(Unit v)
{
    return _mm_set1_epi16(static_cast<short>(v));
}

#if MLOAF_UTF8_AVX2
using W = __m256i;

// The blocks are aligned to 16 bytes only.
inline W LoadU2(const RC::CharType* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const W*>(p));
}

inline W Set2(Unit v)
{
    return _mm256_set1_epi16(static_cast<short>(v));
}

inline V Low(W w)
{
    return _mm256_castsi256_si128(w);
}

inline V High(W w)
{
    return _mm256_extracti128_si256(w, 1);
}
#endif

// Blocks of 64 units get a kind; runs of one kind are checked 128 units at a
// time; ASCII at the start of a text 1024 at a time.
constexpr std::size_t kBlock = Plan::kBlock;
constexpr std::size_t kAsciiChunk = 1024;

inline std::size_t Width(Kind kind)
{
    return kind == Kind::Ascii ? 1 : kind == Kind::Three ? 3 : 2;
}

// 16 aligned units packed to bytes: each unit read as signed and saturated
// to 0..255, so units from U+8000 on give 0.
inline V Pack(const RC::CharType* p)
{
    return _mm_packus_epi16(Load(p), Load(p + 8));
}

// Makes the compiler compute both at this point: left to itself, it would
// compute the largest only where needed, keeping every vector in a register
// for that instead of folding the loads into the operations.
template <typename T>
inline void Together(T& a, T& b)
{
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+x"(a), "+x"(b));
#else
    (void)a;
    (void)b;
#endif
}

// The vector offsets 8 * k below stay under 8 * Vectors, a small constant:
// the int products never overflow before they are widened.
// NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result)

// True when every unit of the aligned p[0, 8 * Vectors) is in [1, 0x7F]
// (UntilNul) or [0, 0x7F].
template <bool UntilNul, int Vectors>
inline bool AllAscii(const RC::CharType* p)
{
    static_assert(Vectors % 2 == 0);
#if MLOAF_UTF8_AVX2
    // 32 units a step, as below.
    if constexpr (Vectors % 4 == 0) {
        if constexpr (UntilNul) {
            W least = _mm256_packus_epi16(LoadU2(p), LoadU2(p + 16));
            MLOAF_UNROLL(32)
            for (int k = 4; k < Vectors; k += 4)
                least = _mm256_min_epi8(least, _mm256_packus_epi16(LoadU2(p + 8 * k), LoadU2(p + 8 * k + 16)));
            return _mm256_movemask_epi8(_mm256_cmpgt_epi8(least, _mm256_setzero_si256())) == -1;
        } else {
            W any = _mm256_or_si256(LoadU2(p), LoadU2(p + 16));
            MLOAF_UNROLL(32)
            for (int k = 4; k < Vectors; k += 4)
                any = _mm256_or_si256(any, _mm256_or_si256(LoadU2(p + 8 * k), LoadU2(p + 8 * k + 16)));
            return _mm256_testz_si256(any, Set2(0xFF80)) != 0;
        }
    }
#endif
    if constexpr (UntilNul) {
        // Packing saturates units from U+0080 to bytes from 0x80, and units
        // from U+8000 to 0, like U+0000: ASCII packs to bytes 1..0x7F.
#if MLOAF_UTF8_SSE41
        // Signed, every other byte is at most 0.
        V least = Pack(p);
        MLOAF_UNROLL(64)
        for (int k = 2; k < Vectors; k += 2)
            least = _mm_min_epi8(least, Pack(p + 8 * k));
        return _mm_movemask_epi8(_mm_cmpgt_epi8(least, _mm_setzero_si128())) == 0xFFFF;
#else
        // With the top bit flipped, every other byte is below 0x81.
        const V flip = _mm_set1_epi8(static_cast<char>(0x80));
        V least = _mm_xor_si128(Pack(p), flip);
        MLOAF_UNROLL(64)
        for (int k = 2; k < Vectors; k += 2)
            least = _mm_min_epu8(least, _mm_xor_si128(Pack(p + 8 * k), flip));
        const V floor = _mm_set1_epi8(static_cast<char>(0x81));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(least, floor), least)) == 0xFFFF;
#endif
    } else {
        V any = Load(p);
        MLOAF_UNROLL(128)
        for (int k = 1; k < Vectors; ++k)
            any = _mm_or_si128(any, Load(p + 8 * k));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, Set(0xFF80)), _mm_setzero_si128())) == 0xFFFF;
    }
}

// True when 8 units are in [lo, 0x7F].
inline bool AsciiVector(V u, V lo)
{
    return _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi16(u, lo), _mm_cmpgt_epi16(u, Set(0x7F)))) == 0;
}

// The smallest and largest unit of an aligned p[0, 8 * Vectors).
struct Range {
    unsigned lo, hi;
};

template <int Vectors>
inline Range RangeOf(const RC::CharType* p)
{
#if MLOAF_UTF8_AVX2
    static_assert(Vectors % 2 == 0);
    W wmn = LoadU2(p), wmx = wmn;
    MLOAF_UNROLL(8)
    for (int k = 2; k < Vectors; k += 2) {
        W w = LoadU2(p + 8 * k);
        wmn = _mm256_min_epu16(wmn, w);
        wmx = _mm256_max_epu16(wmx, w);
    }
    Together(wmn, wmx);
    V mn = _mm_min_epu16(Low(wmn), High(wmn)), mx = _mm_max_epu16(Low(wmx), High(wmx));
    unsigned lo = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_minpos_epu16(mn))) & 0xFFFF;
    unsigned hi = ~static_cast<unsigned>(_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(mx, Set(0xFFFF))))) & 0xFFFF;
    return {lo, hi};
#elif MLOAF_UTF8_SSE41
    V mn = Load(p), mx = mn;
    MLOAF_UNROLL(16)
    for (int k = 1; k < Vectors; ++k) {
        V v = Load(p + 8 * k);
        mn = _mm_min_epu16(mn, v);
        mx = _mm_max_epu16(mx, v);
    }
    Together(mn, mx);
    unsigned lo = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_minpos_epu16(mn))) & 0xFFFF;
    unsigned hi = ~static_cast<unsigned>(_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(mx, Set(0xFFFF))))) & 0xFFFF;
    return {lo, hi};
#else
    // Signed order of units with the top bit flipped is their unsigned order.
    const V flip = Set(0x8000);
    V mn = _mm_xor_si128(Load(p), flip), mx = mn;
    MLOAF_UNROLL(16)
    for (int k = 1; k < Vectors; ++k) {
        V v = _mm_xor_si128(Load(p + 8 * k), flip);
        mn = _mm_min_epi16(mn, v);
        mx = _mm_max_epi16(mx, v);
    }
    Together(mn, mx);
    mn = _mm_min_epi16(mn, _mm_shuffle_epi32(mn, 0x4E));
    mx = _mm_max_epi16(mx, _mm_shuffle_epi32(mx, 0x4E));
    mn = _mm_min_epi16(mn, _mm_shuffle_epi32(mn, 0xB1));
    mx = _mm_max_epi16(mx, _mm_shuffle_epi32(mx, 0xB1));
    mn = _mm_min_epi16(mn, _mm_shufflelo_epi16(mn, 0xB1));
    mx = _mm_max_epi16(mx, _mm_shufflelo_epi16(mx, 0xB1));
    unsigned lo = (static_cast<unsigned>(_mm_cvtsi128_si32(mn)) ^ 0x8000) & 0xFFFF;
    unsigned hi = (static_cast<unsigned>(_mm_cvtsi128_si32(mx)) ^ 0x8000) & 0xFFFF;
    return {lo, hi};
#endif
}

// True when an aligned p[0, 8 * Vectors) has no surrogate.
template <int Vectors>
inline bool NoSurrogates(const RC::CharType* p)
{
    V any = _mm_setzero_si128();
    MLOAF_UNROLL(16)
    for (int k = 0; k < Vectors; ++k)
        any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_and_si128(Load(p + 8 * k), Set(0xF800)), Set(0xD800)));
    return _mm_movemask_epi8(any) == 0;
}

// True when an aligned p[0, 8 * Vectors) is surrogate pairs only: high, low,
// high, ..., or, when `pending` (a high surrogate before it), low, high, ..., high.
template <int Vectors>
inline bool AllPairs(const RC::CharType* p, bool pending)
{
    V any = Load(p), all = any;
    MLOAF_UNROLL(16)
    for (int k = 1; k < Vectors; ++k) {
        V v = Load(p + 8 * k);
        any = _mm_or_si128(any, v);
        all = _mm_and_si128(all, v);
    }
    // Every unit of a lane has bits 10..15 of the lane's expected kind when
    // the bits set in that pattern are set in all, and the others in none.
    const V h = Set(0xD800), l = Set(0xDC00);
    V expected = pending ? _mm_unpacklo_epi16(l, h) : _mm_unpacklo_epi16(h, l);
    const V top = Set(0xFC00);
    V ok = _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(any, top), expected),
                         _mm_cmpeq_epi16(_mm_and_si128(all, top), expected));
    return _mm_movemask_epi8(ok) == 0xFFFF;
}
// NOLINTEND(bugprone-implicit-widening-of-multiplication-result)

// The kind of units in [r.lo, r.hi]; Pairs still needs AllPairs, and a range
// across the surrogates gives Mixed.
inline Kind RangeKind(Range r, unsigned ascii_lo)
{
    if (r.lo < ascii_lo)
        return Kind::Mixed;
    if (r.hi < 0x80)
        return Kind::Ascii;
    if (r.hi < 0x800)
        return r.lo >= 0x80 ? Kind::Two : Kind::Latin;
    if (r.hi < 0xD800 || r.lo >= 0xE000)
        return r.lo >= 0x800 ? Kind::Three : Kind::Bmp;
    if (r.lo >= 0xD800 && r.hi < 0xE000)
        return Kind::Pairs;
    return Kind::Mixed;
}

// The second looks at a block, out of line: inlined, they would share the
// first look's loads, which then no longer fold into its vector operations.
template <int Vectors>
[[gnu::noinline]] bool NoSurrogatesApart(const RC::CharType* p)
{
    return NoSurrogates<Vectors>(p);
}

[[gnu::noinline]] inline bool AllPairsApart(const RC::CharType* p, bool pending)
{
    return AllPairs<kBlock / 8>(p, pending);
}

// Whether an aligned p[0, 8 * Vectors) is of one kind, for each kind but Mixed.
template <bool UntilNul>
struct AsciiCheck {
    template <int Vectors>
    bool of(const RC::CharType* p) const
    {
        return AllAscii<UntilNul, Vectors>(p);
    }
};

struct TwoCheck {
    template <int Vectors>
    bool of(const RC::CharType* p) const
    {
        return RangeKind(RangeOf<Vectors>(p), 0) == Kind::Two;
    }
};

struct ThreeCheck {
    template <int Vectors>
    bool of(const RC::CharType* p) const
    {
        Range r = RangeOf<Vectors>(p);
        return r.lo >= 0x800 && (r.hi < 0xD800 || r.lo >= 0xE000 || NoSurrogatesApart<Vectors>(p));
    }
};

struct PairsCheck {
    bool pending;
    template <int Vectors>
    bool of(const RC::CharType* p) const
    {
        return AllPairs<Vectors>(p, pending);
    }
};

// Where a run of the kind that `check` tells goes on to from i, in blocks.
template <typename Check>
inline std::size_t Extend(Check check, const RC::CharType* text, std::size_t i, std::size_t limit)
{
    while (limit - i >= 2 * kBlock && check.template of<2 * kBlock / 8>(text + i))
        i += 2 * kBlock;
    if (limit - i >= kBlock && check.template of<kBlock / 8>(text + i))
        i += kBlock;
    return i;
}

// Minus the sum of the lanes of `fewer`.
inline std::size_t Fewer(V fewer)
{
    V sum = _mm_madd_epi16(fewer, Set(1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return static_cast<std::size_t>(-_mm_cvtsi128_si32(sum));
}

#if MLOAF_UTF8_AVX2
inline std::size_t Fewer(W fewer)
{
    return Fewer(_mm_add_epi16(Low(fewer), High(fewer)));
}
#endif

// Checks the surrogates of 8 units against the one before them.
inline void CheckSurrogates(V u, Scan& s)
{
    V top = _mm_and_si128(u, Set(0xFC00));
    unsigned m = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(top, Set(0xD800)), _mm_cmpeq_epi16(top, Set(0xDC00)))));
    unsigned high = m & 0xFF, low = m >> 8;
    // Each low surrogate follows a high one, and each high one is followed by a low one.
    if (low != (((high << 1) | (s.pending ? 1u : 0u)) & 0xFF))
        BadConversion();
    s.pending = (high >> 7) != 0;
}

// Checks the surrogates of an aligned block against the unit before it.
inline void CheckBlockSurrogates(const RC::CharType* p, Scan& s)
{
#if MLOAF_UTF8_AVX2
    // Each unit is a low surrogate exactly when the one before it is a high
    // one: the high ones' mask, moved up one unit (across the halves and from
    // the vector before), equals the low ones' mask.
    W before_high = _mm256_load_si256(reinterpret_cast<const W*>(kBeforeTable.units[s.pending ? 1 : 0]));
    W bad = _mm256_setzero_si256();
    MLOAF_UNROLL(4)
    for (std::size_t k = 0; k < kBlock; k += 16) {
        W top = _mm256_and_si256(LoadU2(p + k), Set2(0xFC00));
        W high = _mm256_cmpeq_epi16(top, Set2(0xD800));
        W moved = _mm256_alignr_epi8(high, _mm256_permute2x128_si256(before_high, high, 0x21), 14);
        bad = _mm256_or_si256(bad, _mm256_xor_si256(_mm256_cmpeq_epi16(top, Set2(0xDC00)), moved));
        before_high = high;
    }
    if (!_mm256_testz_si256(bad, bad))
        BadConversion();
    s.pending = _mm256_movemask_epi8(before_high) < 0;
#elif MLOAF_UTF8_SSE41
    // As with AVX2, 8 units at a time.
    V before_high = _mm_load_si128(reinterpret_cast<const V*>(kBeforeTable.units[s.pending ? 1 : 0] + 8));
    V bad = _mm_setzero_si128();
    MLOAF_UNROLL(8)
    for (std::size_t k = 0; k < kBlock; k += 8) {
        V top = _mm_and_si128(Load(p + k), Set(0xFC00));
        V high = _mm_cmpeq_epi16(top, Set(0xD800));
        bad =
            _mm_or_si128(bad, _mm_xor_si128(_mm_cmpeq_epi16(top, Set(0xDC00)), _mm_alignr_epi8(high, before_high, 14)));
        before_high = high;
    }
    if (!_mm_testz_si128(bad, bad))
        BadConversion();
    s.pending = (_mm_movemask_epi8(before_high) & 0x8000) != 0;
#else
    MLOAF_UNROLL(8)
    for (std::size_t k = 0; k < kBlock; k += 8)
        CheckSurrogates(Load(p + k), s);
#endif
}

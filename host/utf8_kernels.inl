// The two passes of the x86-64 converter, included by utf8_converter.cpp once
// per instruction set inside its own namespace: MLOAF_UTF8_SSE41 0 for SSE2,
// 1 for SSSE3 and SSE4.1 (compiled for those targets); MLOAF_UTF8_AVX2 1 adds
// AVX2 (compiled for it) to SSE4.1. Uses the includer's Unit, At, Scan,
// MeasureUnit, EncodeOne, Kind, Plan, MakeString, ConvertScalar,
// BadConversion, kTwoTable, kThreeTable, MLOAF_UNROLL and MLOAF_ALWAYS_INLINE.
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

#if MLOAF_UTF8_SSE41
// 16 units, none a high surrogate or the last one ([1]): the units before a
// block, as CheckBlockSurrogates reads them.
struct alignas(32) BeforeTable {
    Unit units[2][16];
};

constexpr BeforeTable MakeBeforeTable()
{
    BeforeTable t{};
    t.units[1][15] = 0xFFFF;
    return t;
}

constexpr BeforeTable kBeforeTable = MakeBeforeTable();
#endif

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

// Where a run of mixed widths (Widest 2: Latin, 3: Bmp, 4: Mixed) goes on
// to from i, two blocks at a time, adding their bytes to `s` (and checking
// the surrogates of a Mixed run).
template <bool UntilNul, int Widest>
inline std::size_t ExtendCounting(const RC::CharType* text, std::size_t i, std::size_t limit, Scan& s)
{
    while (limit - i >= 2 * kBlock) {
        const RC::CharType* p = text + i;
#if MLOAF_UTF8_AVX2
        W fewer = _mm256_setzero_si256(), beyond = fewer, surrogates = fewer;
        const W zero = fewer;
        MLOAF_UNROLL(8)
        for (std::size_t k = 0; k < 2 * kBlock; k += 16) {
            W u = LoadU2(p + k);
            W top5 = _mm256_and_si256(u, Set2(0xF800));
            fewer = _mm256_add_epi16(fewer, _mm256_cmpeq_epi16(_mm256_and_si256(u, Set2(0xFF80)), zero));
            if constexpr (Widest == 2) {
                beyond = _mm256_or_si256(beyond, top5);
            } else if constexpr (Widest == 3) {
                fewer = _mm256_add_epi16(fewer, _mm256_cmpeq_epi16(top5, zero));
                beyond = _mm256_or_si256(beyond, _mm256_cmpeq_epi16(top5, Set2(0xD800)));
            } else {
                W surrogate = _mm256_cmpeq_epi16(top5, Set2(0xD800));
                fewer = _mm256_add_epi16(fewer, _mm256_add_epi16(_mm256_cmpeq_epi16(top5, zero), surrogate));
                surrogates = _mm256_or_si256(surrogates, surrogate);
            }
            if constexpr (UntilNul)
                beyond = _mm256_or_si256(beyond, _mm256_cmpeq_epi16(u, zero));
        }
        if (!_mm256_testz_si256(beyond, beyond))
            break;
        if (Widest == 4 && (s.pending || !_mm256_testz_si256(surrogates, surrogates))) {
            CheckBlockSurrogates(p, s);
            CheckBlockSurrogates(p + kBlock, s);
        }
#else
        V fewer = _mm_setzero_si128(), beyond = fewer, surrogates = fewer;
        const V zero = fewer;
        MLOAF_UNROLL(16)
        for (std::size_t k = 0; k < 2 * kBlock; k += 8) {
            V u = Load(p + k);
            V top5 = _mm_and_si128(u, Set(0xF800));
            fewer = _mm_add_epi16(fewer, _mm_cmpeq_epi16(_mm_and_si128(u, Set(0xFF80)), zero));
            if constexpr (Widest == 2) {
                beyond = _mm_or_si128(beyond, top5);
            } else if constexpr (Widest == 3) {
                fewer = _mm_add_epi16(fewer, _mm_cmpeq_epi16(top5, zero));
                beyond = _mm_or_si128(beyond, _mm_cmpeq_epi16(top5, Set(0xD800)));
            } else {
                V surrogate = _mm_cmpeq_epi16(top5, Set(0xD800));
                fewer = _mm_add_epi16(fewer, _mm_add_epi16(_mm_cmpeq_epi16(top5, zero), surrogate));
                surrogates = _mm_or_si128(surrogates, surrogate);
            }
            if constexpr (UntilNul)
                beyond = _mm_or_si128(beyond, _mm_cmpeq_epi16(u, zero));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, zero)) != 0xFFFF)
            break;
        if (Widest == 4 && (s.pending || _mm_movemask_epi8(surrogates) != 0)) {
            CheckBlockSurrogates(p, s);
            CheckBlockSurrogates(p + kBlock, s);
        }
#endif
        s.bytes += static_cast<std::size_t>(std::min(Widest, 3)) * 2 * kBlock - Fewer(fewer);
        i += 2 * kBlock;
    }
    return i;
}

// The kind of an aligned block, whose smallest and largest units go to `r`.
inline Kind BlockKind(const RC::CharType* p, Unit ascii_lo, bool pending, Range& r)
{
    r = RangeOf<kBlock / 8>(p);
    Kind kind = RangeKind(r, ascii_lo);
    if (kind == Kind::Pairs)
        return AllPairsApart(p, pending) ? Kind::Pairs : Kind::Mixed;
    // Across the surrogates: the measuring tells Bmp from Mixed below U+0800.
    if (kind == Kind::Mixed && r.lo >= 0x800 && NoSurrogatesApart<kBlock / 8>(p))
        return Kind::Three;
    return kind;
}

// Measures 8 units one by one: adds minus one to a lane of `fewer` for each
// byte fewer than three that a unit takes. False (nothing measured) when a
// U+0000 ends the text among them.
template <bool UntilNul>
inline bool MeasureVector(V u, Scan& s, V& fewer)
{
    if (UntilNul && _mm_movemask_epi8(_mm_cmpeq_epi16(u, _mm_setzero_si128())))
        return false;
    V top5 = _mm_and_si128(u, Set(0xF800));
    V below800 = _mm_cmpeq_epi16(top5, _mm_setzero_si128());
    V surrogate = _mm_cmpeq_epi16(top5, Set(0xD800));
    V below80 = _mm_cmpeq_epi16(_mm_and_si128(u, Set(0xFF80)), _mm_setzero_si128());
    if (_mm_movemask_epi8(surrogate) || s.pending)
        CheckSurrogates(u, s);
    fewer = _mm_add_epi16(fewer, _mm_add_epi16(_mm_add_epi16(below80, below800), surrogate));
    return true;
}

// The bytes of an aligned block of kBlock units, none of them U+0000 when
// UntilNul, with no unit from U+0800 (Widest 2) or no surrogate (Widest 3).
template <int Widest>
MLOAF_ALWAYS_INLINE std::size_t CountBlock(const RC::CharType* p)
{
#if MLOAF_UTF8_AVX2
    W fewer = _mm256_setzero_si256();
    const W zero = fewer;
    MLOAF_UNROLL(4)
    for (std::size_t k = 0; k < kBlock; k += 16) {
        W u = LoadU2(p + k);
        fewer = _mm256_add_epi16(fewer, _mm256_cmpeq_epi16(_mm256_and_si256(u, Set2(0xFF80)), zero));
        if constexpr (Widest == 3)
            fewer = _mm256_add_epi16(fewer, _mm256_cmpeq_epi16(_mm256_and_si256(u, Set2(0xF800)), zero));
    }
#else
    V fewer = _mm_setzero_si128();
    const V zero = fewer;
    MLOAF_UNROLL(8)
    for (std::size_t k = 0; k < kBlock; k += 8) {
        V u = Load(p + k);
        fewer = _mm_add_epi16(fewer, _mm_cmpeq_epi16(_mm_and_si128(u, Set(0xFF80)), zero));
        if constexpr (Widest == 3)
            fewer = _mm_add_epi16(fewer, _mm_cmpeq_epi16(_mm_and_si128(u, Set(0xF800)), zero));
    }
#endif
    return Widest * kBlock - Fewer(fewer);
}

// Measures an aligned block of kBlock units, none of them U+0000 when
// UntilNul, in one pass: the bytes of all, and the surrogates only when it
// has any (or a high surrogate came before it). True when it has any.
MLOAF_ALWAYS_INLINE bool MeasureBlock(const RC::CharType* p, Scan& s)
{
#if MLOAF_UTF8_AVX2
    W fewer = _mm256_setzero_si256(), any = fewer;
    const W zero = fewer;
    MLOAF_UNROLL(4)
    for (std::size_t k = 0; k < kBlock; k += 16) {
        W u = LoadU2(p + k);
        W top5 = _mm256_and_si256(u, Set2(0xF800));
        W surrogate = _mm256_cmpeq_epi16(top5, Set2(0xD800));
        W below80 = _mm256_cmpeq_epi16(_mm256_and_si256(u, Set2(0xFF80)), zero);
        fewer = _mm256_add_epi16(
            fewer, _mm256_add_epi16(_mm256_add_epi16(below80, _mm256_cmpeq_epi16(top5, zero)), surrogate));
        any = _mm256_or_si256(any, surrogate);
    }
    bool surrogates = !_mm256_testz_si256(any, any);
#else
    V fewer = _mm_setzero_si128(), any = fewer;
    const V zero = fewer;
    MLOAF_UNROLL(8)
    for (std::size_t k = 0; k < kBlock; k += 8) {
        V u = Load(p + k);
        V top5 = _mm_and_si128(u, Set(0xF800));
        V surrogate = _mm_cmpeq_epi16(top5, Set(0xD800));
        V below80 = _mm_cmpeq_epi16(_mm_and_si128(u, Set(0xFF80)), zero);
        fewer = _mm_add_epi16(fewer, _mm_add_epi16(_mm_add_epi16(below80, _mm_cmpeq_epi16(top5, zero)), surrogate));
        any = _mm_or_si128(any, surrogate);
    }
    bool surrogates = _mm_movemask_epi8(any) != 0;
#endif
    if (surrogates || s.pending)
        CheckBlockSurrogates(p, s);
    s.bytes += 3 * kBlock - Fewer(fewer);
    return surrogates;
}

// Measures p[0, 8 * vectors) one unit at a time, in vectors; returns the
// units measured, fewer when a U+0000 ends the text among them.
template <bool UntilNul>
inline std::size_t MeasureVectors(const RC::CharType* p, std::size_t vectors, Scan& s)
{
    if (vectors == 0)
        return 0;
    V fewer = _mm_setzero_si128();
    std::size_t k = 0;
    for (; k < vectors; ++k)
        if (!MeasureVector<UntilNul>(LoadU(p + 8 * k), s, fewer))
            break;
    s.bytes += 24 * k - Fewer(fewer);
    std::size_t n = 8 * k;
    if (k < vectors)
        while (MeasureUnit<UntilNul>(At(p, n), s))
            ++n;
    return n;
}

// Texts of at least two blocks.
template <bool UntilNul>
void Measure(const RC::CharType* text, std::size_t limit, Plan& plan)
{
    Scan s;
    std::size_t i = 0;
    auto finish = [&] {
        if (s.pending)
            BadConversion();
        plan.add(Kind::Mixed, i);
        plan.units = i;
        plan.bytes = s.bytes;
    };
    const Unit ascii_lo = UntilNul ? 1 : 0;
    // Up to the first 16-byte boundary one unit at a time, then in blocks.
    std::size_t head = ((16 - (reinterpret_cast<std::uintptr_t>(text) & 15)) & 15) / 2;
    for (; i < head; ++i)
        if (!MeasureUnit<UntilNul>(At(text, i), s))
            return finish();
    plan.add(Kind::Mixed, i);
    Kind previous = Kind::Mixed;
    // Whether `previous` is the kind of the units before i, which the next
    // blocks may extend.
    bool extend = true;
    if (!s.pending) {
        while (limit - i >= kAsciiChunk && AllAscii<UntilNul, kAsciiChunk / 8>(text + i))
            i += kAsciiChunk;
        // Then two blocks at a time; a text that does not start with ASCII
        // goes to its blocks' kinds after one look.
        if (i == head)
            while (limit - i >= 2 * kBlock && AllAscii<UntilNul, 2 * kBlock / 8>(text + i))
                i += 2 * kBlock;
        if (i > head) {
            s.bytes += i - head;
            plan.add(Kind::Ascii, i);
            previous = Kind::Ascii;
        } else {
            extend = false;
        }
    }
    while (limit - i >= kBlock) {
        // Blocks of the kind of the one before extend its run.
        if (!extend) {
            extend = true;
        } else if (previous < Kind::Latin) {
            std::size_t start = i;
            switch (previous) {
            case Kind::Ascii:
                i = Extend(AsciiCheck<UntilNul>{}, text, i, limit);
                break;
            case Kind::Two:
                i = Extend(TwoCheck{}, text, i, limit);
                break;
            case Kind::Three:
                i = Extend(ThreeCheck{}, text, i, limit);
                break;
            case Kind::Pairs:
                i = Extend(PairsCheck{s.pending}, text, i, limit);
                break;
            default:
                break;
            }
            s.bytes += (i - start) * Width(previous);
            plan.add(previous, i);
            if (limit - i < kBlock)
                break;
        } else {
            i = previous == Kind::Latin ? ExtendCounting<UntilNul, 2>(text, i, limit, s)
                : previous == Kind::Bmp ? ExtendCounting<UntilNul, 3>(text, i, limit, s)
                                        : ExtendCounting<UntilNul, 4>(text, i, limit, s);
            plan.add(previous, i);
            if (limit - i < kBlock)
                break;
        }
        Range r;
        Kind kind = BlockKind(text + i, ascii_lo, s.pending, r);
        if (kind == Kind::Mixed) {
            if (UntilNul && r.lo == 0) {
                i += MeasureVectors<UntilNul>(text + i, kBlock / 8, s);
                return finish();
            }
            if (!MeasureBlock(text + i, s))
                kind = Kind::Bmp;
        } else {
            // Only a low surrogate may follow a high one.
            if (s.pending && kind != Kind::Pairs)
                BadConversion();
            if (kind == Kind::Latin)
                s.bytes += CountBlock<2>(text + i);
            else if (kind == Kind::Bmp)
                s.bytes += CountBlock<3>(text + i);
            else
                s.bytes += kBlock * Width(kind);
        }
        i += kBlock;
        plan.add(kind, i);
        previous = kind;
    }

    std::size_t vectors = (limit - i) / 8;
    std::size_t n = MeasureVectors<UntilNul>(text + i, vectors, s);
    i += n;
    // Past `limit` (until U+0000 only) one unit at a time.
    if (n == 8 * vectors)
        while ((UntilNul || i < limit) && MeasureUnit<UntilNul>(At(text, i), s))
            ++i;
    finish();
}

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

#if MLOAF_UTF8_SSE41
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

#if MLOAF_UTF8_AVX2
struct Consts2 {
    W ff80, f800, ff00, d800, fc00, x3f00, x80e0, x4000, x3f, x80, x3ff, x40, x30, x0f, xf0, x80c0, x80f0, x8080;
};
#endif

// Each constant repeated in 16 units: a Consts2.
struct alignas(32) ConstTable {
    Unit units[18][16];
};

constexpr ConstTable MakeConstTable()
{
    constexpr Unit values[18] = {0xFF80, 0xF800, 0xFF00, 0xD800, 0xFC00, 0x3F00, 0x80E0, 0x4000, 0x3F,
                                 0x80,   0x3FF,  0x40,   0x30,   0xF,    0xF0,   0x80C0, 0x80F0, 0x8080};
    ConstTable t{};
    for (int k = 0; k < 18; ++k)
        for (int lane = 0; lane < 16; ++lane)
            t.units[k][lane] = values[k];
    return t;
}

constexpr ConstTable kConstTable = MakeConstTable();

// Of ConstTable's rows, as vectors of 8 units.
struct alignas(16) NarrowTable {
    Unit units[18][8];
};

constexpr NarrowTable MakeNarrowTable()
{
    NarrowTable t{};
    for (int k = 0; k < 18; ++k)
        for (int lane = 0; lane < 8; ++lane)
            t.units[k][lane] = kConstTable.units[k][lane];
    return t;
}

constexpr NarrowTable kNarrowTable = MakeNarrowTable();

template <typename T>
inline const T& Opaque(const void* table)
{
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+r"(table));
#endif
    return *static_cast<const T*>(table);
}

#if MLOAF_UTF8_AVX2
inline const Consts2& MakeConsts2()
{
    static_assert(sizeof(Consts2) == sizeof(ConstTable));
    return Opaque<Consts2>(&kConstTable);
}
#endif

inline const Consts& MakeConsts()
{
    static_assert(sizeof(Consts) == sizeof(NarrowTable));
    return Opaque<Consts>(&kNarrowTable);
}

inline V Two(V u, const Consts& k)
{
    return _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 6), _mm_and_si128(_mm_slli_epi16(u, 8), k.x3f00)), k.x80c0);
}

#if MLOAF_UTF8_AVX2
inline W Two2(W u, const Consts2& k)
{
    return _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi16(u, 6), _mm256_and_si256(_mm256_slli_epi16(u, 8), k.x3f00)),
                           k.x80c0);
}
#endif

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

#if MLOAF_UTF8_AVX2
// Shuffle a for the first half, b for the second.
inline W Patterns(const ShuffleTable& table, unsigned a, unsigned b)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const V*>(table.shuffle[a]))),
                                   _mm_load_si128(reinterpret_cast<const V*>(table.shuffle[b])), 1);
}

// As EncodeGroup, for 16 units.
template <int Widest = 4>
MLOAF_ALWAYS_INLINE void EncodeGroup16(const RC::CharType* text, std::size_t& i, char*& o, const Consts2& k)
{
    W u = LoadU2(text + i);
    W below80 = _mm256_cmpeq_epi16(_mm256_and_si256(u, k.ff80), _mm256_setzero_si256());
    if constexpr (Widest == 2) {
        // Units 0..7 in bits 0..7 (and 8..15), units 8..15 in bits 16..23 (and 24..31).
        unsigned ascii = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_packs_epi16(below80, below80)));
        if (ascii == 0xFFFFFFFFu) {
            _mm_storeu_si128(reinterpret_cast<V*>(o), _mm_packus_epi16(Low(u), High(u)));
            o += 16;
        } else {
            unsigned a = ascii & 0xFF, b = (ascii >> 16) & 0xFF;
            W bytes = _mm256_shuffle_epi8(_mm256_blendv_epi8(Two2(u, k), u, below80), Patterns(kTwoTable, a, b));
            _mm_storeu_si128(reinterpret_cast<V*>(o), Low(bytes));
            o += kTwoTable.length[a];
            _mm_storeu_si128(reinterpret_cast<V*>(o), High(bytes));
            o += kTwoTable.length[b];
        }
        i += 16;
        return;
    }
    W top5 = _mm256_and_si256(u, k.f800);
    W below800 = _mm256_cmpeq_epi16(top5, _mm256_setzero_si256());
    // Units 0..7 in bits 0..15, units 8..15 in bits 16..31.
    unsigned widths =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(below800, _mm256_or_si256(below80, k.ff00))));
    unsigned surrogates = Widest < 4 ? 0
                                     : static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(top5, k.d800)));
    if (widths == 0xFFFFFFFFu) {
        _mm_storeu_si128(reinterpret_cast<V*>(o), _mm_packus_epi16(Low(u), High(u)));
        o += 16;
        i += 16;
        return;
    }
    if ((widths & 0xAAAAAAAAu) == 0xAAAAAAAAu && !surrogates) {
        unsigned ascii = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_packs_epi16(below80, below80)));
        unsigned a = ascii & 0xFF, b = (ascii >> 16) & 0xFF;
        W bytes = _mm256_shuffle_epi8(_mm256_blendv_epi8(Two2(u, k), u, below80), Patterns(kTwoTable, a, b));
        _mm_storeu_si128(reinterpret_cast<V*>(o), Low(bytes));
        o += kTwoTable.length[a];
        _mm_storeu_si128(reinterpret_cast<V*>(o), High(bytes));
        o += kTwoTable.length[b];
        i += 16;
        return;
    }
    unsigned n = 16;
    W high = _mm256_setzero_si256(), surrogate = high, v = high, before = high;
    if (surrogates) {
        high = _mm256_cmpeq_epi16(_mm256_and_si256(u, k.fc00), k.d800);
        unsigned highs = static_cast<unsigned>(_mm256_movemask_epi8(high));
        if (surrogates == 0xFFFFFFFFu && highs == 0x33333333u) {
            _mm_storeu_si128(reinterpret_cast<V*>(o), Pairs(Low(u)));
            _mm_storeu_si128(reinterpret_cast<V*>(o + 16), Pairs(High(u)));
            o += 32;
            i += 16;
            return;
        }
        // As in EncodeGroup; the unit before each, across the halves.
        surrogate = _mm256_cmpeq_epi16(top5, k.d800);
        v = _mm256_add_epi16(_mm256_and_si256(u, k.x3ff), k.x40);
        before = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 14);
        // A high surrogate last is left with its pair to the next group;
        // here it counts as one byte.
        if (highs & 0x80000000u)
            n = 15;
        if (((widths | surrogates) & 0xAAAAAAAAu) == 0xAAAAAAAAu) {
            // No unit takes three bytes: each makes two (ASCII one), a
            // surrogate two of its pair's four, compressed as in the
            // two-byte groups.
            W high_two = _mm256_or_si256(
                _mm256_or_si256(_mm256_srli_epi16(v, 8), _mm256_and_si256(_mm256_slli_epi16(v, 6), k.x3f00)), k.x80f0);
            W low_two = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(before, 4), k.x30),
                                                        _mm256_and_si256(_mm256_srli_epi16(u, 6), k.x0f)),
                                        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(u, 8), k.x3f00), k.x8080));
            W form = _mm256_blendv_epi8(_mm256_blendv_epi8(Two2(u, k), low_two, surrogate), high_two, high);
            form = _mm256_blendv_epi8(form, u, below80);
            unsigned ascii = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_packs_epi16(below80, below80)));
            unsigned a = ascii & 0xFF, b = ((ascii >> 16) & 0xFF) | (n == 15 ? 0x80 : 0);
            W bytes = _mm256_shuffle_epi8(form, Patterns(kTwoTable, a, b));
            _mm_storeu_si128(reinterpret_cast<V*>(o), Low(bytes));
            o += kTwoTable.length[a];
            _mm_storeu_si128(reinterpret_cast<V*>(o), High(bytes));
            o += kTwoTable.length[b];
            Advance<16>(n == 15, i, o);
            return;
        }
    }
    W lead =
        _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi16(u, 12), _mm256_and_si256(_mm256_slli_epi16(u, 2), k.x3f00)),
                        _mm256_or_si256(k.x80e0, _mm256_and_si256(below800, k.x4000)));
    W last = _mm256_blendv_epi8(_mm256_or_si256(_mm256_and_si256(u, k.x3f), k.x80), u, below80);
    if (surrogates) {
        W low_first = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(before, 4), k.x30),
                                                      _mm256_and_si256(_mm256_srli_epi16(u, 6), k.x0f)),
                                      k.x80);
        W first = _mm256_blendv_epi8(low_first, _mm256_or_si256(_mm256_srli_epi16(v, 8), k.xf0), high);
        lead = _mm256_blendv_epi8(lead, _mm256_slli_epi16(first, 8), surrogate);
        last = _mm256_blendv_epi8(last, _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v, 2), k.x3f), k.x80), high);
        widths |= surrogates & 0xAAAAAAAAu;
        if (n == 15)
            widths |= 0xC0000000u;
    }
    // In each half: units 0..3 in the first, 4..7 in the second.
    unsigned a = widths & 0xFF, b = (widths >> 8) & 0xFF, c = (widths >> 16) & 0xFF, d = widths >> 24;
    W first = _mm256_shuffle_epi8(_mm256_unpacklo_epi16(lead, last), Patterns(kThreeTable, a, c));
    W second = _mm256_shuffle_epi8(_mm256_unpackhi_epi16(lead, last), Patterns(kThreeTable, b, d));
    _mm_storeu_si128(reinterpret_cast<V*>(o), Low(first));
    o += kThreeTable.length[a];
    _mm_storeu_si128(reinterpret_cast<V*>(o), Low(second));
    o += kThreeTable.length[b];
    _mm_storeu_si128(reinterpret_cast<V*>(o), High(first));
    o += kThreeTable.length[c];
    _mm_storeu_si128(reinterpret_cast<V*>(o), High(second));
    o += kThreeTable.length[d];
    Advance<16>(n == 15, i, o);
}
#endif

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

#if MLOAF_UTF8_AVX2
// Out of line, as the next: their constants are made only where they are used.
template <int Widest>
[[gnu::noinline]] std::size_t EncodeMixedWide(const RC::CharType* text, std::size_t i, std::size_t end, char*& o,
                                              const char* out_end, std::size_t text_end)
{
    // Groups that surely fit, counted, so that the loop tests neither end:
    // each takes at most 16 units and writes at most `most` bytes, and its
    // stores reach at most `reach` bytes past its start.
    constexpr std::ptrdiff_t most = Widest == 2 ? 32 : 48, reach = Widest == 2 ? 32 : 52;
    const Consts2& k = MakeConsts2();
    char* p = o;
    // Every unit up to the text's end makes at least one byte: a group that
    // starts at least `reach` units before it stays inside the result.
    if (text_end - i >= static_cast<std::size_t>(reach))
        for (std::size_t groups = std::min((end - i) / 16, (text_end - i - reach) / 16 + 1); groups > 0; --groups)
            EncodeGroup16<Widest>(text, i, p, k);
    while (i + 16 <= end && out_end - p >= reach) {
        std::size_t groups = std::min((end - i) / 16, static_cast<std::size_t>((out_end - p - reach) / most + 1));
        for (; groups > 0; --groups)
            EncodeGroup16<Widest>(text, i, p, k);
    }
    // The rest of the run into a buffer, then copied: fewer than 16 units,
    // or, near the end of the result, fewer than `reach` bytes. Its last
    // units (with the low half of a pair the run ends inside) through a
    // buffer of 16 units, zero-filled.
    if (i < end) {
        alignas(32) char bytes[3 * reach + 64];
        char* b = bytes;
        while (i + 16 <= end)
            EncodeGroup16<Widest>(text, i, b, k);
        std::size_t n = end - i;
        if (n > 0) {
            if ((At(text, end - 1) & 0xFC00) == 0xD800)
                ++n;
            alignas(32) RC::CharType units[16] = {};
            CopyUnits(units, text + i, n);
            std::size_t done = 0;
            while (done < n)
                EncodeGroup16<Widest>(units, done, b, k);
            // The zeros past n, one byte each.
            b -= done - n;
            i += n;
        }
        CopyBytes(p, bytes, static_cast<std::size_t>(b - bytes));
        p += b - bytes;
    }
    o = p;
    return i;
}
#endif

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
#else
// text[i, end) of anything: 8 units of one kind at a time, else code point by code point.
inline std::size_t EncodeMixed(const RC::CharType* text, std::size_t i, std::size_t end, char*& o, const char* out_end,
                               std::size_t /*text_end*/)
{
    while (i + 8 <= end) {
        V u = LoadU(text + i);
        V top5 = _mm_and_si128(u, Set(0xF800));
        int below80 = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(u, Set(0xFF80)), _mm_setzero_si128()));
        int below800 = _mm_movemask_epi8(_mm_cmpeq_epi16(top5, _mm_setzero_si128()));
        if (below80 == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<V*>(o), _mm_packus_epi16(u, u));
            o += 8;
        } else if (below800 == 0xFFFF && below80 == 0) {
            _mm_storeu_si128(reinterpret_cast<V*>(o), Two(u));
            o += 16;
        } else if (below800 != 0) {
            for (std::size_t stop = i + 8; i < stop;)
                i = EncodeOne(text, i, o);
            continue;
        } else if (int surrogates = _mm_movemask_epi8(_mm_cmpeq_epi16(top5, Set(0xD800))); surrogates == 0) {
            Three(u, o, o + 28 > out_end);
            o += 24;
        } else if (surrogates == 0xFFFF &&
                   _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(u, Set(0xFC00)),
                                                     _mm_set1_epi32(static_cast<int>(0xDC00D800u)))) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<V*>(o), Pairs(u));
            o += 16;
        } else {
            for (std::size_t stop = i + 8; i < stop;)
                i = EncodeOne(text, i, o);
            continue;
        }
        i += 8;
    }
    while (i < end)
        i = EncodeOne(text, i, o);
    return i;
}

#endif

inline void Encode(const RC::CharType* text, const Plan& plan, char* out)
{
    const char* end = out + plan.bytes;
    char* o = out;
    std::size_t i = 0;
    for (std::size_t r = 0; r < plan.count; ++r) {
        const Run& run = plan.runs[r];
        // Only Pairs and Mixed runs can start inside a pair begun before them.
        std::size_t n = run.end - i;
        switch (run.kind) {
        case Kind::Ascii:
            if ((reinterpret_cast<std::uintptr_t>(text + i) & 15) == 0)
                EncodeAscii<true>(text + i, n, o);
            else
                EncodeAscii<false>(text + i, n, o);
            o += n;
            i = run.end;
            break;
        case Kind::Two:
            EncodeTwo(text + i, n, o);
            o += 2 * n;
            i = run.end;
            break;
        case Kind::Three:
            EncodeThree(text + i, n, o, end);
            o += 3 * n;
            i = run.end;
            break;
        case Kind::Pairs:
            i = EncodePairs(text, i, run.end, o);
            break;
        // Without SSE4.1 the narrower groups take the general path too.
        case Kind::Latin: // NOLINT(bugprone-branch-clone)
#if MLOAF_UTF8_SSE41
            i = EncodeMixed<2>(text, i, run.end, o, end, plan.units);
#else
            i = EncodeMixed(text, i, run.end, o, end, plan.units);
#endif
            break;
        case Kind::Bmp:
#if MLOAF_UTF8_SSE41
            i = EncodeMixed<3>(text, i, run.end, o, end, plan.units);
#else
            i = EncodeMixed(text, i, run.end, o, end, plan.units);
#endif
            break;
        case Kind::Mixed:
            i = EncodeMixed(text, i, run.end, o, end, plan.units);
            break;
        }
    }
}

// True when 16 units are in [1, 0x7F] (UntilNul) or [0, 0x7F].
template <bool UntilNul>
inline bool Ascii16(V a, V b)
{
    if (UntilNul) {
        // Packing saturates units from U+0080 to bytes from 0x80, and units
        // from U+8000 to 0, like U+0000.
        V bytes = _mm_packus_epi16(a, b);
        return (_mm_movemask_epi8(bytes) | _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))) == 0;
    }
    V beyond = _mm_and_si128(_mm_or_si128(a, b), Set(0xFF80));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) == 0xFFFF;
}

// A short text from `ascii` (a multiple of 8; ASCII before it, packed into
// `packed`) on: measured in vectors, then one unit at a time, and converted
// (with SSSE3 into `packed`, of which the result is made).
template <bool UntilNul>
[[gnu::noinline]] std::string ConvertShortRest(const RC::CharType* text, std::size_t ascii, std::size_t limit,
                                               char* packed)
{
    Scan s;
    s.bytes = ascii;
    std::size_t vectors = (limit - ascii) / 8;
    std::size_t n = ascii + MeasureVectors<UntilNul>(text + ascii, vectors, s);
    if (n == ascii + 8 * vectors)
        while ((UntilNul || n < limit) && MeasureUnit<UntilNul>(At(text, n), s))
            ++n;
    if (s.pending)
        BadConversion();
#if MLOAF_UTF8_SSE41
    // Into the buffer after the packed ASCII, which has room for what the
    // groups write past the result; the last few units through a buffer of
    // 8 units, zero-filled. (A scan for U+0000 may have gone on past the
    // buffer's 2 * kBlock units: then in place.)
    if (n > 2 * kBlock)
        return MakeString(s.bytes, [&](char* o) {
            const char* end = o + s.bytes;
            EncodeAscii<false>(text, ascii, o);
            o += ascii;
            EncodeMixed(text, ascii, n, o, end, n);
        });
    const Consts& c = MakeConsts();
    std::size_t k = ascii;
    char* o = packed + ascii;
    while (k + 8 <= n)
        EncodeGroup(text, k, o, c);
    if (k < n) {
        RC::CharType units[8];
        for (std::size_t j = 0; j < 8; ++j)
            units[j] = k + j < n ? text[k + j] : RC::CharType{};
        std::size_t j = 0;
        while (k + j < n)
            EncodeGroup(units, j, o, c);
    }
    return std::string(packed, s.bytes);
#else
    (void)packed;
    return MakeString(s.bytes, [&](char* o) {
        const char* end = o + s.bytes;
        EncodeAscii<false>(text, ascii, o);
        o += ascii;
        EncodeMixed(text, ascii, n, o, end, n);
    });
#endif
}

// Texts too short for blocks: the ASCII at their start checked and packed
// 16 units at a time into a buffer; if that is all, the result is made from
// the buffer, else the rest is measured one unit at a time, in vectors.
template <bool UntilNul>
[[gnu::noinline]] std::string ConvertShort(const RC::CharType* text, std::size_t limit)
{
    // Room for 3 bytes a unit and what a group writes past them.
    alignas(16) char packed[std::size_t{3} * 2 * kBlock + 32];
    std::size_t ascii = 0;
    for (; limit - ascii >= 16; ascii += 16) {
        V a = LoadU(text + ascii), b = LoadU(text + ascii + 8);
        if (!Ascii16<UntilNul>(a, b))
            break;
        _mm_storeu_si128(reinterpret_cast<V*>(packed + ascii), _mm_packus_epi16(a, b));
    }
    if (limit - ascii >= 8) {
        V u = LoadU(text + ascii);
        if (AsciiVector(u, Set(UntilNul ? 1 : 0))) {
            _mm_storel_epi64(reinterpret_cast<V*>(packed + ascii), _mm_packus_epi16(u, u));
            ascii += 8;
        }
    }
    std::size_t n = ascii;
    for (; n < limit && At(text, n) < 0x80 && (!UntilNul || At(text, n) != 0); ++n)
        packed[n] = static_cast<char>(At(text, n));
    // Past the ASCII: a U+0000 that ends it, the end of a given length, or more to measure.
    if (n < limit ? !UntilNul || At(text, n) != 0 : UntilNul)
        return ConvertShortRest<UntilNul>(text, ascii, limit, packed);
    return std::string(packed, n);
}

// Texts of at least two blocks.
template <bool UntilNul>
[[gnu::noinline]] std::string ConvertLong(const RC::CharType* text, std::size_t limit)
{
    Plan plan;
    Measure<UntilNul>(text, limit, plan);
    return MakeString(plan.bytes, [&](char* out) { Encode(text, plan, out); });
}

template <bool UntilNul>
std::string Convert(const RC::CharType* text, std::size_t limit)
{
    // Short texts take the SSE4.1 code: no AVX2 on under two blocks, whose
    // constants cost more to make.
#if MLOAF_UTF8_AVX2
    if (limit < 2 * kBlock)
        return sse41::ConvertShort<UntilNul>(text, limit);
#else
    if (limit < 2 * kBlock)
        return ConvertShort<UntilNul>(text, limit);
#endif
    // The blocks need code units at even addresses.
    if (reinterpret_cast<std::uintptr_t>(text) & 1)
        return ConvertScalar<UntilNul>(text, limit);
    return ConvertLong<UntilNul>(text, limit);
}

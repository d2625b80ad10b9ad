// The measuring pass (Measure): the text's runs and the result's size, and
// every malformed surrogate found. Included after vectors.inl.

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

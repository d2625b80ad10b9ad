// The writing pass over the plan, and the conversions the kernels export:
// short texts in one go, longer ones measured, then written.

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
// the buffer, else the rest is measured one unit at a time, in vectors. Out
// of line: with SSE4.1 as sse41::ConvertShort, which the AVX2 kernel calls too.
#if MLOAF_UTF8_SSE41
#define MLOAF_UTF8_SHORT MLOAF_ALWAYS_INLINE
#else
#define MLOAF_UTF8_SHORT [[gnu::noinline]] inline
#endif
template <bool UntilNul>
MLOAF_UTF8_SHORT std::string ShortText(const RC::CharType* text, std::size_t limit)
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
    // Then one unit at a time, each read once.
    std::size_t n = ascii;
    for (; n < limit; ++n) {
        Unit u = At(text, n);
        if (u >= 0x80 || (UntilNul && u == 0))
            break;
        packed[n] = static_cast<char>(u);
    }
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

#undef MLOAF_UTF8_SHORT

// The kernel's conversion (its exported Convert).
template <bool UntilNul>
inline std::string ConvertText(const RC::CharType* text, std::size_t limit)
{
    // Short texts take the SSE4.1 code: no AVX2 on under two blocks, whose
    // constants cost more to make.
#if MLOAF_UTF8_SSE41
    if (limit < 2 * kBlock)
        return sse41::ConvertShort<UntilNul>(text, limit);
#else
    if (limit < 2 * kBlock)
        return ShortText<UntilNul>(text, limit);
#endif
    // The blocks need code units at even addresses.
    if (reinterpret_cast<std::uintptr_t>(text) & 1)
        return ConvertScalar<UntilNul>(text, limit);
    return ConvertLong<UntilNul>(text, limit);
}

// The AVX2 kernel: the measuring pass 16 units a load, and text of mixed
// widths 16 units at a time (8 near the ends of runs, as with SSE4.1). Texts
// under two blocks go to the SSE4.1 kernel, whose constants cost less to make.
#include <algorithm>
#include <cstring>

#include "host/utf8/kernels.hpp"

#if MLOAF_UTF8_X86
// Compiled for AVX2 (and so for SSE4.1 too).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace MLoaf::utf8::avx2 {
namespace {

#define MLOAF_UTF8_SSE41 1
#define MLOAF_UTF8_AVX2 1
#include "host/utf8/vectors.inl"

#include "host/utf8/measure.inl"

#include "host/utf8/runs.inl"

#include "host/utf8/groups.inl"

// As Consts, for 16 units.
struct Consts2 {
    W ff80, f800, ff00, d800, fc00, x3f00, x80e0, x4000, x3f, x80, x3ff, x40, x30, x0f, xf0, x80c0, x80f0, x8080;
};

inline const Consts2& MakeConsts2()
{
    static_assert(sizeof(Consts2) == sizeof(ConstTable));
    return Opaque<Consts2>(&kConstTable);
}

inline W Two2(W u, const Consts2& k)
{
    return _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi16(u, 6), _mm256_and_si256(_mm256_slli_epi16(u, 8), k.x3f00)),
                           k.x80c0);
}

// Shuffle a for the first half, b for the second.
inline W Patterns(const ShuffleTable& table, unsigned a, unsigned b)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const V*>(table.shuffle[a]))),
                                   _mm_load_si128(reinterpret_cast<const V*>(table.shuffle[b])), 1);
}

// 16 units of U+0000..U+07FF, `ascii` the movemask of their packed ASCII
// lanes: their one or two bytes each into `o`, which moves past them.
MLOAF_ALWAYS_INLINE void PutTwo16(W u, W below80, unsigned ascii, char*& o, const Consts2& k)
{
    unsigned a = ascii & 0xFF, b = (ascii >> 16) & 0xFF;
    W bytes = _mm256_shuffle_epi8(_mm256_blendv_epi8(Two2(u, k), u, below80), Patterns(kTwoTable, a, b));
    _mm_storeu_si128(reinterpret_cast<V*>(o), Low(bytes));
    o += kTwoTable.length[a];
    _mm_storeu_si128(reinterpret_cast<V*>(o), High(bytes));
    o += kTwoTable.length[b];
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
            PutTwo16(u, below80, ascii, o, k);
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
        PutTwo16(u, below80, static_cast<unsigned>(_mm256_movemask_epi8(_mm256_packs_epi16(below80, below80))), o, k);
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

// Out of line, as EncodeMixedEnd: their constants are made only where they
// are used.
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

#include "host/utf8/convert.inl"
#undef MLOAF_UTF8_SSE41
#undef MLOAF_UTF8_AVX2

} // namespace

template <bool UntilNul>
std::string Convert(const RC::CharType* text, std::size_t limit)
{
    return ConvertText<UntilNul>(text, limit);
}

template std::string Convert<false>(const RC::CharType* text, std::size_t limit);
template std::string Convert<true>(const RC::CharType* text, std::size_t limit);

} // namespace MLoaf::utf8::avx2
#endif
#include "host/utf8/target_end.inl"

// The SSE2 kernel, the x86-64 baseline: the measuring pass as the others, and
// text of mixed widths written 8 units of one width at a time, else unit by
// unit.
#include <algorithm>
#include <cstring>

#include "host/utf8/kernels.hpp"

#if MLOAF_UTF8_X86
namespace MLoaf::utf8::sse2 {
namespace {

#define MLOAF_UTF8_SSE41 0
#define MLOAF_UTF8_AVX2 0
#include "host/utf8/vectors.inl"

#include "host/utf8/measure.inl"

#include "host/utf8/runs.inl"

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

} // namespace MLoaf::utf8::sse2
#endif

// The SSSE3 and SSE4.1 kernel: text of mixed widths 8 units at a time
// through the shuffle tables (groups.inl).
#include <algorithm>
#include <cstring>

#include "host/utf8/kernels.hpp"

#if MLOAF_UTF8_X86
// Compiled for SSSE3 and SSE4.1 (MSVC compiles intrinsics for any target).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3,sse4.1"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("ssse3,sse4.1")
#endif
namespace MLoaf::utf8::sse41 {
namespace {

#define MLOAF_UTF8_SSE41 1
#define MLOAF_UTF8_AVX2 0
#include "host/utf8/vectors.inl"

#include "host/utf8/measure.inl"

#include "host/utf8/runs.inl"

#include "host/utf8/groups.inl"

#include "host/utf8/convert.inl"
#undef MLOAF_UTF8_SSE41
#undef MLOAF_UTF8_AVX2

} // namespace

template <bool UntilNul>
std::string Convert(const RC::CharType* text, std::size_t limit)
{
    return ConvertText<UntilNul>(text, limit);
}

template <bool UntilNul>
[[gnu::noinline]] std::string ConvertShort(const RC::CharType* text, std::size_t limit)
{
    return ShortText<UntilNul>(text, limit);
}

template std::string Convert<false>(const RC::CharType* text, std::size_t limit);
template std::string Convert<true>(const RC::CharType* text, std::size_t limit);
template std::string ConvertShort<false>(const RC::CharType* text, std::size_t limit);
template std::string ConvertShort<true>(const RC::CharType* text, std::size_t limit);

} // namespace MLoaf::utf8::sse41
#endif
#include "host/utf8/target_end.inl"

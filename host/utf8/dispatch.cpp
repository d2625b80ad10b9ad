// The converter's one choice of kernel: the widest instruction set the CPU
// and the system have, found once (CPUID and XGETBV); the scalar code off x86.
#include "host/utf8/kernels.hpp"
#include "host/utf8_converter.hpp"

#if MLOAF_UTF8_X86
#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#endif

namespace MLoaf {

namespace {

#if MLOAF_UTF8_X86
bool CpuHasSse41()
{
    // CPUID leaf 1, ECX: bit 9 SSSE3, bit 19 SSE4.1.
#if defined(_MSC_VER)
    int r[4] = {};
    __cpuid(r, 1);
    unsigned c = static_cast<unsigned>(r[2]);
#else
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
#endif
    return (c & (1u << 9)) && (c & (1u << 19));
}

bool CpuHasAvx2()
{
    // CPUID leaf 1, ECX: bit 27 OSXSAVE, bit 28 AVX; the system saves the
    // vector registers (XCR0 bits 1 and 2); leaf 7, EBX: bit 5 AVX2.
#if defined(_MSC_VER)
    int r[4] = {};
    __cpuid(r, 1);
    unsigned c = static_cast<unsigned>(r[2]);
    if (!(c & (1u << 27)) || !(c & (1u << 28)) || (_xgetbv(0) & 6) != 6)
        return false;
    __cpuidex(r, 7, 0);
    unsigned b = static_cast<unsigned>(r[1]);
#else
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1u << 27)) || !(c & (1u << 28)))
        return false;
    unsigned xcr0 = 0, xcr0_high = 0;
    asm volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    if ((xcr0 & 6) != 6 || !__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
#endif
    return (b & (1u << 5)) != 0;
}
#endif

Utf8Isa BestIsa()
{
#if MLOAF_UTF8_X86
    static const Utf8Isa best = !CpuHasSse41() ? Utf8Isa::Sse2 : CpuHasAvx2() ? Utf8Isa::Avx2 : Utf8Isa::Sse41;
    return best;
#else
    return Utf8Isa::Scalar;
#endif
}

template <bool UntilNul>
auto ConvertFor(Utf8Isa isa)
{
#if MLOAF_UTF8_X86
    if (isa == Utf8Isa::Avx2)
        return &utf8::avx2::Convert<UntilNul>;
    if (isa == Utf8Isa::Sse41)
        return &utf8::sse41::Convert<UntilNul>;
    if (isa == Utf8Isa::Sse2)
        return &utf8::sse2::Convert<UntilNul>;
#else
    (void)isa;
#endif
    return &utf8::ConvertScalar<UntilNul>;
}

} // namespace

Utf8Converter::Utf8Converter(Utf8Isa isa)
    : m_isa(isa == Utf8Isa::Best || !supported(isa) ? BestIsa() : isa), m_whole(ConvertFor<false>(m_isa)),
      m_until_nul(ConvertFor<true>(m_isa))
{
}

bool Utf8Converter::supported(Utf8Isa isa)
{
    return isa == Utf8Isa::Best || isa <= BestIsa();
}

std::string Utf8Converter::to_bytes(const RC::CharType* text, std::size_t length) const
{
    return m_whole(text, length);
}

std::string Utf8Converter::to_bytes_until_nul(const RC::CharType* text, std::size_t readable) const
{
    return m_until_nul(text, readable);
}

const Utf8Converter& SharedUtf8Converter()
{
    static const Utf8Converter converter;
    return converter;
}

} // namespace MLoaf

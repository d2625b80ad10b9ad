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
// CPUID leaf 1 ECX, leaf 7 EBX and ECX, and XCR0 (0 without OSXSAVE).
struct CpuFeatures {
    unsigned leaf1_c = 0, leaf7_b = 0, leaf7_c = 0, xcr0 = 0;
};

CpuFeatures ReadCpuFeatures()
{
    CpuFeatures f;
#if defined(_MSC_VER)
    int r[4] = {};
    __cpuid(r, 0);
    int top = r[0];
    __cpuid(r, 1);
    f.leaf1_c = static_cast<unsigned>(r[2]);
    if (top >= 7) {
        __cpuidex(r, 7, 0);
        f.leaf7_b = static_cast<unsigned>(r[1]);
        f.leaf7_c = static_cast<unsigned>(r[2]);
    }
    if (f.leaf1_c & (1u << 27))
        f.xcr0 = static_cast<unsigned>(_xgetbv(0));
#else
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return f;
    f.leaf1_c = c;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
        f.leaf7_b = b;
        f.leaf7_c = c;
    }
    if (f.leaf1_c & (1u << 27)) {
        unsigned xcr0_high = 0;
        asm volatile("xgetbv" : "=a"(f.xcr0), "=d"(xcr0_high) : "c"(0));
    }
#endif
    return f;
}

constexpr bool All(unsigned bits, unsigned mask)
{
    return (bits & mask) == mask;
}

Utf8Isa IsaOf(const CpuFeatures& f)
{
    // Leaf 1 ECX: bit 9 SSSE3, 19 SSE4.1, 23 POPCNT, 27 OSXSAVE, 28 AVX.
    if (!All(f.leaf1_c, 1u << 9 | 1u << 19))
        return Utf8Isa::Sse2;
    // The system saves the vector registers: XCR0 bits 1 and 2; leaf 7 EBX
    // bit 5 AVX2, 3 BMI1, 8 BMI2.
    if (!All(f.leaf1_c, 1u << 27 | 1u << 28) || !All(f.xcr0, 6) || !All(f.leaf7_b, 1u << 5))
        return Utf8Isa::Sse41;
    // AVX-512: XCR0 bits 5 to 7 (mask and upper registers); leaf 7 EBX bits
    // 16 F, 30 BW, 31 VL; ECX bits 1 VBMI, 6 VBMI2.
    if (All(f.xcr0, 0xE6) && All(f.leaf7_b, 1u << 3 | 1u << 8 | 1u << 16 | 1u << 30 | 1u << 31) &&
        All(f.leaf7_c, 1u << 1 | 1u << 6) && All(f.leaf1_c, 1u << 23))
        return Utf8Isa::Avx512;
    return Utf8Isa::Avx2;
}
#endif

Utf8Isa BestIsa()
{
#if MLOAF_UTF8_X86
    static const Utf8Isa best = IsaOf(ReadCpuFeatures());
    return best;
#else
    return Utf8Isa::Scalar;
#endif
}

template <bool UntilNul>
auto ConvertFor(Utf8Isa isa)
{
#if MLOAF_UTF8_X86
    if (isa == Utf8Isa::Avx512)
        return &utf8::avx512::Convert<UntilNul>;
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

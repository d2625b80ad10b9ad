#pragma once
// The converter's kernels, one translation unit per instruction set
// (sse2.cpp, sse41.cpp, avx2.cpp, avx512.cpp with avx512_short.cpp), each compiled for its own target and
// chosen at run time by dispatch.cpp. Each converts text of `limit` units
// (to_bytes), or up to its first U+0000 (UntilNul; `limit` units readable).
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host.hpp"
#include "host/utf8/plan.hpp"
#include "host/utf8/scalar.hpp"
#include "host/utf8/tables.hpp"

#if MLOAF_UTF8_X86
#include <immintrin.h>

namespace MLoaf::utf8 {

namespace sse2 {
template <bool UntilNul>
std::string Convert(const RC::CharType* text, std::size_t limit);
}

namespace sse41 {
template <bool UntilNul>
std::string Convert(const RC::CharType* text, std::size_t limit);
// Texts under two blocks, which the AVX2 kernel hands on.
template <bool UntilNul>
std::string ConvertShort(const RC::CharType* text, std::size_t limit);
} // namespace sse41

namespace avx2 {
template <bool UntilNul>
std::string Convert(const RC::CharType* text, std::size_t limit);
}

namespace avx512 {
template <bool UntilNul>
std::string Convert(const RC::CharType* text, std::size_t limit);
// Texts of at most 32 units (avx512_short.cpp), and of more (avx512.cpp:
// up to 64 in one go, longer ones measured, then written).
template <bool UntilNul>
std::string ConvertShort(const RC::CharType* text, std::size_t limit);
template <bool UntilNul>
std::string ConvertLong(const RC::CharType* text, std::size_t limit);
// The 32-bit constants from which both sources make the bytes of units of any
// width (AnyConsts, in its order), broadcast from memory.
inline constexpr std::uint32_t kAnyFormConstants[16] = {0x80,     0x800, 0xD800,   0x400,   0x3F00,      0x3F0000,
                                                        0x8080E0, 0xFF,  0x4000,   0x3000,  0xFFFFFF00u, 0x3FF,
                                                        0x40,     0x700, 0x80F000, 0xFF0000};
} // namespace avx512

} // namespace MLoaf::utf8
#endif

#pragma once
// The converter's pieces shared by every instruction set: a unit at a time
// (the reference the vector code keeps to), and the result's one allocation.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/host.hpp"

#if defined(__x86_64__) || defined(_M_X64)
#define MLOAF_UTF8_X86 1
#else
#define MLOAF_UTF8_X86 0
#endif

// Loop unrolling the kernels ask for (GCC and clang; MSVC decides alone).
#if defined(__GNUC__) || defined(__clang__)
#define MLOAF_UNROLL(n) _Pragma(MLOAF_UNROLL_TEXT(GCC unroll n))
#define MLOAF_UNROLL_TEXT(x) #x
#else
#define MLOAF_UNROLL(n)
#endif

// Inlined whatever the compiler's estimate: the group conversions inside
// their loops, whose constants then stay in registers.
#if defined(__GNUC__) || defined(__clang__)
#define MLOAF_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define MLOAF_ALWAYS_INLINE __forceinline
#else
#define MLOAF_ALWAYS_INLINE inline
#endif

namespace MLoaf::utf8 {

using Unit = std::uint16_t;

inline Unit At(const RC::CharType* text, std::size_t i)
{
    return static_cast<Unit>(text[i]);
}

[[noreturn]] inline void BadConversion()
{
    throw std::range_error("bad conversion");
}

// The measuring pass's running state.
struct Scan {
    std::size_t bytes = 0;
    bool pending = false; // the last unit was a high surrogate
};

// Measures one unit; false for a U+0000 that ends the text.
template <bool UntilNul>
inline bool MeasureUnit(Unit c, Scan& s)
{
    if (UntilNul && c == 0)
        return false;
    if (s.pending) {
        if ((c & 0xFC00) != 0xDC00)
            BadConversion();
        s.pending = false;
        s.bytes += 2;
    } else if (c < 0x80) {
        s.bytes += 1;
    } else if (c < 0x800) {
        s.bytes += 2;
    } else if ((c & 0xF800) != 0xD800) {
        s.bytes += 3;
    } else if (c < 0xDC00) {
        s.pending = true;
        s.bytes += 2;
    } else {
        BadConversion();
    }
    return true;
}

// Writes the code point at text[i] (measured well-formed); returns the index after it.
inline std::size_t EncodeOne(const RC::CharType* text, std::size_t i, char*& o)
{
    std::uint32_t c = At(text, i);
    if (c < 0x80) {
        *o++ = static_cast<char>(c);
        return i + 1;
    }
    if (c < 0x800) {
        o[0] = static_cast<char>(0xC0 | (c >> 6));
        o[1] = static_cast<char>(0x80 | (c & 0x3F));
        o += 2;
        return i + 1;
    }
    if ((c & 0xF800) != 0xD800) {
        o[0] = static_cast<char>(0xE0 | (c >> 12));
        o[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o[2] = static_cast<char>(0x80 | (c & 0x3F));
        o += 3;
        return i + 1;
    }
    c = 0x10000 + ((c - 0xD800) << 10) + (At(text, i + 1) - 0xDC00u);
    o[0] = static_cast<char>(0xF0 | (c >> 18));
    o[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    o[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    o[3] = static_cast<char>(0x80 | (c & 0x3F));
    o += 4;
    return i + 2;
}

// A string of exactly `size` bytes written by `write(char*)`, with one
// allocation of that size (none up to the inline capacity). Where the library
// has it, the bytes are not zero-filled first: at 64 KiB that fill costs as
// much as the conversion.
template <typename Write>
std::string MakeString(std::size_t size, Write write)
{
    // One named result, made in the caller's slot: with one for each way of
    // sizing it, the one returned was moved there.
#if defined(__cpp_lib_string_resize_and_overwrite)
    // Growing an empty string to under twice its inline capacity rounds the
    // allocation up; the sized constructor does not.
    const bool grow = size >= 2 * std::string().capacity();
    std::string out = grow ? std::string() : std::string(size, '\0');
    // The size, not the one the operation is given: GCC 12's library gives
    // it the rounded-up capacity.
    if (grow)
        out.resize_and_overwrite(size, [size](char*, std::size_t) { return size; });
#else
    std::string out(size, '\0');
#endif
    write(out.data());
    return out;
}

// Without vector instructions: one unit at a time.
template <bool UntilNul>
[[gnu::noinline]] std::string ConvertScalar(const RC::CharType* text, std::size_t limit)
{
    Scan s;
    std::size_t n = 0;
    while ((UntilNul || n < limit) && MeasureUnit<UntilNul>(At(text, n), s))
        ++n;
    if (s.pending)
        BadConversion();
    return MakeString(s.bytes, [&](char* o) {
        for (std::size_t i = 0; i < n;)
            i = EncodeOne(text, i, o);
    });
}

} // namespace MLoaf::utf8

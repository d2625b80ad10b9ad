/*
 * Turns the host's UTF-16 text into UTF-8 bytes and measures zero-terminated text, in vector
 * blocks where SSE2 is available and unit by unit otherwise. The conversion copies the leading
 * ASCII run first and returns at once if that was the whole text. Only a text with something else
 * in it gets the larger buffer and the encoding loop. No state is kept between calls, so one const
 * converter can be shared.
 */
#include "mod/host/utf8_converter.hpp"

#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace MLoaf {
namespace {

// Copies the leading ASCII code units of text[0, length) to out as bytes;
// returns how many it copied.
std::size_t CopyAsciiPrefix(const RC::CharType* text, std::size_t length, char* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // The mask covers bits 7 to 15, so a unit ANDed with it is zero only below 0x80: 0x0041 gives
    // 0, 0x00E9 gives 0x80.
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    // A block with a non-ASCII unit is not stored; the scalar loop below copies the ASCII units at
    // its start.
    for (; i + 16 <= length; i += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 8));
        __m128i beyond = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, zero)) != 0xFFFF)
            break;
        // Packing saturates to a byte, which changes nothing here because both halves were just
        // found to be below 0x80.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < length && static_cast<char16_t>(text[i]) < 0x80; ++i)
        out[i] = static_cast<char>(text[i]);
    return i;
}

} // namespace

std::size_t Utf16Length(const RC::CharType* text, std::size_t readable)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= readable; i += 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // The mask has two bits per code unit, hence the halving: a zero in unit 3 sets bits 6 and
        // 7, and 6 / 2 = 3.
        if (int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
    }
#endif
    while (text[i] != 0)
        ++i;
    return i;
}

std::string Utf8Converter::to_bytes(const RC::CharType* text, std::size_t length) const
{
    // ASCII needs one byte a code unit; anything else at most three (a
    // surrogate pair: two code units, four bytes).
    std::string out(length, '\0');
    std::size_t i = CopyAsciiPrefix(text, length, out.data());
    if (i == length)
        return out;
    // Growing the string may move it, so the write pointer is taken only afterwards.
    out.resize(i + (length - i) * 3);
    char* o = out.data() + i;
    while (i < length) {
        char32_t c = static_cast<char16_t>(text[i++]);
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (c >= 0xDC00 || i == length)
                throw std::range_error("bad conversion");
            char32_t low = static_cast<char16_t>(text[i]);
            if (low < 0xDC00 || low > 0xDFFF)
                throw std::range_error("bad conversion");
            ++i;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Cuts off what the worst-case size left unused.
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

const Utf8Converter& SharedUtf8Converter()
{
    static const Utf8Converter converter;
    return converter;
}

} // namespace MLoaf

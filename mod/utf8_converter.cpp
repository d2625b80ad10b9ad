/*
 * Converts UTF-16 to UTF-8 one code unit at a time: a leading ASCII run is copied directly, the
 * rest is encoded into one to four bytes per character. An unpaired surrogate ends the conversion
 * with an exception, so no partial result is returned.
 */
#include "mod/utf8_converter.hpp"

#include <stdexcept>

namespace MLoaf {

std::string Utf8Converter::to_bytes(const RC::CharType* text, std::size_t length) const
{
    std::string out;
    std::size_t i = 0;
    // ASCII runs are copied without a per-character branch ladder.
    while (i < length && static_cast<char16_t>(text[i]) < 0x80)
        ++i;
    out.resize(i);
    for (std::size_t k = 0; k < i; ++k)
        out[k] = static_cast<char>(text[k]);
    if (i == length)
        return out;
    // Three bytes a unit is the upper bound, so the appends below never reallocate.
    out.reserve(i + (length - i) * 3);
    while (i < length) {
        char32_t c = static_cast<char16_t>(text[i++]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A low surrogate cannot come first, and a high one needs a unit after it; testing the
            // end here keeps the next read inside the text.
            if (c >= 0xDC00 || i == length)
                throw std::range_error("bad conversion");
            char32_t low = static_cast<char16_t>(text[i]);
            if (low < 0xDC00 || low > 0xDFFF)
                throw std::range_error("bad conversion");
            ++i;
            // D83D DE00 becomes 0x1F600: 0x10000 + (0x3D << 10) + 0x200.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

const Utf8Converter& SharedUtf8Converter()
{
    static const Utf8Converter converter;
    return converter;
}

} // namespace MLoaf

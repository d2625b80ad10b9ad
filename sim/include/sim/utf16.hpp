#pragma once
// Lenient UTF-8 and UTF-16 conversions, for any 16-bit code unit type (the
// host's wide characters, char16_t). Standard headers only: the scenario
// reader, which links no host library, uses them too.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>

namespace sim {

// UTF-8 to UTF-16: a byte that starts no valid sequence becomes U+FFFD.
template <typename Unit>
std::basic_string<Unit> utf16_from_utf8(std::string_view text)
{
    static_assert(sizeof(Unit) == 2, "UTF-16 code units");
    std::basic_string<Unit> out;
    std::size_t i = 0;
    auto unit = [&](char32_t c) { out += static_cast<Unit>(c); };
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        char32_t c;
        std::size_t extra;
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            unit(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (std::size_t k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (!ok) {
            unit(0xFFFD);
            ++i;
            continue;
        }
        i += extra + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

// UTF-16 to UTF-8 for display: an unpaired surrogate becomes U+FFFD.
template <typename Unit>
std::string display_utf8_of(std::basic_string_view<Unit> text)
{
    static_assert(sizeof(Unit) == 2, "UTF-16 code units");
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A message as it is printed: a NUL byte shown as the escape \u0000, not
// ending the text where it stands.
inline std::string nul_escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\0')
            out += "\\u0000";
        else
            out += c;
    }
    return out;
}

// A name or text of the host's wide characters as messages show it: UTF-8,
// a NUL as the escape \u0000 (a narrow or C-string copy would end there).
template <typename Unit, typename = std::enable_if_t<sizeof(Unit) == 2>>
std::string nul_escaped(std::basic_string_view<Unit> text)
{
    return nul_escaped(std::string_view(display_utf8_of(text)));
}
template <typename Unit, typename = std::enable_if_t<sizeof(Unit) == 2>>
std::string nul_escaped(const std::basic_string<Unit>& text)
{
    return nul_escaped(std::basic_string_view<Unit>(text));
}

// A path as messages show it: UTF-8, any unpaired surrogate as U+FFFD.
inline std::string display_path(const std::filesystem::path& path)
{
#if defined(_WIN32)
    return display_utf8_of(std::wstring_view(path.native()));
#else
    return path.native();
#endif
}

} // namespace sim

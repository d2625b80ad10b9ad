#pragma once
// Host text: 16-bit code units on every target (char16_t on Linux, wchar_t on Windows).
#include <fstream>
#include <string>
#include <string_view>

#if defined(__linux__) && !defined(FORCE_U16)
#define FORCE_U16
#endif

namespace RC {
#if defined(FORCE_U16)
using CharType = char16_t;
#define STR(text) u##text
#else
using CharType = wchar_t;
#define STR(text) L##text
#endif
using StringType = std::basic_string<CharType>;
using StringViewType = std::basic_string_view<CharType>;
using StreamIType = std::basic_ifstream<CharType>;
using StreamOType = std::basic_ofstream<CharType>;

inline auto ToCharTypePtr(const void* text) -> const CharType*
{
    return static_cast<const CharType*>(text);
}
inline auto FromCharTypePtr(const CharType* text) -> const void*
{
    return text;
}
static_assert(sizeof(CharType) == 2, "host text is UTF-16");
} // namespace RC

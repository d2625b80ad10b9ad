#pragma once
// Host text: 16-bit code units on every target.
#include <string>
#include <string_view>

namespace RC {
#if defined(_WIN32)
using CharType = wchar_t;
#  define STR(text) L##text
#else
using CharType = char16_t;
#  define STR(text) u##text
#endif
using StringType = std::basic_string<CharType>;
using StringViewType = std::basic_string_view<CharType>;
static_assert(sizeof(CharType) == 2, "host text is UTF-16");
} // namespace RC

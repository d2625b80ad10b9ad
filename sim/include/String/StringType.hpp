#pragma once
// Host text: 16-bit code units on every target (char16_t on Linux, wchar_t on
// Windows). Like the host's header, this one brings only <string> and
// <type_traits>: a source that streams files or names std::basic_string_view
// directly includes <fstream> or <string_view> itself.
#include <string>
#include <type_traits>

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
static_assert(sizeof(CharType) == 2, "host text is UTF-16");

using StringType = std::basic_string<CharType>;
using StringViewType = std::basic_string_view<CharType>;
using StreamIType = std::basic_ifstream<CharType>;
using StreamOType = std::basic_ofstream<CharType>;

// Reinterprets a pointer to code units of CharType's size as CharType code
// units; a pointer to const stays one.
template <class Unit>
static auto ToCharTypePtr(Unit* text)
{
    static_assert(sizeof(Unit) == sizeof(CharType), "ToCharTypePtr: the unit must have CharType's size");
    if constexpr (std::is_const_v<Unit>)
        return reinterpret_cast<const CharType*>(text);
    else
        return reinterpret_cast<CharType*>(text);
}

// The way back: CharType code units seen as Target, which must have the same
// size; constness is kept as well.
template <class Target, class Source>
static auto FromCharTypePtr(Source* text)
{
    static_assert(sizeof(Target) == sizeof(CharType), "FromCharTypePtr: the target must have CharType's size");
    static_assert(std::is_same_v<std::remove_cv_t<Source>, CharType>,
                  "FromCharTypePtr: the argument must be CharType text");
    if constexpr (std::is_const_v<Source>)
        return reinterpret_cast<const Target*>(text);
    else
        return reinterpret_cast<Target*>(text);
}
} // namespace RC

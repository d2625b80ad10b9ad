#pragma once
// The text types of a host tree, enough for the real-host check's probe.
#include <string>
#include <type_traits>

namespace RC {
using CharType = char16_t;
using StringType = std::basic_string<CharType>;
using StringViewType = std::basic_string_view<CharType>;

template <class Unit>
auto ToCharTypePtr(Unit* text)
{
    static_assert(sizeof(Unit) == sizeof(CharType));
    return reinterpret_cast<std::conditional_t<std::is_const_v<Unit>, const CharType, CharType>*>(text);
}
} // namespace RC

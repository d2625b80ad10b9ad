#pragma once
// The order of the engine's name table: ASCII letters compare without case,
// every other code unit as it is. Object paths are made of names and are
// ordered so too.
#include <cstddef>

#include <String/StringType.hpp>

namespace sim {

constexpr RC::CharType folded(RC::CharType c)
{
    return c >= RC::CharType('a') && c <= RC::CharType('z') ? static_cast<RC::CharType>(c - ('a' - 'A')) : c;
}

struct NameLess {
    using is_transparent = void;
    bool operator()(RC::StringViewType a, RC::StringViewType b) const
    {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] == b[i])
                continue;
            const RC::CharType x = folded(a[i]);
            const RC::CharType y = folded(b[i]);
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

} // namespace sim

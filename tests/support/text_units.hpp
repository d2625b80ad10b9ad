#pragma once
// Wide text written as its code units, for texts that literals cannot spell
// (lone surrogates, embedded NULs, units above the narrow range).
#include <initializer_list>

#include <String/StringType.hpp>

namespace mloaf_test {

inline RC::StringType Units(std::initializer_list<unsigned> units)
{
    RC::StringType s;
    for (unsigned u : units)
        s.push_back(static_cast<RC::CharType>(u));
    return s;
}

} // namespace mloaf_test

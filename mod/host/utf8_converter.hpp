#pragma once
// UTF-16 to UTF-8, exact for well-formed text.
//
// Malformed UTF-16 is rejected, never replaced: a high surrogate not followed
// by a low one (also at the very end of the text) and a low surrogate without
// a high one before it raise std::range_error("bad conversion"). No byte
// order mark is read or written.
#include <cstddef>
#include <string>

#include "mod/host/host.hpp"

namespace MLoaf {

class Utf8Converter {
public:
    std::string to_bytes(const RC::CharType* text, std::size_t length) const;
};

// Code units before the first U+0000. The first `readable` units may be read
// in blocks (they must all be readable); the scan goes on past them one unit
// at a time.
std::size_t Utf16Length(const RC::CharType* text, std::size_t readable);

// The one converter the library shares: created on first use (thread-safe),
// destroyed when the library is unloaded.
const Utf8Converter& SharedUtf8Converter();

} // namespace MLoaf

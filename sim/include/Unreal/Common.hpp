/*
 * Maps the engine's integer and character names to fixed-width types, and supplies its macros
 * where they are not yet defined.
 */
#pragma once
// Unreal's basic types as the host's wrappers spell them.
#include <cstdint>

#include <Common.hpp>
#include <String/StringType.hpp>

namespace RC::Unreal {
using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using TCHAR = RC::CharType;
} // namespace RC::Unreal

#ifndef FORCEINLINE
#if defined(_MSC_VER)
#define FORCEINLINE __forceinline
#else
#define FORCEINLINE inline __attribute__((always_inline))
#endif
#endif

#ifndef TEXT
// Expands through STR, so a literal's prefix matches TCHAR.
#define TEXT(text) STR(text)
#endif

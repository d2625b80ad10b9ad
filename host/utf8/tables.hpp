#pragma once
// The converter's tables, made when compiling: the shuffles that compress
// the UTF-8 forms of a vector of units, the units before a block for its
// surrogate check, and the constants of the group conversions.
#include <cstdint>

#include "host/utf8/scalar.hpp"

namespace MLoaf::utf8 {

// The shuffles that compress a vector of UTF-8 forms, 16 bytes each, made
// when compiling: for each pattern of widths, the bytes to keep in order (the
// rest zero) and how many they are.
struct ShuffleTable {
    alignas(16) std::uint8_t shuffle[256][16];
    std::uint8_t length[256];
};

// 8 units, two bytes each: bit k of the index set when unit k is ASCII
// (its first byte only).
constexpr ShuffleTable MakeTwoTable()
{
    ShuffleTable t{};
    for (unsigned index = 0; index < 256; ++index) {
        unsigned n = 0;
        for (unsigned unit = 0; unit < 8; ++unit) {
            t.shuffle[index][n++] = static_cast<std::uint8_t>(2 * unit);
            if (!(index >> unit & 1))
                t.shuffle[index][n++] = static_cast<std::uint8_t>(2 * unit + 1);
        }
        t.length[index] = static_cast<std::uint8_t>(n);
        while (n < 16)
            t.shuffle[index][n++] = 0x80;
    }
    return t;
}

// 4 units, four bytes each (three-byte form, then a zero byte): bits 2k and
// 2k + 1 of the index set when unit k is below U+0080 and below U+0800 (its
// last byte, or last two bytes, only).
constexpr ShuffleTable MakeThreeTable()
{
    ShuffleTable t{};
    for (unsigned index = 0; index < 256; ++index) {
        unsigned n = 0;
        for (unsigned unit = 0; unit < 4; ++unit) {
            unsigned bits = index >> (2 * unit) & 3;
            unsigned width = bits & 1 ? 1 : bits & 2 ? 2 : 3;
            for (unsigned b = 3 - width; b < 3; ++b)
                t.shuffle[index][n++] = static_cast<std::uint8_t>(4 * unit + b);
        }
        t.length[index] = static_cast<std::uint8_t>(n);
        while (n < 16)
            t.shuffle[index][n++] = 0x80;
    }
    return t;
}

inline constexpr ShuffleTable kTwoTable = MakeTwoTable();
inline constexpr ShuffleTable kThreeTable = MakeThreeTable();

// 16 units, none a high surrogate or the last one ([1]): the units before a
// block, as CheckBlockSurrogates reads them.
struct alignas(32) BeforeTable {
    Unit units[2][16];
};

constexpr BeforeTable MakeBeforeTable()
{
    BeforeTable t{};
    t.units[1][15] = 0xFFFF;
    return t;
}

inline constexpr BeforeTable kBeforeTable = MakeBeforeTable();

// The constants of the group conversions, each repeated in 16 units.
struct alignas(32) ConstTable {
    Unit units[18][16];
};

constexpr ConstTable MakeConstTable()
{
    constexpr Unit values[18] = {0xFF80, 0xF800, 0xFF00, 0xD800, 0xFC00, 0x3F00, 0x80E0, 0x4000, 0x3F,
                                 0x80,   0x3FF,  0x40,   0x30,   0xF,    0xF0,   0x80C0, 0x80F0, 0x8080};
    ConstTable t{};
    for (int k = 0; k < 18; ++k)
        for (int lane = 0; lane < 16; ++lane)
            t.units[k][lane] = values[k];
    return t;
}

inline constexpr ConstTable kConstTable = MakeConstTable();

// Of ConstTable's rows, as vectors of 8 units.
struct alignas(16) NarrowTable {
    Unit units[18][8];
};

constexpr NarrowTable MakeNarrowTable()
{
    NarrowTable t{};
    for (int k = 0; k < 18; ++k)
        for (int lane = 0; lane < 8; ++lane)
            t.units[k][lane] = kConstTable.units[k][lane];
    return t;
}

inline constexpr NarrowTable kNarrowTable = MakeNarrowTable();

} // namespace MLoaf::utf8

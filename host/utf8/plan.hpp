#pragma once
// The measuring pass's result, which the writing pass follows: the text as
// runs of one kind of unit (or of mixed widths).
#include <cstddef>
#include <cstdint>

#include "host/utf8/scalar.hpp"

namespace MLoaf::utf8 {

// What the measuring pass found about a stretch of the text, and so how the
// writing pass converts it.
enum class Kind : std::uint8_t {
    Ascii, // U+0001..U+007F (U+0000 too when converting a given length)
    Two,   // U+0080..U+07FF
    Three, // U+0800..U+FFFF, no surrogates
    Pairs, // surrogate pairs only, possibly continuing one begun before
    // Kinds of mixed widths, each also holding the kinds before it of no
    // more bytes a unit: converted a vector of units at a time.
    Latin, // U+0000..U+07FF
    Bmp,   // U+0000..U+FFFF, no surrogates
    Mixed, // anything
};

// Whether a run of `outer` may take in a block of `inner` (a Mixed run takes
// in none: it converts more slowly than any other).
constexpr bool Holds(Kind outer, Kind inner)
{
    switch (outer) {
    case Kind::Latin:
        return inner == Kind::Ascii || inner == Kind::Two;
    case Kind::Bmp:
        return inner != Kind::Pairs && inner != Kind::Mixed;
    default:
        return false;
    }
}

// The narrowest kind holding both.
constexpr Kind Union(Kind a, Kind b)
{
    if (a == b || Holds(a, b))
        return a;
    if (Holds(b, a))
        return b;
    if (Holds(Kind::Latin, a) && Holds(Kind::Latin, b))
        return Kind::Latin;
    if (Holds(Kind::Bmp, a) && Holds(Kind::Bmp, b))
        return Kind::Bmp;
    return Kind::Mixed;
}

struct Run {
    std::size_t end;
    Kind kind;
};

// The measuring pass's result: the units to convert, the result's size and
// the text as runs of one kind (or of mixed widths). Runs beyond the last
// slot join the last one, of a kind holding both.
struct Plan {
    static constexpr std::size_t kMaxRuns = 16;
    static constexpr std::size_t kBlock = 64;
    std::size_t units = 0;
    std::size_t bytes = 0;
    std::size_t count = 0;
    Run runs[kMaxRuns];
    // The last run's end and kind.
    std::size_t end = 0;
    Kind kind = Kind::Mixed;

    MLOAF_ALWAYS_INLINE void add(Kind next, std::size_t next_end)
    {
        if (next_end <= end)
            return;
        // A run of mixed widths takes in single blocks of the kinds it holds:
        // text with few wider units is not cut into runs at each block.
        if (count > 0 && (next == kind || (Holds(kind, next) && next_end - end <= kBlock))) {
            runs[count - 1].end = next_end;
        } else if (count < kMaxRuns) {
            runs[count++] = {next_end, next};
            kind = next;
        } else {
            kind = Union(kind, next);
            runs[count - 1] = {next_end, kind};
        }
        end = next_end;
    }
};

} // namespace MLoaf::utf8

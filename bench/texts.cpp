/*
 * Builds reproducible UTF-16 texts of a requested length for timing conversions. Plain kinds walk
 * through a code point range in order; mixed kinds imitate written text by drawing words, gaps and
 * symbols from a small seeded generator that appends to its own buffer. Equal arguments give equal
 * text, and the variant shifts the starting point or seed so that callers can cycle through
 * different texts.
 */
#include "texts.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace mloaf_bench {

namespace {

// Words, spaces and punctuation from a fixed seed, as code points.
class TextWriter {
public:
    TextWriter(std::size_t units, unsigned variant) : m_units(units), m_state(0x9E3779B9u + variant * 0x2545F491u)
    {
        m_text.reserve(units + 1);
    }

    bool full() const { return m_text.size() >= m_units; }
    // Callers test full() between items, not between letters, so the last word or gap can run past
    // m_units and is cut off here. The cut can't split a surrogate pair because put() keeps pairs
    // off that boundary. Moves the buffer out, so call it last.
    RC::StringType take()
    {
        m_text.resize(m_units);
        return std::move(m_text);
    }

    std::uint32_t below(std::uint32_t n)
    {
        // xorshift32
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // Scales the state to 0..n-1 by keeping the high half of the product: a state of
        // 0x80000000 with n = 10 gives 5. Every draw advances the one shared state, so adding or
        // reordering draws changes all the text after it.
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(m_state) * n) >> 32);
    }
    bool chance(std::uint32_t per_mille) { return below(1000) < per_mille; }

    void put(char32_t c)
    {
        // A pair never straddles the end: an ASCII letter in its place.
        if (c >= 0x10000 && m_text.size() + 1 == m_units)
            c = U'x';
        if (c < 0x10000) {
            m_text.push_back(static_cast<RC::CharType>(c));
        } else {
            // For U+1F600 the offset is 0xF600, giving the pair 0xD83D, 0xDE00.
            m_text.push_back(static_cast<RC::CharType>(0xD800 + ((c - 0x10000) >> 10)));
            m_text.push_back(static_cast<RC::CharType>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }

    // A word of 1 to 9 letters, each from `letter`, then the gap after it.
    template <typename Letter>
    void word(Letter letter)
    {
        for (std::uint32_t n = 1 + below(9); n > 0; --n)
            put(letter());
        gap();
    }

    // A space, sometimes after punctuation; now and then a line break.
    void gap()
    {
        static constexpr char32_t kMarks[] = {U',', U'.', U'!', U'?', U';', U':', U')', U'"'};
        // About 15% of gaps get a mark; the 8 must match the length of kMarks.
        if (chance(150))
            put(kMarks[below(8)]);
        put(chance(20) ? U'\n' : U' ');
    }

    std::uint32_t letter(char32_t first, std::uint32_t count) { return first + below(count); }

private:
    std::size_t m_units;
    RC::StringType m_text;
    // Must not be zero: xorshift maps zero to itself, and every draw would then be 0.
    std::uint32_t m_state;
};

RC::StringType MakeRealText(Script script, std::size_t units, unsigned variant)
{
    TextWriter w(units, variant);
    auto latin = [&] { return w.letter(U'a', 26); };
    // The first item is of the kind that makes the text mixed: even 16 units are.
    for (bool first = true; !w.full(); first = false) {
        switch (script) {
        case Script::Accented:
            w.word([&] {
                bool accented = first || w.chance(30);
                // Cleared inside the lambda, so just the opening letter is forced to be accented;
                // later ones are at 3%.
                first = false;
                return accented ? w.letter(0xC0, 0x40) : latin();
            });
            break;
        case Script::Cyrillic:
            w.word([&] { return w.letter(0x430, 32); });
            break;
        case Script::Scripts: {
            static constexpr std::pair<char32_t, std::uint32_t> kAlphabets[] = {
                {U'a', 26},  {0x3B1, 25}, {0x430, 32}, {0x5D0, 27},
                {0x627, 36}, {0x915, 37}, {0xE01, 46}, {0x4E00, 0x5200},
            };
            auto [from, count] = kAlphabets[w.below(8)];
            w.word([&] { return w.letter(from, count); });
            break;
        }
        case Script::CjkAscii:
            // A run of ideographs ending in an ideographic comma or full stop,
            // or an ASCII word or number between spaces.
            if (!first && w.chance(700)) {
                for (std::uint32_t n = 2 + w.below(18); n > 0; --n)
                    w.put(w.letter(0x4E00, 0x5200));
                w.put(w.chance(500) ? 0x3001 : 0x3002);
            } else {
                w.put(U' ');
                if (w.chance(500))
                    w.word(latin);
                else
                    w.word([&] { return w.letter(U'0', 10); });
            }
            break;
        case Script::EmojiWords:
            w.word(latin);
            // The forced first emoji fits even in 16 units: at most 9 letters, a mark and a space
            // come before its two units.
            if (first || w.chance(250)) {
                w.put(w.letter(0x1F600, 0x50));
                w.put(U' ');
            }
            break;
        default:
            // Nothing would be appended for such a kind, so looping on would never fill the text.
            return {};
        }
    }
    return w.take();
}

} // namespace

RC::StringType MakeText(Script script, std::size_t units, unsigned variant)
{
    // Relies on the enum's order: the kinds from Accented onwards are the mixed ones.
    if (script >= Script::Accented)
        return MakeRealText(script, units, variant);
    RC::StringType text;
    text.reserve(units);
    // Variant 1 of Ascii starts at 0x20 + 37 = 0x45, the letter E.
    for (std::size_t i = std::size_t{variant} * 37; text.size() < units; ++i) {
        switch (script) {
        case Script::Ascii:
            text.push_back(static_cast<RC::CharType>(0x20 + i % 95));
            break;
        case Script::TwoByte:
            text.push_back(static_cast<RC::CharType>(0x80 + i % 0x780));
            break;
        case Script::Cjk:
            text.push_back(static_cast<RC::CharType>(0x4E00 + i % 0x5200));
            break;
        case Script::Emoji: {
            char32_t c = 0x1F600 + i % 0x50;
            text.push_back(static_cast<RC::CharType>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<RC::CharType>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            break;
        }
        default:
            break;
        }
    }
    return text;
}

} // namespace mloaf_bench

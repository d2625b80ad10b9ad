// The UTF-16 to UTF-8 converter, every instruction set the CPU has, against
// the converter it replaced (kept here as the reference): the same bytes, the
// same errors and a result of exactly its size, on a million random texts
// (runs of one kind of unit, and words of mixed kinds between spaces, as real
// text is; a tenth of them in the
// sanitizer build, which runs unoptimised and looks for memory errors, not
// for more texts) and on runs of one kind at every
// length and alignment around the converter's block sizes.
#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/utf8_converter.hpp"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomTexts = 100000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kRandomTexts = 100000;
#else
constexpr int kRandomTexts = 1000000;
#endif
#else
constexpr int kRandomTexts = 1000000;
#endif

using MLoaf::Utf8Converter;
using MLoaf::Utf8Isa;

// The previous converter, unit by unit.
std::string ReferenceToBytes(const RC::CharType* text, std::size_t length)
{
    std::string out;
    std::size_t i = 0;
    while (i < length && static_cast<char16_t>(text[i]) < 0x80)
        ++i;
    out.resize(i);
    for (std::size_t k = 0; k < i; ++k)
        out[k] = static_cast<char>(text[k]);
    if (i == length)
        return out;
    out.reserve(i + (length - i) * 3);
    while (i < length) {
        char32_t c = static_cast<char16_t>(text[i++]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (c >= 0xDC00 || i == length)
                throw std::range_error("bad conversion");
            char32_t low = static_cast<char16_t>(text[i]);
            if (low < 0xDC00 || low > 0xDFFF)
                throw std::range_error("bad conversion");
            ++i;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// A conversion's bytes, or "error: " and the message of the range_error it raised.
template <typename Convert>
std::string Outcome(Convert convert, bool exact_capacity)
{
    try {
        std::string out = convert();
        // One allocation of the exact size, or the inline buffer.
        if (exact_capacity && out.capacity() != out.size() && out.size() > std::string().capacity())
            return "capacity " + std::to_string(out.capacity()) + " for " + std::to_string(out.size()) + " bytes";
        return out;
    } catch (const std::range_error& e) {
        return std::string("error: ") + e.what();
    }
}

std::string Hex(const RC::CharType* text, std::size_t length)
{
    std::ostringstream s;
    s << std::hex;
    for (std::size_t i = 0; i < length && i < 400; ++i)
        s << static_cast<unsigned>(static_cast<char16_t>(text[i])) << ' ';
    if (length > 400)
        s << "... (" << std::dec << length << " units)";
    return s.str();
}

std::vector<Utf8Converter> EveryConverter()
{
    std::vector<Utf8Converter> out;
    for (Utf8Isa isa : {Utf8Isa::Scalar, Utf8Isa::Sse2, Utf8Isa::Sse41, Utf8Isa::Avx2, Utf8Isa::Avx512})
        if (Utf8Converter::supported(isa))
            out.emplace_back(isa);
    return out;
}

const char* Name(Utf8Isa isa)
{
    switch (isa) {
    case Utf8Isa::Scalar:
        return "scalar";
    case Utf8Isa::Sse2:
        return "SSE2";
    case Utf8Isa::Sse41:
        return "SSE4.1";
    case Utf8Isa::Avx2:
        return "AVX2";
    case Utf8Isa::Avx512:
        return "AVX-512";
    default:
        return "best";
    }
}

// Texts as a buffer that ends in U+0000, the text starting `offset` units in
// (so that every alignment is seen).
struct Text {
    std::vector<RC::CharType> buffer;
    std::size_t offset = 0;
    std::size_t length = 0;
    const RC::CharType* data() const { return buffer.data() + offset; }
};

enum class Piece { Ascii, Two, ThreeLow, ThreeHigh, Pair, Odd };

// Random texts from a fixed seed: pieces of one kind of unit, of lengths from
// one unit to several of the converter's blocks.
class TextMaker {
public:
    explicit TextMaker(std::uint64_t seed) : m_state(seed) {}

    Text make()
    {
        Text t;
        t.offset = below(8);
        t.buffer.assign(t.offset, STR('#'));
        std::size_t target = t.offset + pick_length();
        bool odd = chance(10); // lone or misordered surrogates, U+0000
        if (chance(40)) {
            // Like real text: words of one kind of letter between spaces and
            // punctuation, now and then an odd unit.
            while (t.buffer.size() < target) {
                Piece piece = static_cast<Piece>(below(5));
                for (std::size_t n = 1 + below(9); n > 0; --n)
                    add(odd && chance(3) ? Piece::Odd : piece, t.buffer);
                if (chance(15))
                    t.buffer.push_back(static_cast<RC::CharType>(chance(50) ? u',' : u'.'));
                t.buffer.push_back(static_cast<RC::CharType>(u' '));
            }
            t.length = t.buffer.size() - t.offset;
            t.buffer.push_back(0);
            return t;
        }
        while (t.buffer.size() < target) {
            Piece piece = static_cast<Piece>(below(odd ? 6 : 5));
            std::size_t n = segment_length();
            for (std::size_t k = 0; k < n && t.buffer.size() <= target; ++k)
                add(piece, t.buffer);
        }
        t.length = t.buffer.size() - t.offset;
        t.buffer.push_back(0);
        return t;
    }

    std::size_t below(std::size_t n) { return static_cast<std::size_t>((next() >> 32) * n >> 32); }
    bool chance(unsigned percent) { return below(100) < percent; }

private:
    // splitmix64
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::size_t pick_length()
    {
        unsigned r = static_cast<unsigned>(below(100));
        if (r < 70)
            return below(32);
        if (r < 98)
            return 32 + below(128);
        return 160 + below(1040);
    }

    std::size_t segment_length()
    {
        unsigned r = static_cast<unsigned>(below(100));
        if (r < 50)
            return 1 + below(8);
        if (r < 85)
            return 8 + below(100);
        return 64 + below(640);
    }

    unsigned unit(unsigned lo, unsigned hi) { return lo + static_cast<unsigned>(below(hi - lo + 1)); }

    void add(Piece piece, std::vector<RC::CharType>& units)
    {
        auto put = [&](unsigned u) { units.push_back(static_cast<RC::CharType>(u)); };
        switch (piece) {
        case Piece::Ascii:
            put(unit(1, 0x7F));
            break;
        case Piece::Two:
            put(unit(0x80, 0x7FF));
            break;
        case Piece::ThreeLow:
            put(unit(0x800, 0xD7FF));
            break;
        case Piece::ThreeHigh:
            put(unit(0xE000, 0xFFFF));
            break;
        case Piece::Pair:
            put(unit(0xD800, 0xDBFF));
            put(unit(0xDC00, 0xDFFF));
            break;
        case Piece::Odd:
            switch (below(5)) {
            case 0:
                put(unit(0xD800, 0xDBFF)); // lone high
                break;
            case 1:
                put(unit(0xDC00, 0xDFFF)); // lone low
                break;
            case 2:
                put(unit(0xDC00, 0xDFFF)); // low then high
                put(unit(0xD800, 0xDBFF));
                break;
            case 3:
                put(unit(0xD800, 0xDBFF)); // two highs, then a low
                put(unit(0xD800, 0xDBFF));
                put(unit(0xDC00, 0xDFFF));
                break;
            default:
                put(0);
                break;
            }
            break;
        }
    }

    std::uint64_t m_state;
};

std::size_t FirstNul(const RC::CharType* text)
{
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// Compares every converter with the reference on one text, in both modes;
// returns the first difference, or an empty string.
std::string Differences(const std::vector<Utf8Converter>& converters, const Text& t, std::size_t readable,
                        bool* rejected = nullptr)
{
    const RC::CharType* p = t.data();
    const std::string whole = Outcome([&] { return ReferenceToBytes(p, t.length); }, false);
    const std::size_t nul = FirstNul(p);
    const std::string until_nul = nul == t.length ? whole : Outcome([&] { return ReferenceToBytes(p, nul); }, false);
    if (rejected)
        *rejected = whole.rfind("error: ", 0) == 0;
    for (const auto& c : converters) {
        std::string got = Outcome([&] { return c.to_bytes(p, t.length); }, true);
        if (got != whole)
            return std::string(Name(c.isa())) + " to_bytes differs on " + Hex(p, t.length);
        got = Outcome([&] { return c.to_bytes_until_nul(p, readable); }, true);
        if (got != until_nul)
            return std::string(Name(c.isa())) + " to_bytes_until_nul (readable " + std::to_string(readable) +
                   ") differs on " + Hex(p, t.length);
    }
    return {};
}

TEST(Utf8Converter, EveryInstructionSetMatchesThePreviousConverterOnAMillionRandomTexts)
{
    const auto converters = EveryConverter();
    TextMaker maker(20261218);
    std::size_t errors = 0, units = 0;
    for (int n = 0; n < kRandomTexts; ++n) {
        Text t = maker.make();
        // Readable as an FString's element count, sometimes fewer: the scan
        // for U+0000 then goes on past them.
        std::size_t readable = maker.chance(80) ? t.length + 1 : maker.below(t.length + 2);
        bool rejected = false;
        ASSERT_EQ(Differences(converters, t, readable, &rejected), "") << "text " << n;
        units += t.length;
        errors += rejected;
    }
    // The texts exercise both outcomes and the long blocks.
    EXPECT_GT(errors, kRandomTexts / 50u);
    EXPECT_LT(errors, kRandomTexts / 3u);
    EXPECT_GT(units, kRandomTexts * 40u);
}

// Runs of one kind, every length near the block sizes, at every alignment,
// alone and followed by each kind of unit, so that each run ends inside,
// at and just past a block.
TEST(Utf8Converter, RunsOfOneKindConvertAtEveryLengthAndAlignmentAroundTheBlockSizes)
{
    const auto converters = EveryConverter();
    const std::vector<RC::CharType> fillers[] = {
        {STR('a')},
        {static_cast<RC::CharType>(0xE9)},
        {static_cast<RC::CharType>(0x4E2D)},
        {static_cast<RC::CharType>(0xFF01)},
        {static_cast<RC::CharType>(0xD83D), static_cast<RC::CharType>(0xDE00)},
    };
    const std::vector<RC::CharType> tails[] = {
        {},
        {STR('z')},
        {static_cast<RC::CharType>(0x7FF)},
        {static_cast<RC::CharType>(0xFFFF)},
        {static_cast<RC::CharType>(0xDBFF), static_cast<RC::CharType>(0xDFFF)},
        {static_cast<RC::CharType>(0xD800)},
        {static_cast<RC::CharType>(0xDC00)},
        {0, STR('x')},
    };
    // Around 32 units, one, two and three blocks every length from 9 below to 8 above;
    // around the AVX-512 ASCII chunk and counts (256, 512), the ASCII chunk
    // (1,024) and a block past it, the ends only.
    std::vector<std::size_t> lengths;
    for (std::size_t base : {0, 32, 64, 128, 192})
        for (std::size_t d = 0; d < 18; ++d)
            if (base + d >= 9)
                lengths.push_back(base + d - 9);
    for (std::size_t base : {256, 512, 1024, 1088})
        for (std::size_t d : {0, 1, 8, 9, 10, 17})
            lengths.push_back(base + d - 9);
    for (const auto& filler : fillers)
        for (std::size_t length : lengths)
            for (const auto& tail : tails)
                for (std::size_t offset = 0; offset < 8; ++offset) {
                    Text t;
                    t.offset = offset;
                    t.buffer.assign(offset, STR('#'));
                    while (t.buffer.size() < offset + length)
                        t.buffer.insert(t.buffer.end(), filler.begin(), filler.end());
                    t.buffer.insert(t.buffer.end(), tail.begin(), tail.end());
                    t.length = t.buffer.size() - offset;
                    t.buffer.push_back(0);
                    ASSERT_EQ(Differences(converters, t, t.length + 1), "");
                }
}

// Long enough that counts kept per vector lane (at most two a unit in each
// of 32 lanes) would overflow 16 bits if they were not summed on the way.
TEST(Utf8Converter, TextsOfMillionsOfUnitsCountEveryByte)
{
    const auto converters = EveryConverter();
    Text t;
    t.offset = 0;
    for (std::size_t k = 0; t.buffer.size() < 2'200'000; ++k) {
        t.buffer.push_back(static_cast<RC::CharType>(k % 7 == 0 ? STR('a') : 0x4E00 + k % 0x5200));
        if (k % 1000 == 999) {
            t.buffer.push_back(static_cast<RC::CharType>(0xD83D));
            t.buffer.push_back(static_cast<RC::CharType>(0xDE00));
        }
    }
    t.length = t.buffer.size();
    t.buffer.push_back(0);
    EXPECT_EQ(Differences(converters, t, t.length + 1), "");
    // And of one kind (three bytes a unit), which some kernels count apart.
    std::fill(t.buffer.begin(), t.buffer.end() - 1, static_cast<RC::CharType>(0x4E2D));
    EXPECT_EQ(Differences(converters, t, t.length + 1), "");
}

TEST(Utf8Converter, UnsupportedInstructionSetsFallBackToTheWidestTheCpuHas)
{
    Utf8Converter best;
    EXPECT_NE(best.isa(), Utf8Isa::Best);
    EXPECT_TRUE(Utf8Converter::supported(Utf8Isa::Scalar));
    EXPECT_EQ(Utf8Converter(Utf8Isa::Scalar).isa(), Utf8Isa::Scalar);
    for (Utf8Isa isa : {Utf8Isa::Sse41, Utf8Isa::Avx2, Utf8Isa::Avx512})
        EXPECT_EQ(Utf8Converter(isa).isa(), Utf8Converter::supported(isa) ? isa : best.isa()) << Name(isa);
#if defined(__x86_64__)
    EXPECT_TRUE(Utf8Converter::supported(Utf8Isa::Sse2));
#endif
}

} // namespace

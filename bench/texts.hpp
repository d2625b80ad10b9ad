#pragma once
// Texts for the converter's benchmarks and instruction figures (no other
// dependency: a comparison program may build it alone).
#include <cstddef>

#include "host/host.hpp"

namespace mloaf_bench {

// Text for the converter, `units` code units. The first four are of one
// script, cycling through its range (emoji as surrogate pairs); the others
// look like real text, from a fixed seed: words, spaces and punctuation.
enum class Script {
    Ascii,
    TwoByte,
    Cjk,
    Emoji,
    Accented,   // ASCII words, 3 % of the letters accented (U+00C0..U+00FF)
    Cyrillic,   // Cyrillic words, ASCII spaces and punctuation
    Scripts,    // words of Latin, Greek, Cyrillic, Hebrew, Arabic, Devanagari, Thai or CJK
    CjkAscii,   // CJK with ASCII words, numbers and punctuation among it
    EmojiWords, // ASCII words with an emoji after about one in four
};
// `variant` picks another text of the same kind and length (another seed,
// or another start in the range); variant 0 is the instruction figures' text.
RC::StringType MakeText(Script script, std::size_t units, unsigned variant = 0);

// Every script with its names in the benchmarks and in the instruction figures.
struct ScriptName {
    Script script;
    const char* bench;
    const char* figure;
};
inline constexpr ScriptName kScripts[] = {
    {Script::Ascii, "ascii", "ASCII"},
    {Script::TwoByte, "u0080_u07ff", "two-byte"},
    {Script::Cjk, "cjk", "CJK"},
    {Script::Emoji, "emoji", "emoji"},
    {Script::Accented, "accented", "accented Latin"},
    {Script::Cyrillic, "cyrillic", "Cyrillic words"},
    {Script::Scripts, "scripts", "words of eight scripts"},
    {Script::CjkAscii, "cjk_ascii", "CJK with ASCII"},
    {Script::EmojiWords, "emoji_words", "emoji among words"},
};

} // namespace mloaf_bench

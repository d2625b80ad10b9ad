// ue4ss-sim run --record: received texts written as scenario log lines that
// read back as the same text and level, and the edits it makes to a file.
#include <gtest/gtest.h>

#include "scenario/reading/reader.hpp"
#include "scenario/recording/record.hpp"
#include "support/text_units.hpp"

namespace sc = sim::scenario;
using Entry = sim::CaptureDevice::Entry;
using mloaf_test::Units;

namespace {
// Appends the piece count times, so "xyz" with a count of 200 gives 600 units. A count of zero or
// less gives an empty string.
RC::StringType Repeat(const RC::StringType& piece, int count)
{
    RC::StringType s;
    for (int i = 0; i < count; ++i)
        s += piece;
    return s;
}

// A received text: built from a view, so that the compiler sees no fixed-size copy.
Entry Text(RC::StringViewType text, std::optional<std::int32_t> level)
{
    return {RC::StringType(text), level};
}

// Puts the line into a minimal scenario as the sole entry of expect.log and runs the scenario
// reader over it, so the round trip covers parsing a whole file. The line must be one complete
// JSON value, a string or an object.
Entry ReadBack(const std::string& line)
{
    auto s = sc::read_scenario(R"({"expect": {"log": [)" + line + "]}}", "s.json");
    // at(0) throws when the reader yields no line, which gtest reports as a failure of the running
    // test.
    const auto& read = s.expect.log->lines.at(0);
    // Copying by iterators keeps embedded NULs, which a copy that stops at a terminator would cut
    // off. The level stays optional, so a JSON null comes back as no level.
    return {RC::StringType(read.text.begin(), read.text.end()), read.level};
}
} // namespace

TEST(Record, EveryReceivedTextIsWrittenAsALineThatReadsBackAsTheSameTextAndLevel)
{
    struct Case {
        const char* name;
        Entry entry;
        const char* json; // the form written, where it matters; nullptr: any
    };
    // A bare string stands for level 1 with a closing line feed. The object form adds just the
    // keys that differ from that, so level 0 without a line feed needs both. A single closing line
    // feed is implied: of the two in "a\n\n", one stays in the written text. Units written as
    // numbers are decimal: 0xDC00 is 56320 and 0xFFC3 is 65475.
    const Case cases[] = {
        {"a line at level 1", Text(STR("Maple Loaf\n"), 1), R"("Maple Loaf")"},
        {"no line feed", Text(STR("Get_Brio_CORE called"), 0),
         R"({"text": "Get_Brio_CORE called", "level": 0, "lineFeed": false})"},
        {"level 2", Text(STR("a\n"), 2), R"({"text": "a", "level": 2})"},
        {"no level", Text(STR("a\n"), std::nullopt), R"({"text": "a", "level": null})"},
        {"a negative level", Text(STR("a"), -7), nullptr},
        {"empty", Text(STR(""), 1), R"({"text": "", "lineFeed": false})"},
        {"a line feed alone", Text(STR("\n"), 1), R"("")"},
        {"two line feeds", Text(STR("a\n\n"), 1), R"("a\n")"},
        {"quotes, backslash, tab, control", {STR("\"q\"\\\t") + Units({1, 0x7F}) + STR("\n"), 1}, nullptr},
        {"an embedded NUL", {STR("a") + Units({0}) + STR("b\n"), 1}, nullptr},
        {"a surrogate pair", {STR("x") + Units({0xD83D, 0xDE00}) + STR("\n"), 1}, nullptr},
        {"unpaired surrogates",
         {Units({0xDC00, 'a', 0xD800}) + STR("\n"), 1},
         R"({"text": {"utf16": [56320, "a", 55296]}})"},
        {"widened bytes",
         {STR("Caf") + Units({0xFFC3, 0xFFA9}) + STR("\n"), 1},
         R"({"text": {"utf16": ["Caf", 65475, 65449]}})"},
        {"a long run of one piece",
         {STR("ab") + Repeat(STR("xyz"), 200) + STR("\n"), 1},
         R"({"text": {"utf16": ["ab", {"repeat": "xyz", "count": 200}]}})"},
        {"a long run of a piece with number units",
         {Repeat(STR("a") + Units({0xFFC3}), 300), 1},
         R"({"text": {"utf16": [{"repeat": ["a", 65475], "count": 300}]}, "lineFeed": false})"},
        {"a run of lone surrogates, then pairs",
         {Repeat(Units({0xD800}), 100) + Repeat(Units({0xD83D, 0xDE00}), 100), 1},
         nullptr},
        {"a long text without runs",
         {[] {
              RC::StringType s;
              // The units run from 0x4E00 to 0x5057, below the surrogates at 0xD800, and no two
              // are equal, so there is no run to shorten.
              for (unsigned i = 0; i < 600; ++i)
                  s.push_back(static_cast<RC::CharType>(0x4E00 + i));
              return s;
          }(),
          1},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string json = sc::line_json(c.entry);
        // Where the exact form is left open, the round trip below must still hold.
        if (c.json) {
            EXPECT_EQ(json, c.json);
        }
        EXPECT_EQ(ReadBack(json), c.entry) << json;
    }
}

// Comparing the complete result, not just the log, is what shows that indentation, CRLF breaks, a
// byte order mark and an escaped key outside the edit are kept.
TEST(Record, TheLogIsWrittenWhereItsExpectationStandsAndTheRestOfTheFileStaysByteForByte)
{
    const std::vector<std::string> lines{R"("a")", R"("b")"};
    struct Case {
        const char* name;
        std::string text;
        // Filled in order with the path of the log, a flag that is true where the file already has
        // that log and false where it has to be added, a flag set just for the log that held, and
        // the lines to write.
        sc::ReceivedLog log;
        std::string recorded;
        std::string note;
    };
    // New lines are indented from the line the array stands on: a "log" key at four spaces puts
    // its entries at six and the closing bracket back at four, while a file written on one line
    // gets entries at two and the bracket at none. An empty log is written as [] without breaks.
    const Case cases[] = {
        {"an array replaced",
         "{\n  \"expect\": {\n    \"log\": [\"x\"],\n    \"rows\": []\n  }\n}\n",
         {"/expect/log", true, false, lines},
         "{\n  \"expect\": {\n    \"log\": [\n      \"a\",\n      \"b\"\n    ],\n    \"rows\": []\n  }\n}\n",
         "/expect/log: written, 2 lines"},
        {"the array of an exact",
         R"({"timeline": [{"at": 0, "expect": {"log": {"exact": []}}}]})",
         {"/timeline/0/expect/log", true, false, lines},
         "{\"timeline\": [{\"at\": 0, \"expect\": {\"log\": {\"exact\": [\n  \"a\",\n  \"b\"\n]}}}]}",
         "/timeline/0/expect/log: written, 2 lines"},
        {"a key written with an escape",
         R"({"exp\u0065ct": {"log": []}})",
         {"/expect/log", true, false, {}},
         R"({"exp\u0065ct": {"log": []}})",
         "/expect/log: unchanged, 0 lines"},
        {"a subsequence left alone",
         R"({"expect": {"log": {"subsequence": ["x"]}}})",
         {"/expect/log", true, false, lines},
         R"({"expect": {"log": {"subsequence": ["x"]}}})",
         "/expect/log: left as written: a subsequence"},
        {"one that held left alone",
         R"({"expect": {"log": ["x"]}})",
         {"/expect/log", true, true, lines},
         R"({"expect": {"log": ["x"]}})",
         "1 log expectation held: left as written"},
        {"a final log added to expect",
         "{\n  \"expect\": {\n    \"rows\": []\n  }\n}",
         {"/expect/log", false, false, lines},
         "{\n  \"expect\": {\n    \"log\": [\n      \"a\",\n      \"b\"\n    ],\n    \"rows\": []\n  }\n}",
         "/expect/log: added, 2 lines"},
        {"a final log added to an empty expect",
         "{\n  \"expect\": {}\n}",
         {"/expect/log", false, false, {}},
         "{\n  \"expect\": {\n    \"log\": []\n  }\n}",
         "/expect/log: added, 0 lines"},
        {"expect added after the last key",
         "{\n  \"name\": \"n\"\n}\n",
         {"/expect/log", false, false, lines},
         "{\n  \"name\": \"n\",\n  \"expect\": {\n    \"log\": [\n      \"a\",\n      \"b\"\n    ]\n  }\n}\n",
         "/expect/log: added, 2 lines"},
        {"expect added to an empty file object",
         "\xEF\xBB\xBF{}",
         {"/expect/log", false, false, {}},
         "\xEF\xBB\xBF{\n  \"expect\": {\n    \"log\": []\n  }\n}",
         "/expect/log: added, 0 lines"},
        {"CRLF line breaks kept",
         "{\r\n  \"name\": \"n\"\r\n}\r\n",
         {"/expect/log", false, false, {R"("a")"}},
         "{\r\n  \"name\": \"n\",\r\n  \"expect\": {\r\n    \"log\": [\r\n      \"a\"\r\n    ]\r\n  }\r\n}\r\n",
         "/expect/log: added, 1 line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> notes;
        EXPECT_EQ(sc::record_logs(c.text, {c.log}, notes), c.recorded);
        // Stops here on a wrong count, because the next check reads notes[0].
        ASSERT_EQ(notes.size(), 1u);
        // rfind with position 0 can match at the start alone, so this asks whether the note begins
        // with the expected words; what follows them is left open.
        EXPECT_EQ(notes[0].rfind(c.note, 0), 0u) << notes[0];
    }
}

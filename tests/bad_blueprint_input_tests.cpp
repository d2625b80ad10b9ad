// Bad input from the Blueprint side, played through the stand-in host: each
// gives its own clear line or its defined result, and nothing else changes.
#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "support/blueprint_assets.hpp"
#include "support/mod_session.hpp"
#include "support/text_units.hpp"

using mloaf_test::BlueprintAssets;
using mloaf_test::Line;
using mloaf_test::ModSession;
using mloaf_test::Units;

namespace {
using Kind = sim::PropertyKind;

// The mod loaded, started and fully discovered; a proxy registered so that
// MLoaf_CPP_SetZukenIndex is hooked. The log starts empty.
class BadInput : public testing::Test {
protected:
    // The order of steps matters: the assets exist before the mod loads, so the tick after both
    // notifications can find them, and the proxy is registered only once discovery has ended. A
    // failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        assets = BlueprintAssets::Create(world());
        session.load();
        session.notify(sim::Notification::UnrealInit);
        session.notify(sim::Notification::CppModsLoaded);
        world().tick(0.25f);
        ASSERT_EQ(mloaf_test::TickNames(world()), mloaf_test::DiscoveryTicks());
        assets.CallRegisterProxy(world(), assets.proxy);
        ASSERT_EQ(world().hook_count(assets.set_zuken_index), 1u);
        // Taken after the proxy is registered, so the hook on set_zuken_index is part of the
        // baseline and TearDown notices a hook added or removed by the test body.
        hooks_before = world().hooks().size();
        // Cleared last, because the tests compare the whole log and would otherwise see the lines
        // of loading and registration.
        session.clear_log();
    }
    // Checks after every test that the bad input left no mark: the same number of hooks, the same
    // tick callbacks, no loader error and no violation noted by the world.
    void TearDown() override
    {
        EXPECT_EQ(world().hooks().size(), hooks_before);
        EXPECT_EQ(mloaf_test::TickNames(world()), mloaf_test::DiscoveryTicks());
        EXPECT_TRUE(session.loader().errors().empty());
        EXPECT_TRUE(world().violations().empty());
    }
    sim::World& world() { return session.world(); }
    // Builds the expected log line for text the mod writes byte by byte. Each byte is
    // sign-extended before it becomes a unit, so 'k' stays 0x006B while 0xF0 is -16 and becomes
    // 0xFFF0 in a 16-bit unit. Going through signed char keeps this the same on platforms where
    // plain char is unsigned. The newline is added here, so callers pass the text without one.
    static RC::StringType Narrow(const std::string& bytes)
    {
        RC::StringType s;
        for (char b : bytes)
            s.push_back(static_cast<RC::CharType>(static_cast<std::int16_t>(static_cast<signed char>(b))));
        return s + STR("\n");
    }

    ModSession session;
    BlueprintAssets assets;
    std::size_t hooks_before = 0;
};

// Ends in a newline because texts() is compared with it as it stands; a comparison through Line
// has to cut that last unit off.
const RC::StringType kTriggered = STR("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex Hook Triggered!\n");
} // namespace

TEST_F(BadInput, NullProxiesGiveTheirNullLinesAndLeaveTheParameterAlone)
{
    EXPECT_EQ(assets.CallRegisterProxy(world(), nullptr), nullptr);
    EXPECT_EQ(assets.CallDestroyedProxy(world(), nullptr), nullptr);
    EXPECT_EQ(session.entries(), (std::vector{Line(STR("MLoaf : Register Proxy : Passed Proxy is Null")),
                                              Line(STR("MLoaf : DestroyedProxy : Passed Proxy is Null"))}));
}

TEST_F(BadInput, ANullTableGivesTheNullTableLineAndChangesNoRow)
{
    // The row starts at 0, so a write of 5 would show in the last check.
    assets.CallSetZukenIndex(world(), nullptr, STR("Row_A"), 5);
    EXPECT_EQ(
        session.entries(),
        (std::vector{Line(kTriggered.substr(0, kTriggered.size() - 1)),
                     Line(STR("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex : Passed DataTable from BPs is nullptr"))}));
    EXPECT_EQ(assets.ZukanIndex(), 0);
}

TEST_F(BadInput, AProxyOfTheWrongClassIsRecordedAndNothingIsHooked)
{
    auto* other_class = world().create_class(STR("/Game/Mods/Other/Other.Other_C"));
    world().add_function(other_class, STR("SomethingElse"), {});
    auto* wrong = world().create_object(other_class, STR("/Game/Maps/Main.Main:PersistentLevel.Other_C_0"));
    // An object with no class at all: the call must give its answer without finding a function
    // through the class.
    auto* classless = world().create_object(nullptr, STR("/Game/Maps/Main.Main:PersistentLevel.NoClass_0"));
    EXPECT_EQ(assets.CallRegisterProxy(world(), wrong), nullptr);
    EXPECT_EQ(assets.CallDestroyedProxy(world(), classless), nullptr);
    // The hook already exists, so no lookup is made; the last object is recorded.
    EXPECT_EQ(session.entries(),
              (std::vector{Line(STR("QTRX : Register Proxy")), Line(STR("MLoaf : Register Proxy : Proxy Found?")),
                           Line(STR("QTRX : Register Proxy"))}));
}

// A table is accepted by the layout of its rows, not by its row name: each case has a Row_A, so
// the row is there to be found and only its structure is wrong.
TEST_F(BadInput, TablesOfAnotherRowStructureAreNeverWritten)
{
    struct Case {
        const char* what;
        std::vector<sim::PropertySpec> members; // empty: no row structure at all
    };
    // The third case keeps the name but moves the member to offset 0. The last two keep both the
    // name and offset 52 and change only the type, so a check of name and offset alone would let
    // them through.
    const std::vector<Case> cases = {
        {"no row structure", {}},
        {"a small row without ZukanIndex", {{STR("Id"), Kind::Int32, 0}}},
        {"ZukanIndex at another offset", {{STR("ZukanIndex"), Kind::Int32, 0}}},
        {"ZukanIndex as a float at offset 52", {{STR("Pad"), Kind::Int64, 0}, {STR("ZukanIndex"), Kind::Float, 52}}},
        {"ZukanIndex as a byte at offset 52", {{STR("Pad"), Kind::Int64, 0}, {STR("ZukanIndex"), Kind::Byte, 52}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one world, so each needs its own object paths: the suffix runs from A
        // for the first case to E for the fifth. It advances even when no structure is created.
        RC::StringType suffix = RC::StringType(1, static_cast<RC::CharType>('A' + n++));
        auto* layout = c.members.empty() ? nullptr
                                         : world().create_struct(STR("/Game/Data/Other.Other") + suffix, c.members);
        auto* table = world().create_table(STR("/Game/Data/DT_Other.DT_Other") + suffix, layout);
        std::uint8_t* row = world().add_row(table, STR("Row_A"));
        // Without a layout there is no size to ask for, so a single byte of the row is compared.
        std::size_t size = layout ? static_cast<std::size_t>(layout->GetPropertiesSize()) : 1;
        std::vector<std::uint8_t> before(row, row + size);
        session.clear_log();
        assets.CallSetZukenIndex(world(), table, STR("Row_A"), 77);
        // Comparing the raw bytes catches a write to any part of the row, including padding and
        // members other than ZukanIndex.
        EXPECT_EQ(std::vector<std::uint8_t>(row, row + size), before);
        // Fatal, because the next two checks index both lines.
        ASSERT_EQ(session.texts().size(), 2u);
        EXPECT_EQ(session.texts()[0], kTriggered);
        // The text of the refusal is left open here; it only must not be the line that reports a
        // change.
        EXPECT_NE(session.texts()[1], STR("MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Change Zuken Attempted!\n"));
    }
    EXPECT_EQ(assets.ZukanIndex(), 0);
}

TEST_F(BadInput, RowNamesTheTableLacksGiveTheRowNotFoundLine)
{
    // "Row_A_0" begins with the name of a row that exists, so a match on the prefix, or one that
    // drops the number suffix, would wrongly find Row_A. The last name holds an unpaired high
    // surrogate and must give the same line as the others.
    for (const RC::StringType& name : {RC::StringType(STR("Row_B")), RC::StringType(STR("None")), RC::StringType(),
                                       RC::StringType(STR("Row_A_0")), Units({'R', 0xD800})}) {
        session.clear_log();
        assets.CallSetZukenIndex(world(), assets.table, name, 9);
        EXPECT_EQ(session.texts(), (std::vector<RC::StringType>{
                                       kTriggered, STR("MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Table Row Not Found?\n")}));
    }
    EXPECT_EQ(assets.ZukanIndex(), 0);
}

TEST_F(BadInput, NegativeAndExtremeIndexesAreStoredAndWrittenInFull)
{
    struct Case {
        std::int32_t value;
        const char* decimal;
    };
    // The cases build on each other, since they all write the same row. INT32_MIN comes back at
    // the end, so it is also written over its direct neighbour INT32_MIN + 1.
    const Case cases[] = {{-1, "-1"}, {INT32_MIN, "-2147483648"},     {INT32_MAX, "2147483647"},
                          {0, "0"},   {INT32_MIN + 1, "-2147483647"}, {INT32_MIN, "-2147483648"}};
    // The row starts at 0. The first case then logs Before 0 and After -1, the second Before -1
    // and After -2147483648.
    std::string previous = "0";
    for (const auto& c : cases) {
        session.clear_log();
        assets.CallSetZukenIndex(world(), assets.table, STR("Row_A"), c.value);
        EXPECT_EQ(assets.ZukanIndex(), c.value);
        EXPECT_EQ(session.texts(),
                  (std::vector<RC::StringType>{kTriggered, Narrow("ZukanIndex Before : " + previous),
                                               Narrow("ZukanIndex After : " + std::string(c.decimal)),
                                               STR("MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Change Zuken Attempted!\n")}));
        previous = c.decimal;
    }
}

TEST_F(BadInput, UnpairedSurrogatesInEitherPositionAreAnsweredAndNeverLoggedAsText)
{
    const RC::StringType texts[] = {
        Units({0xD800}),                 // high alone
        Units({'a', 0xDBFF}),            // high at the very end
        Units({0xD83D, 'A', 'b'}),       // high followed by a non-surrogate
        Units({0xD83D, 0xD83D, 0xDE00}), // high followed by a high
        Units({0xDC00}),                 // low alone
        Units({0xDE00, 'x'}),            // low first
        Units({'x', 0xDFFF, 'y'}),       // low in the middle
        Units({0xD83D, 0xDE00, 0xDE00}), // a pair, then a stray low
    };
    for (const auto& text : texts) {
        session.clear_log();
        EXPECT_EQ(assets.CallGetResponse(world(), text), STR("CPPResponse"));
        // Fatal, because the checks below read the first entry.
        ASSERT_EQ(session.entries().size(), 1u);
        // One line, and not the raw text: the converter never replaces or passes a lone surrogate.
        EXPECT_EQ(session.entries()[0].level, 1);
        // None of the texts is empty; an empty one would be found at position 0 and fail this
        // check.
        EXPECT_EQ(session.texts()[0].find(text), RC::StringType::npos);
    }
    // The pair alone is fine: U+1F600 as its four UTF-8 bytes, each widened.
    session.clear_log();
    EXPECT_EQ(assets.CallGetResponse(world(), Units({0xD83D, 0xDE00})), STR("CPPResponse"));
    EXPECT_EQ(session.texts(), (std::vector<RC::StringType>{Narrow("\xF0\x9F\x98\x80")}));
}

TEST_F(BadInput, AOneMebibyteResponseTextIsLoggedWholeOnOneLineAndAnswered)
{
    // 1 MiB of UTF-16: ASCII, two- and three-byte characters and pairs, no U+0000.
    RC::StringType text;
    // Eight units that take 1, 2, 3, 4, 1, 2 and 3 bytes in UTF-8, 16 in all. 0x7FF is the last
    // character of two bytes and 0x800 the first of three.
    const RC::StringType pattern = Units({'a', 0xE9, 0x4E2D, 0xD83D, 0xDE00, 'z', 0x7FF, 0x800});
    while (text.size() * sizeof(RC::CharType) < (1u << 20))
        text += pattern;
    // With two-byte units the pattern is 16 bytes long and fits 65536 times exactly, so nothing is
    // cut. A pattern of another length could be cut inside the surrogate pair, and the text would
    // then count as malformed.
    text.resize((1u << 20) / sizeof(RC::CharType));
    EXPECT_EQ(assets.CallGetResponse(world(), text), STR("CPPResponse"));
    ASSERT_EQ(session.entries().size(), 1u);
    const RC::StringType line = session.texts()[0];
    EXPECT_EQ(line.back(), STR('\n'));
    std::string utf8 = sim::to_display_utf8(text);
    EXPECT_EQ(line, Narrow(utf8));
}

TEST_F(BadInput, ATextCutAtAnEmbeddedNulIsLoggedUpToIt)
{
    // The lone surrogate after the NUL shows where the text ends: if it were converted too, the
    // line would not be the plain "ok".
    EXPECT_EQ(assets.CallGetResponse(world(), Units({'o', 'k', 0, 0xD800})), STR("CPPResponse"));
    EXPECT_EQ(session.texts(), (std::vector<RC::StringType>{Narrow("ok")}));
}

// Editing a row's ZukanIndex: Blueprint calls of MLoaf_CPP_SetZukenIndex on a
// registered proxy, with the built mod library loaded into the stand-in host.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bridge_world.hpp"

using namespace mloaf_test;
using Kind = sim::PropertyKind;

namespace {
using Entries = std::vector<sim::CaptureDevice::Entry>;
// Log entries are compared whole and in order with what the session captured, so each text must
// match the library's message to the character, including the spaces around the colons, which
// differ from one message to the next.
const sim::CaptureDevice::Entry kTriggered = Line(STR("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex Hook Triggered!"));
const sim::CaptureDevice::Entry kNullTable =
    Line(STR("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex : Passed DataTable from BPs is nullptr"));
const sim::CaptureDevice::Entry kNoRow = Line(STR("MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Table Row Not Found?"));
const sim::CaptureDevice::Entry kAttempted = Line(STR("MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Change Zuken Attempted!"));
// Expected when the row was found but its structure does not have an int32 ZukanIndex at offset
// 52. No Before, After or Attempted entry goes with it.
const sim::CaptureDevice::Entry kRefused =
    Line(STR("MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Table Rows Have No int32 ZukanIndex At Offset 52, Not Changed!"));

// Takes the number as text, so a test spells out the decimal form it expects: Before("12") stands
// for "ZukanIndex Before : 12".
sim::CaptureDevice::Entry Before(const char* value)
{
    return Line(STR("ZukanIndex Before : ") + sim::from_utf8(value));
}
sim::CaptureDevice::Entry After(const char* value)
{
    return Line(STR("ZukanIndex After : ") + sim::from_utf8(value));
}

// Copies a row's raw bytes, so that a snapshot taken before a call can be compared with the row
// after it. A missing row gives an empty vector. A table without a row structure has no size to
// ask for, so one byte is copied.
std::vector<std::uint8_t> RowBytes(const sim::UDataTable* table, RC::StringViewType row)
{
    auto* data = table->FindRowUnchecked(RC::Unreal::FName(row));
    auto size = table->GetRowStruct() ? table->GetRowStruct()->GetPropertiesSize() : 1;
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>{};
}

// A started bridge with a registered proxy whose class function is hooked, and
// a Zukan table with the rows Wisp (12) and Ember (7).
struct Zukan : ::testing::Test {
    ModSession session;
    sim::UObject* proxy = nullptr;
    sim::UDataTable* table = nullptr;

    // The bridge has to be started first, because it supplies the library whose register_proxy is
    // called on the new proxy. The table is built after that, and the log is cleared last.
    void SetUp() override
    {
        auto library = StartBridge(session);
        auto* cls = CreateProxyClass(world(), STR("/Game/Mods/MapleLoaf/BP_MLoafProxy.BP_MLoafProxy_C"));
        proxy = world().create_object(cls, STR("/Game/Maps/Wildmere.Wildmere:PersistentLevel.BP_MLoafProxy_C_1"));
        CallWithProxy(world(), library.register_proxy, proxy);
        auto* row_struct = CreateZukanRowStruct(world(), STR("/Game/Data/Zukan/S_ZukanRow.S_ZukanRow"));
        table = CreateZukanTable(world(), STR("/Game/Data/Zukan/DT_Zukan.DT_Zukan"), row_struct,
                                 {{STR("Wisp"), 12}, {STR("Ember"), 7}});
        // Wisp's other members get known values, so a store that spills out of ZukanIndex can be
        // noticed later.
        auto* name = row_struct->FindProperty(RC::Unreal::FName(STR("DisplayName")));
        auto* sort_key = row_struct->FindProperty(RC::Unreal::FName(STR("SortKey")));
        auto* wisp = table->FindRowUnchecked(RC::Unreal::FName(STR("Wisp")));
        sim::write_property(*name, wisp, RC::StringType(STR("Wisp")));
        sim::write_property(*sort_key, wisp, std::int32_t{99});
        // Drops whatever starting and registering logged, so a test's entries begin with its own
        // first call.
        session.clear_log();
    }
    sim::World& world() { return session.world(); }
    // Makes the call on the registered proxy. The table may be null, which one test uses on
    // purpose.
    void Set(sim::UDataTable* t, RC::StringViewType row, std::int32_t value)
    {
        CallSetZukenIndex(world(), proxy, t, row, value);
    }
};
} // namespace

TEST_F(Zukan, ARowHolding12SetTo34LogsFourLinesAndReads34Afterwards)
{
    // Taken before the call, since the row's memory may change under a pointer but not under a
    // copy.
    auto ember = RowBytes(table, STR("Ember"));
    Set(table, STR("Wisp"), 34);
    EXPECT_EQ(session.entries(), (Entries{kTriggered, Before("12"), After("34"), kAttempted}));
    EXPECT_EQ(ReadZukanIndex(table, STR("Wisp")), 34);
    // Nothing else of the row, and no other row, changed.
    auto* wisp = table->FindRowUnchecked(RC::Unreal::FName(STR("Wisp")));
    RC::Unreal::UScriptStruct* row_struct = table->GetRowStruct();
    EXPECT_EQ(sim::read_property(*row_struct->FindProperty(RC::Unreal::FName(STR("DisplayName"))), wisp),
              sim::Value(RC::StringType(STR("Wisp"))));
    EXPECT_EQ(sim::read_property(*row_struct->FindProperty(RC::Unreal::FName(STR("SortKey"))), wisp),
              sim::Value(std::int32_t{99}));
    EXPECT_EQ(RowBytes(table, STR("Ember")), ember);
}

TEST_F(Zukan, EveryStoreIsLoggedAndStoredWhateverTheValue)
{
    struct Case {
        const char* name;
        std::int32_t value;
        const char* logged;
    };
    // The first case stores 12 over 12 and still expects all four entries, so an unchanged value
    // must not be skipped. The two limits check that the full int32 range is stored and printed
    // with its sign.
    const std::vector<Case> cases = {
        {"the same value again", 12, "12"},
        {"minus one", -1, "-1"},
        {"zero", 0, "0"},
        {"the largest value", std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {"the most negative value", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t twelve = 12;
        // Puts 12 back directly in the row's memory, without a hooked call. Otherwise each case
        // would start from the previous one's value: "zero" would log Before("-1") instead of
        // Before("12").
        std::memcpy(table->FindRowUnchecked(RC::Unreal::FName(STR("Wisp"))) + kZukanIndexOffset, &twelve,
                    sizeof twelve);
        session.clear_log();
        Set(table, STR("Wisp"), c.value);
        EXPECT_EQ(session.entries(), (Entries{kTriggered, Before("12"), After(c.logged), kAttempted}));
        EXPECT_EQ(ReadZukanIndex(table, STR("Wisp")), c.value);
    }
}

TEST_F(Zukan, TwoCallsInARowEachLogTheirOwnLinesAndTheSecondSeesTheFirstsValue)
{
    Set(table, STR("Wisp"), 34);
    Set(table, STR("Wisp"), 56);
    // The log is not cleared between the calls, so eight entries are expected. The second Before
    // reads 34, which shows that the value comes from the row at each call and is not remembered
    // from the first.
    EXPECT_EQ(session.entries(), (Entries{kTriggered, Before("12"), After("34"), kAttempted, kTriggered, Before("34"),
                                          After("56"), kAttempted}));
    EXPECT_EQ(ReadZukanIndex(table, STR("Wisp")), 56);
    EXPECT_EQ(ReadZukanIndex(table, STR("Ember")), 7);
}

TEST_F(Zukan, ANullTableOrAMissingRowIsReportedAndChangesNothing)
{
    auto wisp = RowBytes(table, STR("Wisp"));
    auto ember = RowBytes(table, STR("Ember"));
    // Three ways to have nothing to edit: no table, an unknown row name, and the engine's empty
    // name "None", which is reported like any other missing row. Each call logs its trigger and
    // one reason, without kAttempted.
    Set(nullptr, STR("Wisp"), 34);
    Set(table, STR("Nobody"), 34);
    Set(table, STR("None"), 34);
    EXPECT_EQ(session.entries(), (Entries{kTriggered, kNullTable, kTriggered, kNoRow, kTriggered, kNoRow}));
    EXPECT_EQ(RowBytes(table, STR("Wisp")), wisp);
    EXPECT_EQ(RowBytes(table, STR("Ember")), ember);
}

// Row names are the engine's names: any case finds the row, and a trailing
// "_<digits>" is a number that makes another name.
TEST_F(Zukan, ARowNameInAnotherCaseFindsTheRowAndOneWithANumberIsAnotherRow)
{
    Set(table, STR("wISP"), 34);
    // "Wisp_0" splits into "Wisp" and the number 0, which is not the same name as "Wisp" without a
    // number, so neither 56 below is stored.
    Set(table, STR("Wisp_0"), 56);
    Set(table, STR("EMBER_1"), 56);
    EXPECT_EQ(session.entries(),
              (Entries{kTriggered, Before("12"), After("34"), kAttempted, kTriggered, kNoRow, kTriggered, kNoRow}));
    EXPECT_EQ(ReadZukanIndex(table, STR("Wisp")), 34);
    EXPECT_EQ(ReadZukanIndex(table, STR("Ember")), 7);
}

TEST_F(Zukan, TheHandlerLeavesTheParameterBlockAsTheBodyExpectsIt)
{
    auto* function = proxy->GetFunctionByName(STR("MLoaf_CPP_SetZukenIndex"));
    // An assertion that ends the test, because the function is dereferenced from here on.
    ASSERT_NE(function, nullptr);
    std::vector<std::uint8_t> before, seen;
    // The body records the block as it receives it. It holds references to this test's locals, so
    // the function must not be called once the test has returned. If the body never ran, seen
    // would stay empty and differ from before.
    world().set_body(function, [&](sim::UObject* self, sim::ParamBlock& params) {
        EXPECT_EQ(self, proxy);
        auto* bytes = static_cast<const std::uint8_t*>(params.data());
        seen.assign(bytes, bytes + function->GetParmsSize());
    });
    // The block is filled by hand instead of through Set, because the test needs access to its raw
    // bytes.
    sim::ParamBlock params(*function);
    params.set(STR("DataTable"), static_cast<sim::UObject*>(table));
    params.set(STR("RowName"), RC::Unreal::FName(STR("Ember")));
    params.set(STR("NewIndex"), std::int32_t{8});
    auto* bytes = static_cast<const std::uint8_t*>(params.data());
    before.assign(bytes, bytes + function->GetParmsSize());
    world().call(function, proxy, params);
    EXPECT_EQ(seen, before);
    // The edit itself still has to happen: Ember goes from 7 to 8.
    EXPECT_EQ(ReadZukanIndex(table, STR("Ember")), 8);
}

TEST_F(Zukan, ATableOfAnotherRowStructureIsRefusedWithItsRowBytesUntouched)
{
    struct Case {
        const char* name;
        std::vector<sim::PropertySpec> members; // empty: a table without a row structure
    };
    // Near misses of the accepted layout, in name, kind or offset. The 64-bit member at 48 covers
    // bytes 48 to 55, so it overlaps offset 52 without starting there. The shortened GUID has 31
    // digits instead of 32, and the doubled underscore leaves the number empty.
    const std::vector<Case> cases = {
        {"no ZukanIndex at all", {{STR("Level"), Kind::Int32, 48}, {STR("Experience"), Kind::Int32, 52}}},
        {"ZukanIndex as a float", {{STR("ZukanIndex"), Kind::Float, 52}}},
        {"ZukanIndex as a 64-bit integer", {{STR("ZukanIndex"), Kind::Int64, 48}, {STR("Pad"), Kind::Int32, 56}}},
        {"ZukanIndex at another offset", {{STR("ZukanIndex"), Kind::Int32, 48}, {STR("Other"), Kind::Int32, 52}}},
        {"a Blueprint struct's ZukanIndex at another offset",
         {{STR("ZukanIndex_4_5FA63DC746697B3603C10787E03F536C"), Kind::Int32, 48}, {STR("Other"), Kind::Int32, 52}}},
        {"another member named like a Blueprint struct's",
         {{STR("ZukanIndexOld_4_5FA63DC746697B3603C10787E03F536C"), Kind::Int32, 52}}},
        {"a member whose GUID is cut short", {{STR("ZukanIndex_4_5FA63DC746697B3603C10787E03F536"), Kind::Int32, 52}}},
        {"a member without its number", {{STR("ZukanIndex__5FA63DC746697B3603C10787E03F536C"), Kind::Int32, 52}}},
        {"a row too short for offset 52", {{STR("ZukanIndex"), Kind::Int32, 0}}},
        {"no row structure", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one world, so a running number from 0 keeps the object paths apart:
        // DT_Other0, DT_Other1 and so on.
        const RC::StringType suffix = sim::from_utf8(std::to_string(n++));
        sim::UScriptStruct* row_struct =
            c.members.empty() ? nullptr : world().create_struct(STR("/Game/Data/S_Other") + suffix, c.members);
        auto* other = world().create_table(STR("/Game/Data/DT_Other") + suffix, row_struct);
        auto* row = world().add_row(other, STR("Wisp"));
        // The same size rule as in RowBytes, so the fill covers exactly the bytes that are
        // compared.
        const auto size = row_struct ? row_struct->GetPropertiesSize() : 1;
        // Gives neighbouring bytes different values. Offsets 52 to 55 hold 0xD4 to 0xD7, so a
        // stray store of 34 there would show. Overwriting raw memory suits these rows because
        // their members are plain numbers.
        for (int i = 0; i < size; ++i)
            row[i] = static_cast<std::uint8_t>(0xA0 + i);
        auto before = RowBytes(other, STR("Wisp"));

        session.clear_log();
        Set(other, STR("Wisp"), 34);
        // The host finds no row in a table without a row structure.
        EXPECT_EQ(session.entries(), (Entries{kTriggered, c.members.empty() ? kNoRow : kRefused}));
        EXPECT_EQ(RowBytes(other, STR("Wisp")), before);

        // A missing row is reported as such, whatever the structure.
        session.clear_log();
        Set(other, STR("Nobody"), 34);
        EXPECT_EQ(session.entries(), (Entries{kTriggered, kNoRow}));
    }
    // A table of the right structure still passes afterwards.
    session.clear_log();
    // Before still reads 12, as the refused calls went to other tables.
    Set(table, STR("Wisp"), 13);
    EXPECT_EQ(session.entries(), (Entries{kTriggered, Before("12"), After("13"), kAttempted}));
}

// A struct made in the Blueprint editor names each member after its display
// name, its number and its GUID; the game's Zukan rows may be such a struct.
TEST_F(Zukan, ARowOfABlueprintStructHoldsZukanIndexUnderItsNumberedGuidName)
{
    // The member is in lower case and has a two-digit number, so the match must ignore case and
    // accept more than one digit. Kind and offset must still be Int32 and 52.
    auto* row_struct =
        world().create_struct(STR("/Game/Data/S_ZukanBlueprint.S_ZukanBlueprint"),
                              {{STR("DisplayName_2_0C51B66B4E5C6F1F9B1D2A83E0D94C11"), Kind::String, 0},
                               {STR("zukanindex_11_5fa63dc746697b3603c10787e03f536c"), Kind::Int32, 52}});
    auto* blueprint_table = world().create_table(STR("/Game/Data/DT_ZukanBlueprint.DT_ZukanBlueprint"), row_struct);
    auto* row = world().add_row(blueprint_table, STR("Wisp"));
    const std::int32_t twelve = 12;
    // The new row is given its starting value by hand, so that the Before entry is known.
    std::memcpy(row + 52, &twelve, sizeof twelve);

    session.clear_log();
    Set(blueprint_table, STR("Wisp"), 34);
    EXPECT_EQ(session.entries(), (Entries{kTriggered, Before("12"), After("34"), kAttempted}));
    std::int32_t stored = 0;
    // Reads through the pointer obtained before the call, so the new value must have been written
    // into the same row memory.
    std::memcpy(&stored, row + 52, sizeof stored);
    EXPECT_EQ(stored, 34);
}

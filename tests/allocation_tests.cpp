// Heap allocations on the per-frame path and per log line, counted with a
// replacement operator new that also sees the host library and the loaded mod.
#include <gtest/gtest.h>

#include "allocation_counter.hpp"
#include "core/Brio_Core.hpp"
#include "host/log.hpp"
#include "support/mod_session.hpp"

using mloaf_test::AllocationCount;
using mloaf_test::Line;
using mloaf_test::ModSession;

namespace {
constexpr float kFrame = 1.0f / 60.0f; // twelve frames sum past the 0.2 s interval

// Counts the ticks' allocations.
std::size_t AllocationsOver(sim::World& world, int ticks, float delta)
{
    AllocationCount count;
    for (int i = 0; i < ticks; ++i)
        world.tick(delta);
    return count.count();
}

void CreateBlueprintLibraries(sim::World& world)
{
    using Kind = sim::PropertyKind;
    auto* bridge = world.create_class(STR("/Game/Mods/MapleLoaf/MLoaf_FunctionLibrary.MLoaf_FunctionLibrary_C"));
    world.add_function(bridge, STR("MLoaf_CPP_RegisterProxy"), {{STR("Proxy"), Kind::Object}});
    world.add_function(bridge, STR("MLoaf_CPP_DestroyedProxy"), {{STR("Proxy"), Kind::Object}});
    auto* anim = world.create_class(STR("/Game/Mods/Brio_Anim/Brio_Anim_FunctionLibrary.Brio_Anim_FunctionLibrary_C"));
    world.add_function(anim, STR("Brio_Anim_CPP_GetResponse"), {{STR("Response"), Kind::String, 0}});
}
} // namespace

TEST(Allocations, DiscoveryTicksBetweenPassesAllocateNothingWhileAPassDoes)
{
    ModSession session;
    session.load();
    session.notify(sim::Notification::UnrealInit);
    auto& world = session.world();
    ASSERT_EQ(world.tick_callbacks().size(), 2u);
    world.tick(0.0f); // the host's first frame sizes its reused buffer

    EXPECT_EQ(AllocationsOver(world, 11, kFrame), 0u);
    session.clear_log();
    // The twelfth frame runs both passes; the bridge's logs its failure line.
    // That the count sees it shows it counts inside the loaded mod too.
    EXPECT_GT(AllocationsOver(world, 1, kFrame), 0u);
    EXPECT_EQ(session.entries(), (std::vector{Line(STR("MapleLoaf C++ Tools not yet initiated"))}));
    EXPECT_EQ(AllocationsOver(world, 11, kFrame), 0u);
}

TEST(Allocations, EveryTickAfterDiscoveryHasFinishedAllocatesNothing)
{
    ModSession session;
    CreateBlueprintLibraries(session.world());
    session.load();
    session.notify(sim::Notification::UnrealInit);
    auto& world = session.world();
    session.clear_log();
    world.tick(0.25f);
    ASSERT_EQ(session.entries(), (std::vector{Line(STR("Brio_Anim : BP Components Valid!")),
                                              Line(STR("MapleLoaf C++ Tools initiated!"))}));
    ASSERT_EQ(mloaf_test::TickNames(world), mloaf_test::DiscoveryTicks()) << "idle";

    EXPECT_EQ(AllocationsOver(world, 100, kFrame), 0u);
    EXPECT_EQ(AllocationsOver(world, 10, 0.25f), 0u);
}

namespace {
// Counts the lines it receives and keeps the last one's length; allocates nothing.
class CountingDevice : public RC::Output::OutputDevice {
public:
    bool has_optional_arg() const override { return true; }
    void receive(RC::StringViewType text) const override { note(text); }
    void receive_with_optional_arg(RC::StringViewType text, std::int32_t) const override { note(text); }
    mutable std::size_t lines = 0;
    mutable std::size_t last_length = 0;
    mutable RC::CharType last_unit = 0;

private:
    void note(RC::StringViewType text) const
    {
        ++lines;
        last_length = text.size();
        last_unit = text.empty() ? 0 : text.back();
    }
};

struct LogCase {
    const char* name;
    std::size_t length; // message length in code units (bytes for narrow)
    bool narrow;
    bool through_core;
    bool level_two;
};
} // namespace

class EachLogLine : public ::testing::TestWithParam<LogCase> {};

// Every line the system logs is longer than a wide string's inline buffer;
// a shorter line lives in that buffer and allocates nothing.
TEST_P(EachLogLine, AllocatesOnceUnlessTheLineFitsTheStringsInlineBuffer)
{
    const LogCase& c = GetParam();
    ModSession session(false);
    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    devices.clear();
    auto owned = std::make_unique<CountingDevice>();
    CountingDevice& device = *owned;
    devices.push_back(std::move(owned));

    // The message is the caller's, made before the count starts and moved in.
    std::string narrow(c.length, 'n');
    RC::StringType wide(c.length, STR('w'));
    std::size_t allocations = 0;
    {
        AllocationCount count;
        if (c.narrow && c.through_core)
            Brio_Core::LogMessage(std::move(narrow), c.level_two);
        else if (c.narrow)
            MLoaf::LogMessage(std::move(narrow), c.level_two);
        else if (c.through_core)
            Brio_Core::LogMessage(std::move(wide), c.level_two);
        else
            MLoaf::LogMessage(std::move(wide), c.level_two);
        allocations = count.count();
    }
    const std::size_t inline_capacity = RC::StringType().capacity();
    EXPECT_EQ(allocations, c.length + 1 > inline_capacity ? 1u : 0u);
    EXPECT_EQ(device.lines, 1u);
    EXPECT_EQ(device.last_length, c.length + 1);
    EXPECT_EQ(device.last_unit, STR('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Allocations, EachLogLine,
    ::testing::Values(LogCase{"WideEmpty", 0, false, false, false}, LogCase{"WideShort", 3, false, false, false},
                      LogCase{"WideJustPastInline", 7, false, false, false},
                      LogCase{"WideTypical", 40, false, false, true}, LogCase{"WideLong", 65536, false, false, false},
                      LogCase{"NarrowEmpty", 0, true, false, false}, LogCase{"NarrowTypical", 60, true, false, true},
                      LogCase{"NarrowLong", 65536, true, false, false}, LogCase{"CoreWide", 40, false, true, false},
                      LogCase{"CoreNarrow", 60, true, true, false}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

namespace {
RC::StringType Repeated(const RC::StringType& piece, std::size_t units)
{
    RC::StringType text;
    while (text.size() < units)
        text += piece;
    return text;
}
} // namespace

// The measuring pass sizes the result before anything is written: one
// allocation, of exactly its bytes, or none when they fit the inline buffer.
TEST(Allocations, FStringToUtf8AllocatesItsResultOnceAtItsExactSize)
{
    const std::pair<const char*, RC::StringType> pieces[] = {
        {"ASCII", STR("a")},
        {"two-byte", RC::StringType(1, static_cast<RC::CharType>(0xE9))},
        {"CJK", RC::StringType(1, static_cast<RC::CharType>(0x4E2D))},
        {"emoji", RC::StringType{static_cast<RC::CharType>(0xD83D), static_cast<RC::CharType>(0xDE00)}},
        {"mixed", RC::StringType{STR('a'), static_cast<RC::CharType>(0xE9), static_cast<RC::CharType>(0x4E2D),
                                 static_cast<RC::CharType>(0xD83D), static_cast<RC::CharType>(0xDE00)}},
    };
    const std::size_t inline_capacity = std::string().capacity();
    for (const auto& [name, piece] : pieces)
        for (std::size_t units : {0u, 5u, 9u, 16u, 100u, 200u, 1000u, 65536u}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(units) + " units");
            RC::Unreal::FString argument = sim::make_fstring(Repeated(piece, units));
            std::size_t allocations = 0, size = 0, capacity = 0;
            {
                AllocationCount count;
                std::string out = Brio_Core::FStringToUtf8(std::move(argument));
                allocations = count.count();
                size = out.size();
                capacity = out.capacity();
            }
            EXPECT_GE(size, units);
            EXPECT_EQ(allocations, size > inline_capacity ? 1u : 0u);
            if (size > inline_capacity) {
                EXPECT_EQ(capacity, size);
            }
        }
}

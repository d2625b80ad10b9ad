// The bridge's discovery of its Blueprint function library on the engine tick,
// with the built mod library loaded into the stand-in host.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bridge_world.hpp"

using namespace mloaf_test;

namespace {
const RC::StringType kNotYet = STR("MapleLoaf C++ Tools not yet initiated");
const RC::StringType kInitiated = STR("MapleLoaf C++ Tools initiated!");

// The FindObject paths the bridge asked (the animation core asks for its own).
std::vector<RC::StringType> BridgeLookups(const sim::World& world)
{
    // Order and duplicates are kept, so a test comparing the result also checks which path was
    // asked first and that none was asked twice. The rfind call with position 0 is a starts-with
    // test.
    std::vector<RC::StringType> out;
    for (const auto& path : world.lookups())
        if (path.rfind(STR("/Game/Mods/MapleLoaf/"), 0) == 0)
            out.push_back(path);
    return out;
}

// Owner and name must both match, because the animation core has a tick callback in the same list.
std::size_t BridgeTicks(const sim::World& world)
{
    std::size_t n = 0;
    for (const auto& t : world.tick_callbacks())
        if (t.owner == STR("MLoaf") && t.name == STR("MLoaf_EngineBPScan"))
            ++n;
    return n;
}

// A session whose engine-ready notification has registered the discovery tick.
struct EngineReady {
    // The order matters: the library must be loaded before it can receive the notification, and
    // the clearing comes last so that start-up lines and lookups don't count towards the first
    // tick.
    ModSession session;
    EngineReady()
    {
        session.load();
        session.notify(sim::Notification::UnrealInit);
        session.clear_log();
        session.world().clear_lookups();
    }
    sim::World& world() { return session.world(); }
    // Ticks once; true if a discovery pass ran (one library lookup, one failure line).
    bool TickRanPass(float delta)
    {
        // Usable only while the library can't be found. With it loaded, a pass would also ask for
        // a function, and the limit of one lookup would fail. The second expectation ties the
        // records together: a tick without a pass must log nothing, and a tick with one exactly
        // one line.
        session.clear_log();
        world().clear_lookups();
        world().tick(delta);
        auto lookups = BridgeLookups(world());
        EXPECT_LE(lookups.size(), 1u);
        EXPECT_EQ(session.entries().size(), lookups.size());
        return !lookups.empty() && session.entries() == std::vector{Line(kNotYet)};
    }
};

// The two vectors run in parallel, one expected flag for each delta. They are compared whole, so a
// missing flag fails the case.
struct ThresholdCase {
    const char* name;
    std::vector<float> deltas;
    std::vector<bool> pass_on_tick;
};
} // namespace

TEST(BridgeDiscovery, APassRunsOnTheTickWhereTheSummedTimeReachesPointTwoAndTheSumRestartsFromZero)
{
    // Doubling 0.1f gives exactly 0.2f, so two tenths land on the threshold. With this neighbour
    // the exact sum falls halfway between 0.2f and the float below it, and rounding to even picks
    // the lower one, so it stays short.
    const float just_below_tenth = std::nextafter(0.1f, 0.0f);
    const float just_below_fifth = std::nextafter(0.2f, 0.0f);
    // The long-frame case shows that the excess is dropped: keeping 0.15 of 0.35 would make the
    // next 0.1 reach 0.25 and run a pass a tick early. In the small-delta case three times 0.05
    // gives 0.15, and the 0.1 after it brings 0.25 and the pass.
    const std::vector<ThresholdCase> cases = {
        {"two tenths sum to the float nearest 0.2, which counts", {0.1f, 0.1f}, {false, true}},
        {"a sum one step below that float does not count", {0.1f, just_below_tenth}, {false, false}},
        {"0.2 on its own runs a pass on that tick", {0.2f}, {true}},
        {"a delta just below 0.2 on its own does not", {just_below_fifth}, {false}},
        {"a long frame drops its excess", {0.35f, 0.1f, 0.1f}, {true, false, true}},
        {"a very long frame runs one pass", {5.0f, 0.1f}, {true, false}},
        {"a failed pass resets the sum", {0.15f, 0.1f, 0.15f, 0.1f}, {false, true, false, true}},
        {"small deltas add up", {0.05f, 0.05f, 0.05f, 0.1f, 0.05f}, {false, false, false, true, false}},
        {"a negative delta is added too, even below zero", {-0.1f, 0.2f, 0.1f}, {false, false, true}},
        {"negative zero adds nothing", {-0.0f, 0.2f, -0.0f}, {false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case starts the sum from zero, so no time carries over from the
        // case before.
        EngineReady ready;
        std::vector<bool> passes;
        for (float delta : c.deltas)
            passes.push_back(ready.TickRanPass(delta));
        EXPECT_EQ(passes, c.pass_on_tick);
    }
}

TEST(BridgeDiscovery, NonFiniteDeltasAreNotAddedSoTheFollowingFiniteOnesStillReachTheInterval)
{
    // A NaN in the sum would stay there and fail every later comparison with the interval, ending
    // discovery for good. Negative infinity would do the same, as no finite delta could raise it
    // again.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<ThresholdCase> cases = {
        {"a NaN between two tenths", {0.1f, nan, 0.1f}, {false, false, true}},
        {"a NaN first", {nan, 0.1f, 0.1f}, {false, false, true}},
        {"positive infinity runs no pass", {inf, 0.2f}, {false, true}},
        {"negative infinity takes nothing away", {0.1f, -inf, 0.1f}, {false, false, true}},
        {"passes go on after them",
         {nan, 0.2f, inf, 0.2f, -inf, nan, 0.2f},
         {false, true, false, true, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineReady ready;
        std::vector<bool> passes;
        for (float delta : c.deltas)
            passes.push_back(ready.TickRanPass(delta));
        EXPECT_EQ(passes, c.pass_on_tick);
    }
}

TEST(BridgeDiscovery, WhileTheLibraryIsMissingEachPassLooksUpOnlyTheLibraryAndWritesOneFailureLine)
{
    EngineReady ready;
    // The library exists in the world but counts as not loaded, so lookups for it fail just as if
    // it were absent.
    CreateBridgeLibrary(ready.world(), /*loaded=*/false);
    for (int pass = 0; pass < 3; ++pass) {
        ready.session.clear_log();
        ready.world().clear_lookups();
        ready.world().tick(0.2f);
        EXPECT_EQ(BridgeLookups(ready.world()), std::vector{kLibraryPath});
        EXPECT_EQ(ready.session.entries(), std::vector{Line(kNotYet)});
    }
    EXPECT_EQ(BridgeTicks(ready.world()), 1u);
}

TEST(BridgeDiscovery, WithTheLibraryLoadedAndBothFunctionsMissingEachPassLooksUpOnlyTheRegisterProxyFunction)
{
    EngineReady ready;
    CreateBridgeLibrary(ready.world());
    ready.world().tick(0.2f);
    EXPECT_EQ(BridgeLookups(ready.world()), (std::vector{kLibraryPath, kRegisterProxyPath}));
    EXPECT_EQ(ready.session.entries(), std::vector{Line(kNotYet)});
    // The library's path is gone from the later lookups: once found, it is kept. The
    // destroyed-proxy function is not asked for until the register-proxy one has been found.
    for (int pass = 0; pass < 2; ++pass) {
        ready.session.clear_log();
        ready.world().clear_lookups();
        ready.world().tick(0.2f);
        EXPECT_EQ(BridgeLookups(ready.world()), std::vector{kRegisterProxyPath});
        EXPECT_EQ(ready.session.entries(), std::vector{Line(kNotYet)});
    }
    EXPECT_TRUE(ready.world().hooks().empty());
}

TEST(BridgeDiscovery, TheLibraryFoundFirstAndItsFunctionsInLaterPassesAreEachHookedOnceInThePassThatFindsThem)
{
    EngineReady ready;
    sim::World& world = ready.world();
    auto* library = CreateBridgeLibrary(world, /*loaded=*/false);

    // Runs exactly one pass, since 0.2 alone reaches the interval, and demands the exact lookups
    // in order plus a single line.
    auto pass = [&](std::vector<RC::StringType> lookups, RC::StringType line) {
        ready.session.clear_log();
        world.clear_lookups();
        world.tick(0.2f);
        EXPECT_EQ(BridgeLookups(world), lookups);
        EXPECT_EQ(ready.session.entries(), std::vector{Line(line)});
    };

    pass({kLibraryPath}, kNotYet);
    world.set_loaded(library, true);
    pass({kLibraryPath, kRegisterProxyPath}, kNotYet);

    auto* register_proxy = AddProxyFunction(world, library, STR("MLoaf_CPP_RegisterProxy"));
    // The pass that finds the first function hooks it and goes straight on to the second. It still
    // logs the failure line, because success needs both.
    pass({kRegisterProxyPath, kDestroyedProxyPath}, kNotYet);
    EXPECT_EQ(world.hook_count(register_proxy), 1u);
    pass({kDestroyedProxyPath}, kNotYet);
    EXPECT_EQ(world.hook_count(register_proxy), 1u);

    auto* destroyed_proxy = AddProxyFunction(world, library, STR("MLoaf_CPP_DestroyedProxy"));
    pass({kDestroyedProxyPath}, kInitiated);
    EXPECT_EQ(world.hook_count(register_proxy), 1u);
    EXPECT_EQ(world.hook_count(destroyed_proxy), 1u);
    EXPECT_EQ(world.hooks().size(), 2u);
    EXPECT_EQ(BridgeTicks(world), 1u) << "stays, idle";

    // The hooks run the bridge's handlers.
    ready.session.clear_log();
    // A null proxy makes each handler log a line of its own, so hooks attached to the wrong
    // functions would show up here.
    CallWithProxy(world, register_proxy, nullptr);
    CallWithProxy(world, destroyed_proxy, nullptr);
    EXPECT_EQ(ready.session.entries(), (std::vector{Line(STR("MLoaf : Register Proxy : Passed Proxy is Null")),
                                                    Line(STR("MLoaf : DestroyedProxy : Passed Proxy is Null"))}));
}

TEST(BridgeDiscovery, CompletedDiscoveryWritesTheSuccessLineOnceAndItsCallbackStaysIdleLookingUpNothing)
{
    EngineReady ready;
    sim::World& world = ready.world();
    auto library = CreateFullBridgeLibrary(world);
    world.tick(0.2f);
    EXPECT_EQ(BridgeLookups(world), (std::vector{kLibraryPath, kRegisterProxyPath, kDestroyedProxyPath}));
    EXPECT_EQ(ready.session.entries(), std::vector{Line(kInitiated)});
    EXPECT_EQ(BridgeTicks(world), 1u);
    ASSERT_EQ(world.tick_callbacks().size(), 2u); // with the animation core's own

    ready.session.clear_log();
    world.clear_lookups();
    // Each of these ticks is long enough for a pass, so a callback still searching would leave ten
    // sets of lookups.
    for (int i = 0; i < 10; ++i)
        world.tick(0.2f);
    EXPECT_TRUE(ready.session.entries().empty());
    EXPECT_TRUE(BridgeLookups(world).empty());
    EXPECT_EQ(world.hook_count(library.register_proxy), 1u);
    EXPECT_EQ(world.hook_count(library.destroyed_proxy), 1u);
}

TEST(BridgeDiscovery, TwoDiscoveryCallbacksShareTheBridgeAndHookEachFunctionOnlyOnce)
{
    EngineReady ready; // one engine-ready notification already
    ready.session.notify(sim::Notification::UnrealInit);
    sim::World& world = ready.world();
    auto library = CreateFullBridgeLibrary(world);
    ready.session.clear_log();
    world.tick(0.2f);
    // Both callbacks run in this one tick and each reports success, yet the hook counts stay at
    // one, because the second finds the work already done.
    EXPECT_EQ(ready.session.entries(), (std::vector{Line(kInitiated), Line(kInitiated)}));
    EXPECT_EQ(world.hook_count(library.register_proxy), 1u);
    EXPECT_EQ(world.hook_count(library.destroyed_proxy), 1u);
    EXPECT_EQ(BridgeTicks(world), 1u) << "the first removed itself, the last stays idle";
}

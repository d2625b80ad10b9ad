// Hot reload as the host does it: uninstall_mod, unload the library, load it
// again, start_mod. Nothing the unloaded library registered may stay behind.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/blueprint_assets.hpp"
#include "support/mod_session.hpp"

using mloaf_test::BlueprintAssets;
using mloaf_test::ModSession;

namespace {
const RC::StringType kMod = STR("MLoaf_AnimFramework");

// Covers the two kinds of registration the mod leaves in the world, function hooks and tick
// callbacks. Call it after an unload.
void ExpectNothingRegistered(sim::World& world)
{
    EXPECT_TRUE(world.hooks().empty());
    EXPECT_TRUE(world.tick_callbacks().empty());
}
} // namespace

TEST(Reload, HundredLoadUnloadCyclesWithBlueprintCallsLeaveNothingBehind)
{
    ModSession session(true);
    auto& world = session.world();
    auto assets = BlueprintAssets::Create(world);
    auto& loader = session.load();
    ASSERT_TRUE(loader.unload(kMod));

    constexpr int kCycles = 100;
    int survived = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_TRUE(loader.start(kMod));
        session.notify(sim::Notification::UnrealInit);
        session.notify(sim::Notification::CppModsLoaded);
        ASSERT_EQ(world.tick_callbacks().size(), 2u);
        // Odd cycles unload in the middle of discovery, with both tick callbacks registered.
        if (cycle % 2 == 0) {
            world.tick(0.25f);
            EXPECT_EQ(mloaf_test::TickNames(world), mloaf_test::DiscoveryTicks());
            session.clear_log();
            EXPECT_EQ(assets.CallGetResponse(world, STR("hello")), STR("CPPResponse"));
            EXPECT_EQ(assets.CallRegisterProxy(world, assets.proxy), nullptr);
            assets.CallSetZukenIndex(world, assets.table, STR("Row_A"), cycle);
            EXPECT_EQ(assets.ZukanIndex(), cycle);
            EXPECT_EQ(session.entries().size(), 7u); // 1 response, 2 proxy, 4 Zukan lines
            // Discovery ran again from the start: each hook registered once.
            for (auto* f : {assets.register_proxy, assets.destroyed_proxy, assets.get_response, assets.set_zuken_index})
                EXPECT_EQ(world.hook_count(f), 1u);
        }
        ASSERT_TRUE(loader.unload(kMod));
        ExpectNothingRegistered(world);

        // Blueprint calls and ticks after the unload run only the game's side.
        session.clear_log();
        world.tick(0.25f);
        EXPECT_EQ(assets.CallGetResponse(world, STR("after")), STR("after"));
        EXPECT_EQ(assets.CallRegisterProxy(world, assets.proxy), assets.proxy);
        assets.CallSetZukenIndex(world, assets.table, STR("Row_A"), -1);
        EXPECT_NE(assets.ZukanIndex(), -1);
        EXPECT_TRUE(session.entries().empty());
        if (!HasFailure())
            ++survived;
    }
    EXPECT_EQ(survived, kCycles);
    EXPECT_TRUE(world.violations().empty());
    EXPECT_TRUE(loader.errors().empty()) << loader.errors().front();
    RecordProperty("cycles_survived", survived);
}

TEST(Reload, UninstallWithoutUnloadKeepsHooksWorkingAndTheUnloadThenRemovesThem)
{
    ModSession session(true);
    auto& world = session.world();
    auto assets = BlueprintAssets::Create(world);
    auto& loader = session.load();
    session.notify(sim::Notification::UnrealInit);
    world.tick(0.25f);
    ASSERT_TRUE(loader.uninstall(kMod));
    // No proxy has been registered here, so MLoaf_CPP_SetZukenIndex has no hook and the count is
    // three, not four. They go on working after the uninstall because the library's code is still
    // loaded.
    EXPECT_EQ(world.hooks().size(), 3u);
    EXPECT_EQ(assets.CallGetResponse(world, STR("x")), STR("CPPResponse"));
    ASSERT_TRUE(loader.unload(kMod));
    ExpectNothingRegistered(world);
    EXPECT_EQ(assets.CallGetResponse(world, STR("x")), STR("x"));
    EXPECT_TRUE(loader.errors().empty());
}

TEST(Reload, TheHostRefusesAndReportsCallsIntoAnUnloadedLibrary)
{
    ModSession session(false);
    session.add_mod("Leaky", mloaf_test::BuiltFixture("leaky_mod"));
    auto& world = session.world();
    auto* library = world.create_class(STR("/Game/Leaky/Leaky_Library.Leaky_Library_C"));
    auto* leak = world.add_function(library, STR("Leak"), {});
    bool body_ran = false;
    world.set_body(leak, [&](RC::Unreal::UObject*, sim::ParamBlock&) { body_ran = true; });
    auto& loader = session.load();
    session.notify(sim::Notification::UnrealInit);
    ASSERT_EQ(world.hook_count(leak), 1u);
    ASSERT_TRUE(loader.unload(STR("Leaky")));

    world.tick(0.1f);
    sim::ParamBlock params(*leak);
    world.call(leak, nullptr, params);
    EXPECT_TRUE(body_ran);
    // The tick callback, the pre- and the post-callback, each named by its mod
    // and the names it was registered with (a hook by its function).
    EXPECT_EQ(world.violations(),
              (std::vector<std::string>{
                  "refused a call into unloaded code: engine tick callback Leaky/Leaky_Tick, of mod Leaky",
                  "refused a call into unloaded code: hook pre-callback of "
                  "/Game/Leaky/Leaky_Library.Leaky_Library_C:Leak, of mod Leaky",
                  "refused a call into unloaded code: hook post-callback of "
                  "/Game/Leaky/Leaky_Library.Leaky_Library_C:Leak, of mod Leaky"}));
    ASSERT_EQ(loader.errors().size(), 3u);
    EXPECT_EQ(loader.errors()[0].rfind("refused a call into the unloaded library of mod Leaky (code at 0x", 0), 0u)
        << loader.errors()[0];
}

TEST(Reload, CapturingLambdasOfAnUnloadedLibraryAreRefusedAndTheWorldResetsWithoutThem)
{
    ModSession session(false);
    session.add_mod("Leaky", mloaf_test::BuiltFixture("leaky_mod"));
    auto& world = session.world();
    auto* library = world.create_class(STR("/Game/Leaky/Leaky_Library.Leaky_Library_C"));
    world.add_function(library, STR("Leak"), {});
    auto* captured = world.add_function(library, STR("LeakCaptured"), {});
    auto* object = world.create_object(library, STR("/Game/Maps/Harbour.Harbour:PersistentLevel.Leaky_1"));
    auto& loader = session.load();
    session.notify(sim::Notification::UnrealInit);
    ASSERT_EQ(world.hook_count(captured), 1u);
    ASSERT_EQ(world.process_event_callbacks().size(), 2u); // a plain function's and a lambda
    ASSERT_TRUE(loader.unload(STR("Leaky")));

    world.tick(0.1f);
    sim::ParamBlock params(*captured);
    world.process_event(object, captured, params);
    // Two tick callbacks, the two ProcessEvent callbacks, then the captured
    // hook's pre- and post-callback (the plain hook is on another function).
    EXPECT_EQ(world.violations().size(), 6u);
    EXPECT_EQ(loader.errors().size(), 6u);
    world.reset(); // destroys nothing of the unloaded library's
    EXPECT_TRUE(world.process_event_callbacks().empty());
}

TEST(Reload, ProcessExitWithTheModLoadedCallsNothingInTheHost)
{
    // The threadsafe style starts the test binary afresh for the child process, so the child does
    // not inherit state or threads from tests that ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* session = new ModSession(true); // never destroyed: the process exits with the mod loaded
            BlueprintAssets::Create(session->world());
            session->load();
            session->notify(sim::Notification::UnrealInit);
            session->world().tick(0.25f);
            session->notify(sim::Notification::UnrealInit); // two tick callbacks stay registered
            std::exit(session->world().hooks().size() == 3u ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Objects the mod holds die in the engine (garbage collection, a level
// change): the mod drops them at once, exports null while they are gone, and
// finds and hooks them again when they are made anew.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/blueprint_assets.hpp"
#include "support/bridge_world.hpp"
#include "support/exported_layout.hpp"
#include "support/mod_session.hpp"

using mloaf_test::AnimCoreView;
using mloaf_test::BlueprintAssets;
using mloaf_test::Line;
using mloaf_test::ModSession;
using RC::StringType;
using Kind = sim::PropertyKind;

namespace {
using GetAnimCore = void* (*)();
const std::string kMod = "MLoaf_AnimFramework";
// MakeAnimLibrary creates the replacement at this path, where the animation core's discovery finds
// it again.
const StringType kAnimLibraryPath = STR("/Game/Mods/Brio_Anim/Brio_Anim_FunctionLibrary.Brio_Anim_FunctionLibrary_C");

// Each test starts from a settled mod: both Blueprint libraries found, one proxy registered, the
// log empty and four hooks in place. Those hooks are on the register-proxy, destroyed-proxy,
// get-response and MLoaf_CPP_SetZukenIndex functions.
class ObjectDeath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The assets exist before the mod starts looking, so the single tick below is enough for
        // both discoveries.
        assets = BlueprintAssets::Create(world);
        session.load();
        auto get = session.symbol<GetAnimCore>(kMod, "Get_Brio_Anim_CORE");
        ASSERT_NE(get, nullptr);
        // The view is taken once, before discovery, and reads the mod's exported object afresh on
        // each access. That is how the tests see fields turn null and fill again without fetching
        // the export a second time.
        core = AnimCoreView{get()};
        // UnrealInit registers the two tick callbacks and the following tick runs them, so these
        // two steps cannot change places.
        session.notify(sim::Notification::UnrealInit);
        world.tick(0.25f);
        ASSERT_EQ(TickNames(), mloaf_test::DiscoveryTicks()) << "both discoveries complete, idle";
        // Registering the proxy is what hooks MLoaf_CPP_SetZukenIndex; the ticks do not do it. The
        // null result shows that the register-proxy hook was already in place.
        ASSERT_EQ(assets.CallRegisterProxy(world, assets.proxy), nullptr);
        ASSERT_EQ(world.hook_count(assets.set_zuken_index), 1u);
        session.clear_log();
    }

    // Gives "owner/name" for each callback in the order of registration, such as
    // "MLoaf/MLoaf_EngineBPScan".
    std::vector<StringType> TickNames() const
    {
        std::vector<StringType> out;
        for (const auto& t : world.tick_callbacks())
            out.push_back(t.owner + STR("/") + t.name);
        return out;
    }

    // The anim library made anew, with its function.
    void MakeAnimLibrary()
    {
        // Both pointers in assets are replaced, since the old ones refer to destroyed objects and
        // the later calls and comparisons go through assets.
        assets.anim_library = world.create_class(kAnimLibraryPath);
        assets.get_response = world.add_function(assets.anim_library, STR("Brio_Anim_CPP_GetResponse"),
                                                 {{STR("Response"), Kind::String}});
    }

    ModSession session;
    // Bound from session, which must therefore stay declared above it: members are initialised in
    // the order of their declaration.
    sim::World& world = session.world();
    BlueprintAssets assets;
    AnimCoreView core{nullptr};
};
} // namespace

TEST_F(ObjectDeath, TheBridgeLibraryDestroyedAndMadeAnewIsFoundAndHookedAgainAndCallsReachNativeCode)
{
    world.destroy(assets.bridge_library);
    EXPECT_TRUE(session.entries().empty()) << "dropping logs nothing, and registers nothing";
    EXPECT_EQ(TickNames(), mloaf_test::DiscoveryTicks()) << "the bridge's looks again";
    // A tick with the library still gone: the bridge is searching again and says so, while the
    // animation core, whose library lives, logs nothing.
    world.tick(0.25f);
    EXPECT_EQ(session.entries(), (std::vector{Line(STR("MapleLoaf C++ Tools not yet initiated"))}));

    auto library = mloaf_test::CreateFullBridgeLibrary(world);
    // CallRegisterProxy goes through assets, so it needs the new function in place of the
    // destroyed one.
    assets.register_proxy = library.register_proxy;
    assets.destroyed_proxy = library.destroyed_proxy;
    session.clear_log();
    world.tick(0.25f);
    EXPECT_EQ(session.entries(), (std::vector{Line(STR("MapleLoaf C++ Tools initiated!"))}));
    EXPECT_EQ(TickNames(), mloaf_test::DiscoveryTicks());
    EXPECT_EQ(world.hook_count(library.register_proxy), 1u);
    EXPECT_EQ(world.hook_count(library.destroyed_proxy), 1u);

    session.clear_log();
    EXPECT_EQ(assets.CallRegisterProxy(world, assets.proxy), nullptr) << "the call reaches native code";
    EXPECT_EQ(session.entries(),
              (std::vector{Line(STR("QTRX : Register Proxy")), Line(STR("MLoaf : Register Proxy : Proxy Found?"))}));
    EXPECT_TRUE(world.violations().empty());
}

TEST_F(ObjectDeath, TheAnimationLibraryDestroyedReadsNullInTheExportUntilItIsMadeAnewAndHooked)
{
    // Read before the destruction, because the export shows {0, 0} afterwards and there would be
    // nothing to compare the new ids with.
    const auto old_ids = core.GetResponseHookIds();
    world.destroy(assets.anim_library);
    // No tick has run since destroy(), so these reads show that the mod drops its pointers during
    // the destruction and not at its next look.
    EXPECT_EQ(core.FunctionLibrary(), nullptr);
    EXPECT_EQ(core.GetResponseFunction(), nullptr);
    EXPECT_EQ(core.GetResponseHookIds(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_EQ(core.bComponentsValid(), 0);
    EXPECT_EQ(TickNames(), mloaf_test::DiscoveryTicks()) << "the animation core's looks again";
    world.tick(0.25f);
    EXPECT_TRUE(session.entries().empty()) << "the animation core waits silently, and registers nothing";

    MakeAnimLibrary();
    world.tick(0.25f);
    EXPECT_EQ(session.entries(), (std::vector{Line(STR("Brio_Anim : BP Components Valid!"))}));
    EXPECT_EQ(core.FunctionLibrary(), assets.anim_library);
    EXPECT_EQ(core.GetResponseFunction(), assets.get_response);
    EXPECT_NE(core.GetResponseHookIds(), old_ids);
    EXPECT_EQ(core.bComponentsValid(), 1);
    // Without the hook the call would hand back its own argument, "again"; "CPPResponse" shows
    // that the new hook runs.
    EXPECT_EQ(assets.CallGetResponse(world, STR("again")), STR("CPPResponse"));
}

TEST_F(ObjectDeath, AFunctionDestroyedAloneIsLookedUpAgainUnderTheLivingLibrary)
{
    world.destroy(assets.get_response);
    EXPECT_EQ(core.FunctionLibrary(), assets.anim_library) << "the library lives";
    EXPECT_EQ(core.GetResponseFunction(), nullptr);
    // The function is added to the class that is still alive. MakeAnimLibrary would make a new
    // class and so test a different case.
    assets.get_response =
        world.add_function(assets.anim_library, STR("Brio_Anim_CPP_GetResponse"), {{STR("Response"), Kind::String}});
    world.tick(0.25f);
    EXPECT_EQ(core.GetResponseFunction(), assets.get_response);
    EXPECT_EQ(assets.CallGetResponse(world, STR("x")), STR("CPPResponse"));
}

TEST_F(ObjectDeath, AProxyDestroyedWithItsClassIsForgottenAndTheNextProxyIsHookedAgain)
{
    world.destroy(assets.proxy, /*with_class=*/true);
    // SetUp left four hooks, and destroying the class takes away the one on its function: 4 - 1 =
    // 3.
    EXPECT_EQ(world.hooks().size(), 3u) << "the MLoaf_CPP_SetZukenIndex hook went with its function";

    assets.proxy_class = mloaf_test::CreateProxyClass(world, STR("/Game/Mods/MapleLoaf/MLoaf_Proxy.MLoaf_Proxy_C"));
    // The new class has a function object of its own, so the pointer used for the hook count and
    // the call must be fetched again.
    assets.set_zuken_index = sim::function_of(assets.proxy_class, STR("MLoaf_CPP_SetZukenIndex"));
    assets.proxy = world.create_object(assets.proxy_class, STR("/Game/Maps/Main.Main:PersistentLevel.MLoaf_Proxy_C_1"));
    // No tick is needed here: the registration itself looks up the function and hooks it.
    EXPECT_EQ(assets.CallRegisterProxy(world, assets.proxy), nullptr);
    EXPECT_EQ(world.hook_count(assets.set_zuken_index), 1u);
    // Writing 7 to Row_A through the new hook shows that it works, beyond being counted.
    assets.CallSetZukenIndex(world, assets.table, STR("Row_A"), 7);
    EXPECT_EQ(assets.ZukanIndex(), 7);
}

TEST_F(ObjectDeath, AProxyDestroyedAloneIsForgottenSoTheSameAddressNeverPassesForIt)
{
    world.destroy(assets.proxy);
    auto* next = world.create_object(assets.proxy_class, STR("/Game/Maps/Main.Main:PersistentLevel.MLoaf_Proxy_C_1"));
    session.clear_log();
    EXPECT_EQ(assets.CallRegisterProxy(world, next), nullptr);
    // A count of 2 would mean that registering the new proxy had hooked the same function again.
    EXPECT_EQ(world.hook_count(assets.set_zuken_index), 1u) << "the hook stays; its function lives";
    EXPECT_EQ(session.entries(),
              (std::vector{Line(STR("QTRX : Register Proxy")), Line(STR("MLoaf : Register Proxy : Proxy Found?"))}));
}

TEST_F(ObjectDeath, UnloadingAfterDeathsRemovesOnlyWhatLivesAndTheListenerGoesWithTheLibrary)
{
    // The two deaths take three of the four hooks, which leaves the unload one hook, on the
    // get-response function, and the two tick callbacks to remove.
    world.destroy(assets.bridge_library);
    world.destroy(assets.proxy, /*with_class=*/true);
    // One listener serves the whole library, and it must still be there after the deaths it was
    // told of.
    EXPECT_EQ(world.delete_listener_count(), 1u);
    ASSERT_TRUE(session.loader().unload(sim::from_utf8(kMod)));
    EXPECT_EQ(world.delete_listener_count(), 0u);
    EXPECT_TRUE(world.hooks().empty());
    EXPECT_TRUE(world.tick_callbacks().empty());
    // The streamed front() is evaluated only when the check fails, so it never reads from an empty
    // list.
    EXPECT_TRUE(world.violations().empty()) << world.violations().front();
    // Deaths after the unload call nothing of the library.
    world.destroy(assets.anim_library);
    // The world records a refused call into unloaded code as a violation, so a listener left
    // behind would show up here.
    EXPECT_TRUE(world.violations().empty());
}

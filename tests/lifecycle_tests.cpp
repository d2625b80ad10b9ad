// The mod's lifecycle as the host drives it, with the built library loaded from a Mods folder.
#include <gtest/gtest.h>

#include "support/bridge_world.hpp"

using mloaf_test::Line;
using mloaf_test::ModSession;

namespace {
using StartMod = RC::CppUserModBase* (*)();
using UninstallMod = void (*)(RC::CppUserModBase*);
// The narrow form of the mod's name, for session.symbol; the loader calls in these tests take the
// same name as an STR literal.
const std::string kMod = "MLoaf_AnimFramework";
} // namespace

TEST(Lifecycle, StartModHandsOverTheMetadataAndLogsOneLine)
{
    ModSession session;
    auto& loader = session.load();
    // This has to stop the test on failure, because the next line indexes mods()[0].
    ASSERT_EQ(loader.mods().size(), 1u);
    const RC::CppMod& record = *loader.mods()[0];
    EXPECT_EQ(record.get_name(), STR("MLoaf_AnimFramework"));
    ASSERT_NE(sim::ModLoader::mod_object_of(record), nullptr);
    EXPECT_EQ(sim::ModLoader::mod_object_of(record)->ModName, STR("MLoaf_AnimFramework"));
    EXPECT_EQ(sim::ModLoader::mod_object_of(record)->ModVersion, STR("0.2.2 TEST"));
    EXPECT_EQ(sim::ModLoader::mod_object_of(record)->ModDescription,
              STR("Maple Loaf - Animation Framework for Wildmere"));
    EXPECT_FALSE(sim::ModLoader::mod_object_of(record)->ModAuthors.empty());
    // The whole log is compared, so an extra line logged during load() fails the test as well as a
    // missing one.
    EXPECT_EQ(session.entries(), (std::vector{Line(STR("Maple Loaf C++ Side Initialized!"))}));
}

TEST(Lifecycle, StartModThenUninstallModAtOnceLogsOnlyTheStartLineAndTheHostsStopLine)
{
    ModSession session;
    session.load();
    ASSERT_TRUE(session.loader().uninstall(STR("MLoaf_AnimFramework")));
    session.shutdown();
    // The log is read after shutdown(), so a line that the mod logged while the session closes
    // would also break this comparison.
    EXPECT_EQ(session.entries(), (std::vector{Line(STR("Maple Loaf C++ Side Initialized!")),
                                              Line(STR("Stopping C++ mod 'MLoaf_AnimFramework' for uninstall"), 0)}));
    // No UnrealInit was sent in this session, and that is the notification on which the mod
    // registers its tick callbacks.
    EXPECT_TRUE(session.world().tick_callbacks().empty());
}

TEST(Lifecycle, UninstallModIgnoresANullPointer)
{
    ModSession session;
    session.load();
    // The export is fetched by its symbol and called directly, which lets the test pass a null in
    // place of the mod object.
    auto uninstall = session.symbol<UninstallMod>(kMod, "uninstall_mod");
    ASSERT_NE(uninstall, nullptr);
    uninstall(nullptr);
    // The one entry is the start line from load(); the null call adds nothing to it.
    EXPECT_EQ(session.entries().size(), 1u);
}

TEST(Lifecycle, EngineReadyLogsTheAnimationCoreThenTheBridgeAndRegistersTwoTickCallbacks)
{
    ModSession session;
    session.load();
    // Drops the start line, so that the list below holds only what UnrealInit causes.
    session.clear_log();
    session.notify(sim::Notification::UnrealInit);
    EXPECT_EQ(session.entries(),
              (std::vector{
                  Line(STR("Registered EngineTick pre callback 'Brio_Anim_EngineBPScan' of mod 'Brio_Anim_Core'"), 2),
                  Line(STR("Brio_Anim_Core initialize has been ran.")),
                  Line(STR("Registered EngineTick pre callback 'MLoaf_EngineBPScan' of mod 'MLoaf'"), 2),
                  Line(STR("MapleLoaf Started on C++ Side!"))}));
    auto ticks = session.world().tick_callbacks();
    // Guards the indexing below. The callbacks come in the order of registration, the animation
    // core's first and the bridge's second.
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].owner, STR("Brio_Anim_Core"));
    EXPECT_EQ(ticks[0].name, STR("Brio_Anim_EngineBPScan"));
    EXPECT_EQ(ticks[1].owner, STR("MLoaf"));
    EXPECT_EQ(ticks[1].name, STR("MLoaf_EngineBPScan"));
}

TEST(Lifecycle, EachEngineReadyNotificationRepeatsTheWholeSequence)
{
    ModSession session;
    session.load();
    session.clear_log();
    session.notify(sim::Notification::UnrealInit);
    session.notify(sim::Notification::UnrealInit);
    EXPECT_EQ(session.entries().size(), 8u); // two lines of the mod's, two registrations, twice
    // A repeated registration under the same owner and name is added rather than replacing the
    // first: 2 callbacks after the first notification, 4 after the second.
    EXPECT_EQ(session.world().tick_callbacks().size(), 4u);
}

TEST(Lifecycle, TickCallbacksKeepRunningAfterUninstallMod)
{
    ModSession session;
    session.load();
    session.notify(sim::Notification::UnrealInit);
    session.loader().uninstall(STR("MLoaf_AnimFramework"));
    session.clear_log();
    session.world().tick(0.25f);
    // Two callbacks run but only one line appears: the bridge's reports that it is still waiting
    // for its Blueprint library, while the animation core's waits without logging.
    EXPECT_EQ(session.entries(), (std::vector{Line(STR("MapleLoaf C++ Tools not yet initiated"))}));
}

TEST(Lifecycle, OtherNotificationsKeepTheBaseBehaviourAndLogNothing)
{
    ModSession session;
    session.load();
    session.clear_log();
    // UnrealInit is not among these, since it is the one that logs and registers the tick
    // callbacks.
    for (auto n : {sim::Notification::Update, sim::Notification::UiInit, sim::Notification::ProgramStart})
        session.notify(n);
    EXPECT_TRUE(session.entries().empty());
    EXPECT_TRUE(session.world().tick_callbacks().empty());
}

// CallWithProxy returns the proxy parameter as the function's body saw it. The hook nulls that
// parameter, so a null result shows that native code ran; without the hook the proxy itself would
// come back.
TEST(Lifecycle, BlueprintHooksKeepWorkingOnTheLibraryWideObjectsAfterUninstallMod)
{
    ModSession session;
    // StartBridge takes the place of the load() and notify() calls of the other tests, and returns
    // the library functions that the mod has hooked.
    auto library = mloaf_test::StartBridge(session);
    auto& world = session.world();
    auto* proxy_class = mloaf_test::CreateProxyClass(world, STR("/Game/Mods/MapleLoaf/BP_MLoafProxy.BP_MLoafProxy_C"));
    auto* proxy = world.create_object(proxy_class, STR("/Game/Maps/Wildmere.Wildmere:PersistentLevel.Proxy_A"));
    // No proxy has been registered yet, so the first registration, the lookup of
    // MLoaf_CPP_SetZukenIndex and the hooking of it all happen after the uninstall.
    ASSERT_TRUE(session.loader().uninstall(STR("MLoaf_AnimFramework")));
    session.clear_log();

    // The register-proxy hook still runs and still records into the bridge.
    EXPECT_EQ(mloaf_test::CallWithProxy(world, library.register_proxy, proxy), nullptr);
    auto* row_struct = mloaf_test::CreateZukanRowStruct(world, STR("/Game/Data/Zukan/S_ZukanRow.S_ZukanRow"));
    auto* table =
        mloaf_test::CreateZukanTable(world, STR("/Game/Data/Zukan/DT_Zukan.DT_Zukan"), row_struct, {{STR("Wisp"), 12}});
    mloaf_test::CallSetZukenIndex(world, proxy, table, STR("Wisp"), 34);
    // The first two lines come from the registration and the other four from the index call, which
    // finds 12 in the row "Wisp" and writes 34.
    EXPECT_EQ(session.entries(),
              (std::vector{Line(STR("QTRX : Register Proxy")), Line(STR("MLoaf : Register Proxy : Proxy Found?")),
                           Line(STR("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex Hook Triggered!")),
                           Line(STR("ZukanIndex Before : 12")), Line(STR("ZukanIndex After : 34")),
                           Line(STR("MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Change Zuken Attempted!"))}));
    // Reads the table itself, because the log line only says that the change was attempted.
    EXPECT_EQ(mloaf_test::ReadZukanIndex(table, STR("Wisp")), 34);

    // The same proxy again is the stored one: no second lookup.
    world.clear_lookups();
    mloaf_test::CallWithProxy(world, library.register_proxy, proxy);
    EXPECT_TRUE(world.function_lookups().empty());
    // The host reports an error when it refuses a call into an unloaded library. Uninstalling
    // leaves the library loaded, so the hook calls above must cause none.
    EXPECT_TRUE(session.loader().errors().empty());
}

// Objects the mod holds die on the collector's thread, as the engine's purge
// thread destroys them, while the game thread runs its next frames: ticks and
// Blueprint calls of the hooked functions. The delete listener runs on that
// thread beside the game thread; the mod must take the deaths on the game
// thread and recover there. Under ThreadSanitizer (--preset linux-tsan) any
// unsynchronised access between the two threads is reported and fails the
// test; the other builds check what the mod does after each round.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/blueprint_assets.hpp"
#include "support/bridge_world.hpp"
#include "support/mod_session.hpp"

using mloaf_test::BlueprintAssets;
using mloaf_test::ModSession;
using Kind = sim::PropertyKind;

namespace {
const RC::StringType kAnimLibraryPath =
    STR("/Game/Mods/Brio_Anim/Brio_Anim_FunctionLibrary.Brio_Anim_FunctionLibrary_C");
constexpr int kRounds = 100;

std::size_t Count(const std::vector<RC::StringType>& texts, RC::StringViewType line)
{
    std::size_t n = 0;
    for (const auto& t : texts)
        if (t == RC::StringType(line) + STR("\n"))
            ++n;
    return n;
}
} // namespace

TEST(CollectorThread, DeathsToldOnTheCollectorsThreadDuringTheGameThreadsFramesAreTakenThereAndEveryRoundRecovers)
{
    ModSession session;
    sim::World& world = session.world();
    BlueprintAssets assets = BlueprintAssets::Create(world);
    session.load();
    session.notify(sim::Notification::UnrealInit);
    world.tick(0.25f);
    ASSERT_EQ(assets.CallRegisterProxy(world, assets.proxy), nullptr);
    session.clear_log();

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The bridge library with its functions dies on the collector's
        // thread; the game thread goes on with frames and calls meanwhile.
        world.destroy_on_collector(assets.bridge_library);
        for (int frame = 0; frame < 3; ++frame) {
            world.tick(0.01f);
            EXPECT_EQ(assets.CallGetResponse(world, STR("during")), STR("CPPResponse"));
            assets.CallSetZukenIndex(world, assets.table, STR("Row_A"), round);
        }
        world.finish_collection();
        auto library = mloaf_test::CreateFullBridgeLibrary(world);
        assets.bridge_library = library.library;
        assets.register_proxy = library.register_proxy;
        assets.destroyed_proxy = library.destroyed_proxy;
        world.tick(0.25f);
        ASSERT_EQ(world.hook_count(assets.register_proxy), 1u) << "found and hooked again";
        ASSERT_EQ(assets.CallRegisterProxy(world, assets.proxy), nullptr) << "the call reaches native code";

        // The animation library dies likewise, while the bridge's hooks run.
        world.destroy_on_collector(assets.anim_library);
        for (int frame = 0; frame < 3; ++frame) {
            world.tick(0.01f);
            EXPECT_EQ(assets.CallRegisterProxy(world, assets.proxy), nullptr);
            EXPECT_EQ(assets.CallDestroyedProxy(world, assets.proxy), nullptr);
        }
        world.finish_collection();
        assets.anim_library = world.create_class(kAnimLibraryPath);
        assets.get_response = world.add_function(assets.anim_library, STR("Brio_Anim_CPP_GetResponse"),
                                                 {{STR("Response"), Kind::String}});
        world.tick(0.25f);
        ASSERT_EQ(world.hook_count(assets.get_response), 1u);
        ASSERT_EQ(assets.CallGetResponse(world, STR("after")), STR("CPPResponse"));
    }
    const auto texts = session.texts();
    EXPECT_EQ(Count(texts, STR("MapleLoaf C++ Tools initiated!")), static_cast<std::size_t>(kRounds));
    EXPECT_EQ(Count(texts, STR("Brio_Anim : BP Components Valid!")), static_cast<std::size_t>(kRounds));
    EXPECT_EQ(mloaf_test::TickNames(world), mloaf_test::DiscoveryTicks()) << "both idle again";
    EXPECT_TRUE(world.violations().empty());
}

// This library's shared core through its exports, with the built library loaded.
#include <gtest/gtest.h>

#include "support/exported_layout.hpp"
#include "support/mod_session.hpp"

using mloaf_test::ModSession;
using mloaf_test::Raw;
using mloaf_test::SharedCoreView;

namespace {
using GetCore = void* (*)();
using FunctionYo = void (*)();
const std::string kMod = "MLoaf_AnimFramework";

TEST(SharedCoreExport, HandsOutOneInstanceHoldingItsContentsFromLoadOn)
{
    // The mod is added by hand and not enabled, so loading its library and starting it are
    // separate steps and the core can be read between them.
    ModSession session(false);
    session.add_mod(kMod, mloaf_test::BuiltModLibrary(), false);
    auto& loader = session.loader();
    ASSERT_TRUE(loader.load_mods());
    ASSERT_TRUE(loader.load_library(sim::from_utf8(kMod)));
    auto get = session.symbol<GetCore>(kMod, "Get_Brio_CORE");
    ASSERT_NE(get, nullptr);
    void* at_load = get();
    ASSERT_NE(at_load, nullptr);

    // Takes the view by value, so the same checks run on the core right after loading and again
    // after the mod has run.
    auto expect_contents = [](SharedCoreView core) {
        EXPECT_EQ(core.FirstMember(), 0u);
        EXPECT_EQ(core.FunctionLibraryPath(), STR("/Game/Mods/Brio/Brio_FunctionLibrary.Brio_FunctionLibrary_C"));
        for (std::size_t i = 0; i < 23; ++i)
            EXPECT_EQ(core.Word(i), 0u) << "word " << i;
        EXPECT_EQ(core.Flag(), 0);
        EXPECT_EQ(core.ValueA(), 0);
        EXPECT_EQ(core.Interval(), 0.1f);
        EXPECT_EQ(core.ValueB(), 0);
    };
    expect_contents(SharedCoreView{at_load});

    // Starting and running the mod, the link included, leaves it as it was.
    ASSERT_TRUE(loader.start(sim::from_utf8(kMod)));
    session.notify(sim::Notification::UnrealInit);
    session.notify(sim::Notification::CppModsLoaded);
    session.world().tick(0.25f);
    // Asked twice, so that a getter that builds a new instance on a later call would show up as a
    // changed address.
    EXPECT_EQ(get(), at_load);
    EXPECT_EQ(get(), at_load);
    expect_contents(SharedCoreView{at_load});
}

TEST(SharedCoreExport, FunctionYoSendsItsOneMessageAtLevelTwoWithoutALineFeed)
{
    ModSession session;
    session.load();
    // Drops what loading logged; the comparison below is with the complete list of entries, so an
    // earlier line would make it fail.
    session.clear_log();
    auto yo = session.symbol<FunctionYo>(kMod, "Brio_FunctionYo");
    ASSERT_NE(yo, nullptr);
    yo();
    EXPECT_EQ(session.entries(), (std::vector{Raw(STR("Brio_FunctionYo Was Called!"), 2)}));
}

} // namespace

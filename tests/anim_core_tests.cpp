// The animation core through the stand-in host: its discovery tick, its
// response hook and its exported instance, with the built library loaded.
#include <algorithm>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "support/exported_layout.hpp"
#include "support/mod_session.hpp"
#include "support/sibling_example.hpp"

using mloaf_test::AnimCoreView;
using mloaf_test::Entry;
using mloaf_test::Line;
using mloaf_test::ModSession;
using RC::StringType;
using Kind = sim::PropertyKind;

namespace {
using GetAnimCore = void* (*)();
using FunctionYo = void (*)();

const std::string kMod = "MLoaf_AnimFramework";
const StringType kLibraryPath = STR("/Game/Mods/Brio_Anim/Brio_Anim_FunctionLibrary.Brio_Anim_FunctionLibrary_C");
// A function's path is the path of its class, a colon and the function's name; the mod has to look
// up exactly this string for the counts below to match.
const StringType kFunctionPath = kLibraryPath + STR(":Brio_Anim_CPP_GetResponse");
const StringType kValid = STR("Brio_Anim : BP Components Valid!");
// The bridge lives in the same library and logs this line on its own failed passes, so AnimEntries
// filters it out.
const StringType kBridgeWaiting = STR("MapleLoaf C++ Tools not yet initiated");
const StringType kRejected = STR("Brio_Anim : GetResponse : Response text is not valid UTF-16, not logged");

// Loads the built mod into a session and reads the fields of its exported object through core.
// That view wraps null until Start has run, so a test calls Start before it reads a field.
class AnimCore : public ::testing::Test {
protected:
    // Loads the mod and sends the engine-ready notification.
    void Start(int engine_ready_notifications = 1)
    {
        session.load();
        auto get = session.symbol<GetAnimCore>(kMod, "Get_Brio_Anim_CORE");
        ASSERT_NE(get, nullptr);
        core = AnimCoreView{get()};
        for (int i = 0; i < engine_ready_notifications; ++i)
            session.notify(sim::Notification::UnrealInit);
        // Drops the start-up lines, so the tests compare only what later ticks and calls log.
        session.clear_log();
    }

    // Without the function, the class can be found but the function's path leads nowhere, which is
    // the state between the two lookups of a pass.
    RC::Unreal::UClass* AddLibrary(bool with_function = true)
    {
        auto* library = session.world().create_class(kLibraryPath);
        if (with_function)
            AddFunction(library);
        return library;
    }

    // The body notes the text it is given, which lets a test see whether a hook has changed the
    // parameter before the body runs. The lambda holds this fixture's address, so the function
    // must not be called after the fixture is gone.
    RC::Unreal::UFunction* AddFunction(RC::Unreal::UClass* library)
    {
        function = session.world().add_function(
            library, STR("Brio_Anim_CPP_GetResponse"), {{STR("Response"), Kind::String, 0}},
            [this](RC::Unreal::UObject*, sim::ParamBlock& params) {
                seen_by_body.push_back(std::get<StringType>(params.get(STR("Response"))));
            });
        return function;
    }

    // What the animation core logged: everything but the bridge's waiting line.
    std::vector<Entry> AnimEntries() const
    {
        std::vector<Entry> out;
        for (const auto& e : session.entries())
            if (!(e == Line(kBridgeWaiting)))
                out.push_back(e);
        return out;
    }

    // Counts exact matches in the world's record, which also holds the lookups that found nothing.
    std::size_t Lookups(const StringType& path) const
    {
        const auto& all = sim::World::get().lookups();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), path));
    }

    // The bridge registers a tick callback of its own, so both owner and name are compared.
    std::size_t AnimTickCallbacks() const
    {
        auto ticks = sim::World::get().tick_callbacks();
        return static_cast<std::size_t>(std::count_if(ticks.begin(), ticks.end(), [](const sim::TickCallbackInfo& t) {
            return t.owner == STR("Brio_Anim_Core") && t.name == STR("Brio_Anim_EngineBPScan");
        }));
    }

    ModSession session;
    AnimCoreView core{nullptr};
    RC::Unreal::UFunction* function = nullptr;
    std::vector<StringType> seen_by_body;
};

TEST_F(AnimCore, StaysSilentWhileItsLibraryIsMissingAndLooksItUpOncePerPass)
{
    Start();
    // Each tick of 0.25 s is past the 0.2 s threshold by itself, so five ticks make five passes. A
    // pass that does not find the class ends there and never asks for the function.
    for (int i = 0; i < 5; ++i)
        session.world().tick(0.25f);
    EXPECT_TRUE(AnimEntries().empty());
    EXPECT_EQ(Lookups(kLibraryPath), 5u);
    EXPECT_EQ(Lookups(kFunctionPath), 0u);
    EXPECT_EQ(core.ScanElapsed(), 0.0f) << "a failed pass restarts the sum";
    EXPECT_EQ(AnimTickCallbacks(), 1u);
}

TEST_F(AnimCore, TheTwelfthTickOfASixtiethOfASecondRunsTheFirstPass)
{
    Start();
    AddLibrary();
    const float sixtieth = 1.0f / 60.0f;
    // Added up in the same float steps as the mod's own sum, so the two can be compared for exact
    // equality; a single multiplication by 11 could round differently. Eleven frames come to about
    // 0.183 s, and the twelfth reaches 0.2 s.
    float sum = 0.0f;
    for (int i = 0; i < 11; ++i) {
        session.world().tick(sixtieth);
        sum += sixtieth;
    }
    EXPECT_EQ(Lookups(kLibraryPath), 0u);
    EXPECT_EQ(core.ScanElapsed(), sum);
    EXPECT_TRUE(AnimEntries().empty());
    session.world().tick(sixtieth);
    EXPECT_EQ(Lookups(kLibraryPath), 1u);
    EXPECT_EQ(AnimEntries(), (std::vector{Line(kValid)}));
}

// The pass has to run when the sum equals the threshold, not only when it is greater.
TEST_F(AnimCore, ASumEqualToTheFloatNearestOneFifthReachesTheThreshold)
{
    Start();
    session.world().tick(0.2f);
    EXPECT_EQ(Lookups(kLibraryPath), 1u);
}

TEST_F(AnimCore, ALongTickRunsAPassAtOnceAndDropsTheExcess)
{
    Start();
    // A carried excess of 0.15 s plus the next 0.1 s would make 0.25 s and start a second pass. As
    // the sum restarts at zero, the next tick leaves it at 0.1 s.
    session.world().tick(0.35f);
    EXPECT_EQ(Lookups(kLibraryPath), 1u);
    EXPECT_EQ(core.ScanElapsed(), 0.0f);
    session.world().tick(0.1f);
    EXPECT_EQ(Lookups(kLibraryPath), 1u) << "0.15 s of excess would have reached the threshold";
    EXPECT_EQ(core.ScanElapsed(), 0.1f);
}

// A NaN in the sum would stay there and make each comparison with the threshold false, and minus
// infinity could never climb back. Plus infinity would start a pass at once. With all three left
// out the sum stays at 0.1f, and one more 0.1f gives exactly 0.2f, as doubling a float does not
// round.
TEST_F(AnimCore, NonFiniteDeltasAreNotAddedSoTheNextFiniteOnesStillRunThePass)
{
    Start();
    AddLibrary();
    session.world().tick(0.1f);
    for (float delta : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()}) {
        session.world().tick(delta);
        EXPECT_EQ(core.ScanElapsed(), 0.1f);
    }
    EXPECT_TRUE(AnimEntries().empty());
    session.world().tick(0.1f);
    EXPECT_EQ(AnimEntries(), std::vector{Line(STR("Brio_Anim : BP Components Valid!"))});
    EXPECT_EQ(AnimTickCallbacks(), 1u) << "stays, idle";
}

TEST_F(AnimCore, WithTheFunctionMissingLaterPassesLookUpOnlyTheFunctionAndWriteNothing)
{
    Start();
    auto* library = AddLibrary(false);
    // The first pass finds the class and keeps it, so three passes make one lookup of the class
    // and three of the function.
    for (int i = 0; i < 3; ++i)
        session.world().tick(0.2f);
    EXPECT_EQ(Lookups(kLibraryPath), 1u);
    EXPECT_EQ(Lookups(kFunctionPath), 3u);
    EXPECT_TRUE(AnimEntries().empty());
    EXPECT_EQ(core.FunctionLibrary(), library);
    EXPECT_EQ(core.GetResponseFunction(), nullptr);
    EXPECT_EQ(core.GetResponseHookIds(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_EQ(core.bComponentsValid(), 0);

    // The function turns up late: the next pass has to find it with the class already kept, so the
    // count for the class stays at one.
    AddFunction(library);
    session.world().tick(0.2f);
    EXPECT_EQ(Lookups(kLibraryPath), 1u);
    EXPECT_EQ(AnimEntries(), (std::vector{Line(kValid)}));
}

TEST_F(AnimCore, OnSuccessHooksOnceLogsOnceAndItsCallbackStaysIdle)
{
    Start();
    auto* library = AddLibrary();
    session.world().tick(0.2f);
    EXPECT_EQ(AnimEntries(), (std::vector{Line(kValid)}));
    EXPECT_EQ(AnimTickCallbacks(), 1u);
    // Starts the counts again, so that any lookup seen from here on would come from the idle
    // callback.
    sim::World::get().clear_lookups();
    for (int i = 0; i < 5; ++i)
        session.world().tick(0.2f);
    EXPECT_EQ(AnimEntries(), (std::vector{Line(kValid)})) << "idle: silent";
    EXPECT_EQ(Lookups(kLibraryPath) + Lookups(kFunctionPath), 0u) << "idle: no lookups";
    ASSERT_EQ(session.world().hook_count(function), 1u);

    auto hooks = session.world().hooks();
    auto hook =
        std::find_if(hooks.begin(), hooks.end(), [&](const sim::HookInfo& h) { return h.function == function; });
    ASSERT_NE(hook, hooks.end());
    EXPECT_EQ(core.FunctionLibrary(), library);
    EXPECT_EQ(core.GetResponseFunction(), function);
    // The ids the mod keeps must be the pair the world gave out, since a later unhook depends on
    // them.
    EXPECT_EQ(core.GetResponseHookIds(), hook->ids);
    EXPECT_EQ(core.bComponentsValid(), 1);
    EXPECT_EQ(core.Core(), nullptr) << "engine-ready came before any link";

    session.clear_log();
    session.world().clear_lookups();
    for (int i = 0; i < 5; ++i)
        session.world().tick(0.25f);
    EXPECT_TRUE(AnimEntries().empty());
    EXPECT_EQ(Lookups(kLibraryPath) + Lookups(kFunctionPath), 0u);
}

// What a sibling mod reads through the public header, as the docs show it.
TEST_F(AnimCore, ASiblingReadsTheHookedStateThroughThePublicHeader)
{
    Start();
    void* symbol = session.symbol<void*>(kMod, "Get_Brio_Anim_CORE");
    ASSERT_NE(symbol, nullptr);
    // False before the hook is set and true after it through the same symbol, so a sibling may
    // fetch the symbol early and ask again later.
    EXPECT_FALSE(AnimCoreHooked(symbol));
    AddLibrary();
    session.world().tick(0.2f);
    ASSERT_EQ(core.bComponentsValid(), 1);
    EXPECT_TRUE(AnimCoreHooked(symbol));
}

TEST_F(AnimCore, InitializedTwiceItScansTwiceAsOftenButHooksOnce)
{
    session.load();
    session.clear_log();
    session.notify(sim::Notification::UnrealInit);
    session.notify(sim::Notification::UnrealInit);
    auto initialized = Line(STR("Brio_Anim_Core initialize has been ran."));
    EXPECT_EQ(std::count(session.entries().begin(), session.entries().end(), initialized), 2);
    // Each notification adds a callback of its own; nothing holds back the second.
    EXPECT_EQ(AnimTickCallbacks(), 2u);
    session.clear_log();

    // Both callbacks add to the one sum: every 0.1 s tick now reaches 0.2 s.
    for (int i = 0; i < 4; ++i)
        session.world().tick(0.1f);
    EXPECT_EQ(Lookups(kLibraryPath), 4u);

    AddLibrary();
    session.world().tick(0.1f); // the second callback succeeds and goes
    EXPECT_EQ(AnimEntries(), (std::vector{Line(kValid)}));
    EXPECT_EQ(AnimTickCallbacks(), 1u);
    // With one callback left, a tick adds 0.1 s only once, so it takes two ticks to reach the next
    // pass. That pass logs success again but finds the function and its hook already kept, hence
    // one hook and one function lookup in all.
    session.world().tick(0.1f);
    session.world().tick(0.1f); // the first one, alone now, succeeds and stays, idle
    EXPECT_EQ(AnimEntries(), (std::vector{Line(kValid), Line(kValid)}));
    EXPECT_EQ(AnimTickCallbacks(), 1u);
    EXPECT_EQ(session.world().hook_count(function), 1u);
    EXPECT_EQ(Lookups(kFunctionPath), 1u);
}

struct ResponseCase {
    const char* name;
    StringType incoming;
    StringType logged; // the line's text, without its line feed
};

TEST_F(AnimCore, EveryResponseIsLoggedAsUtf8AndAnsweredBeforeTheBlueprintBodyRuns)
{
    Start();
    AddLibrary();
    session.world().tick(0.2f);
    ASSERT_EQ(session.world().hook_count(function), 1u);

    using U = RC::CharType;
    // U+00E9 takes two bytes in UTF-8: 0xC0 plus its upper bits (3) gives C3, and 0x80 plus its
    // lower six bits (0x29) gives A9. Both are negative as signed chars, so widening fills the
    // upper byte with FF. A surrogate without its partner has no UTF-8 form, and then the whole
    // text is withheld, valid letters included.
    const std::vector<ResponseCase> cases = {
        {"ASCII text", STR("Hello from Blueprint"), STR("Hello from Blueprint")},
        {"empty text", StringType(), StringType()},
        // UTF-8 bytes widened one by one, sign-extended.
        {"U+00E9", StringType{U(0x00E9)}, StringType{U(0xFFC3), U(0xFFA9)}},
        {"U+1F600 as a surrogate pair", StringType{U(0xD83D), U(0xDE00)},
         StringType{U(0xFFF0), U(0xFF9F), U(0xFF98), U(0xFF80)}},
        {"text up to an embedded U+0000", StringType{U('a'), U('b'), U(0), U('c'), U('d')}, STR("ab")},
        {"a high surrogate before a letter", StringType{U(0xD800), U('A')}, kRejected},
        {"a high surrogate at the end", StringType{U('A'), U(0xD800)}, kRejected},
        {"a lone low surrogate", StringType{U(0xDC00)}, kRejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.clear_log();
        // The body's record grows with each call, so it is emptied for the comparison with a
        // single entry.
        seen_by_body.clear();
        sim::ParamBlock params(*function);
        params.set(STR("Response"), c.incoming);
        session.world().call(function, nullptr, params);
        EXPECT_EQ(session.entries(), (std::vector{Line(c.logged)}));
        // The body already sees the answer instead of the incoming text, so the hook has run
        // before it. This holds for the rejected texts too: only the log line differs.
        EXPECT_EQ(seen_by_body, (std::vector<StringType>{STR("CPPResponse")}));
        // The answer is still in the block after the call, where the caller reads it.
        EXPECT_EQ(std::get<StringType>(params.get(STR("Response"))), STR("CPPResponse"));
    }
    EXPECT_TRUE(session.loader().errors().empty());
}

TEST(AnimCoreExport, HandsOutOneInstanceWithItsInitialFieldsFromLoadOn)
{
    ModSession session(false);
    session.add_mod(kMod, mloaf_test::BuiltModLibrary(), false);
    auto& loader = session.loader();
    ASSERT_TRUE(loader.load_mods());
    // The library is loaded but not yet started, so the checks below see the fields as they are
    // before the mod does any work.
    ASSERT_TRUE(loader.load_library(sim::from_utf8(kMod)));
    auto get = session.symbol<GetAnimCore>(kMod, "Get_Brio_Anim_CORE");
    ASSERT_NE(get, nullptr);
    void* at_load = get();
    ASSERT_NE(at_load, nullptr);

    AnimCoreView core{at_load};
    EXPECT_EQ(core.FunctionLibraryPath(), kLibraryPath);
    // 21 units for the folder with its slashes, 25 for the package name, 1 for the dot and 27 for
    // the class name with _C make 74.
    EXPECT_EQ(core.FunctionLibraryPath().size(), 74u);
    EXPECT_EQ(core.FunctionLibrary(), nullptr);
    EXPECT_EQ(core.GetResponseFunction(), nullptr);
    EXPECT_EQ(core.GetResponseHookIds(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_EQ(core.Core(), nullptr);
    EXPECT_EQ(core.bComponentsValid(), 0);
    EXPECT_EQ(core.ScanElapsed(), 0.0f);

    ASSERT_TRUE(loader.start(sim::from_utf8(kMod)));
    session.notify(sim::Notification::UnrealInit);
    // Starting the mod and the engine-ready notification must not replace the object, as a sibling
    // may have kept the pointer since load.
    EXPECT_EQ(get(), at_load);
    EXPECT_EQ(get(), at_load);
}

TEST(AnimCoreExport, FunctionYoIsCallableAndDoesNothing)
{
    ModSession session;
    session.load();
    session.clear_log();
    auto yo = session.symbol<FunctionYo>(kMod, "Brio_Anim_FunctionYo");
    ASSERT_NE(yo, nullptr);
    // No engine-ready notification has been sent and the log has just been cleared, so any line or
    // tick callback found below would come from this call.
    yo();
    EXPECT_TRUE(session.entries().empty());
    EXPECT_TRUE(session.world().tick_callbacks().empty());
}

} // namespace

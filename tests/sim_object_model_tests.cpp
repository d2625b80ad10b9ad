// The stand-in host's engine object model: object lookup, Blueprint calls and
// their hooks, the engine tick, names, strings and data tables.
#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <Unreal/CoreUObject/UObject/FStrProperty.hpp>
#include <Unreal/Engine/UDataTable.hpp>

#include "sim/param_block.hpp"
#include "sim/session.hpp"

#include "sim/world.hpp"

namespace {
using namespace RC::Unreal;
using Kind = sim::PropertyKind;

// What the plain-function callbacks below saw, in order.
std::vector<std::string> g_calls;
// Hooks are plain functions without captures, so the test tells PreRegistering its target through
// this global.
UFunction* g_hook_target = nullptr;
// The pair (0, 0) stands for "not registered yet", which works because a registration that is
// carried out never returns it.
std::pair<int32, int32> g_late_ids{0, 0};
// The parameter block as PreClearFirst found it, copied because the block itself is changed right
// afterwards.
std::vector<std::uint8_t> g_block_seen;
void* g_locals_seen = nullptr;

// Checks that the custom pointer given to RegisterHook arrives unchanged. A test that calls a
// function hooked with PreA must therefore register it with &g_calls; the id test passes null, but
// never makes a call.
void PreA(UnrealScriptFunctionCallableContext& context, void* custom)
{
    g_calls.push_back("preA");
    g_locals_seen = context.TheStack.Locals();
    EXPECT_EQ(custom, &g_calls);
}
void PostA(UnrealScriptFunctionCallableContext&, void*)
{
    g_calls.push_back("postA");
}
void PreB(UnrealScriptFunctionCallableContext&, void*)
{
    g_calls.push_back("preB");
}
void PostB(UnrealScriptFunctionCallableContext&, void*)
{
    g_calls.push_back("postB");
}
void PreLate(UnrealScriptFunctionCallableContext&, void*)
{
    g_calls.push_back("preLate");
}
// Registers PreLate on g_hook_target while a call is being dispatched.
void PreRegistering(UnrealScriptFunctionCallableContext&, void*)
{
    g_calls.push_back("preRegistering");
    // Registers once only. Without the check, each further call would add another PreLate and the
    // expected hook counts would no longer hold.
    if (g_late_ids == std::pair<int32, int32>{0, 0})
        g_late_ids = UObjectGlobals::RegisterHook(g_hook_target, &PreLate, nullptr, nullptr);
}
// Overwrites the first parameter (an object reference) with null.
void PreClearFirst(UnrealScriptFunctionCallableContext& context, void*)
{
    auto* bytes = static_cast<std::uint8_t*>(context.TheStack.Locals());
    // The copy comes before the memset, so g_block_seen keeps the reference the caller passed. It
    // reads 24 bytes whatever the function declares, so this hook belongs only on a function whose
    // block is that large.
    g_block_seen.assign(bytes, bytes + 24);
    std::memset(bytes, 0, sizeof(UObject*));
}

// One entry for each run of a tick callback, holding the arguments it was given.
struct TickSeen {
    std::string who;
    UEngine* engine;
    float delta;
    bool idle;
};
std::vector<TickSeen> g_ticks;
// Counts down in TickRemoving and is set by the test that uses it, as SetUp leaves it alone.
int g_ticks_until_removal = 0;

void TickKeep(Hook::TCallbackIterationData<void>&, UEngine* engine, float delta, bool idle)
{
    g_ticks.push_back({"keep", engine, delta, idle});
}
void TickLate(Hook::TCallbackIterationData<void>&, UEngine* engine, float delta, bool idle)
{
    g_ticks.push_back({"late", engine, delta, idle});
}
// Removes itself after a few ticks; registers TickLate on its first tick.
void TickRemoving(Hook::TCallbackIterationData<void>& data, UEngine* engine, float delta, bool idle)
{
    g_ticks.push_back({"removing", engine, delta, idle});
    // Starting from 3, the first call only counts down to 2, the second finds 2 here and registers
    // TickLate, and the third reaches 0 below and removes itself.
    if (g_ticks_until_removal == 2)
        Hook::RegisterEngineTickPreCallback(&TickLate, Hook::FCallbackOptions{false, false, STR("Test"), STR("Late")});
    // The removal happens while the host is going through its callbacks, so those registered after
    // this one must still get their turn in the same tick.
    if (--g_ticks_until_removal == 0)
        data.RemoveSelf();
}

// Reduces the recorded ticks to the callbacks' names in the order they ran, so that a whole tick
// can be compared at once.
std::vector<std::string> TickWho()
{
    std::vector<std::string> out;
    for (const auto& t : g_ticks)
        out.push_back(t.who);
    return out;
}

// The plain functions above write to globals that outlive a test, so SetUp clears what they
// recorded along with the shared world.
struct ObjectModel : ::testing::Test {
    sim::World& world = sim::World::get();
    void SetUp() override
    {
        world.reset();
        g_calls.clear();
        g_ticks.clear();
        g_hook_target = nullptr;
        g_late_ids = {0, 0};
        g_block_seen.clear();
        g_locals_seen = nullptr;
    }
    void TearDown() override { world.reset(); }
};
} // namespace

TEST_F(ObjectModel, FindObjectGivesNullUntilTheObjectIsLoadedAndFindsFunctionsByOwnerPathAndName)
{
    const RC::StringType path = STR("/Game/Mods/Test/BPL_Test.BPL_Test_C");
    // The class exists in the world but starts as not loaded, so a lookup by path gives null for
    // it and for its function until set_loaded is called.
    auto* cls = world.create_class(path, /*loaded=*/false);
    auto* fn = world.add_function(cls, STR("DoThing"), {{STR("Value"), Kind::Int32}});
    auto* object = world.create_object(cls, STR("/Game/Maps/Level.Level:PersistentLevel.Thing_1"));

    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, path.c_str(), false, nullptr), nullptr);
    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, (path + STR(":DoThing")).c_str()), nullptr);
    world.set_loaded(cls, true);
    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, path.c_str()), cls);
    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, (path + STR(":DoThing")).c_str()), fn);
    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, (path + STR(":Missing")).c_str()), nullptr);
    // The package path alone names no object; the part after the dot is needed too.
    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, STR("/Game/Mods/Test/BPL_Test")), nullptr);
    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(fn->GetPathName(), path + STR(":DoThing"));
    EXPECT_EQ(fn->GetName(), STR("DoThing"));

    // Asked through an object, the function is found by its bare name, without the owner's path.
    EXPECT_EQ(object->GetFunctionByName(STR("DoThing")), fn);
    EXPECT_EQ(object->GetFunctionByName(STR("Missing")), nullptr);
    EXPECT_EQ(object->GetFunctionByName(nullptr), nullptr);
    ASSERT_EQ(world.function_lookups().size(), 2u); // the null name asks nothing
    EXPECT_EQ(world.function_lookups()[0].object, object);
    EXPECT_EQ(world.function_lookups()[0].name, STR("DoThing"));

    // Every FindObject with a path is recorded, found or not.
    EXPECT_EQ(world.lookups().size(), 6u);
    world.clear_lookups();
    EXPECT_TRUE(world.lookups().empty());
    EXPECT_TRUE(world.function_lookups().empty());
}

// A function has a loaded state of its own. A lookup by path needs both the function and its class
// to be loaded, while a lookup by name through an object needs only the function.
TEST_F(ObjectModel, AFunctionUnloadedOnItsOwnIsFoundByPathWithItsClassOnlyAndByNameWhileItIsLoaded)
{
    const RC::StringType path = STR("/Game/Mods/Test/BPL_Own.BPL_Own_C");
    const RC::StringType fn_path = path + STR(":Late");
    auto* cls = world.create_class(path, /*loaded=*/false);
    auto* fn = world.add_function(cls, STR("Late"), {});
    auto* object = world.create_object(cls, STR("/Game/Maps/Level.Level:PersistentLevel.Own_1"));
    // A lambda, so that each check asks the host again after the state has changed.
    auto by_path = [&] { return UObjectGlobals::FindObject(nullptr, nullptr, fn_path.c_str()); };

    world.set_loaded(fn, false); // before its class: nothing finds it
    EXPECT_EQ(by_path(), nullptr);
    EXPECT_EQ(object->GetFunctionByName(STR("Late")), nullptr);
    world.set_loaded(fn, true); // loaded, its class not yet: by name only
    EXPECT_EQ(by_path(), nullptr);
    EXPECT_EQ(object->GetFunctionByName(STR("Late")), fn);
    world.set_loaded(cls, true);
    EXPECT_EQ(by_path(), fn);
    world.set_loaded(fn, false); // unloaded before its class, which stays
    EXPECT_EQ(by_path(), nullptr);
    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, path.c_str()), cls);
    EXPECT_EQ(object->GetFunctionByName(STR("Late")), nullptr);
}

TEST_F(ObjectModel, ABlueprintCallRunsPreCallbacksOnTheDeclaredBlockThenTheBodyThenPostCallbacks)
{
    auto* cls = world.create_class(STR("/Game/Test/BP_Caller.BP_Caller_C"));
    // The explicit offsets fix the block that PreClearFirst reads: Target in bytes 0 to 7, Row in
    // 8 to 15 and Index in 16 to 19. Its copy of 24 bytes runs up to the next multiple of 8.
    auto* fn = world.add_function(
        cls, STR("Call"),
        {{STR("Target"), Kind::Object, 0}, {STR("Row"), Kind::Name, 8}, {STR("Index"), Kind::Int32, 16}});
    auto* self = world.create_object(cls, STR("/Game/Test/Caller_1"));
    // Starts as self rather than null, so the null expected at the end can only come from the body
    // having run and read the cleared parameter.
    UObject* body_saw = self;
    world.set_body(fn, [&](UObject* body_self, sim::ParamBlock& params) {
        g_calls.push_back("body");
        EXPECT_EQ(body_self, self);
        body_saw = std::get<UObject*>(params.get(STR("Target")));
    });
    auto ids_a = UObjectGlobals::RegisterHook(fn, &PreA, &PostA, &g_calls);
    // Registered between the other two, so PreB and the body run after the parameter was cleared.
    // It adds nothing to g_calls, which is why the expected order has five entries for three
    // hooks.
    auto ids_clear = UObjectGlobals::RegisterHook(fn, &PreClearFirst, nullptr, nullptr);
    auto ids_b = UObjectGlobals::RegisterHook(fn, &PreB, &PostB, nullptr);
    EXPECT_NE(ids_a, ids_clear);
    EXPECT_NE(ids_clear, ids_b);
    EXPECT_EQ(world.hook_count(fn), 3u);

    sim::ParamBlock params(*fn);
    params.set(STR("Target"), self);
    params.set(STR("Row"), FName(STR("Wisp")));
    params.set(STR("Index"), std::int32_t{-5});
    world.call(fn, self, params);

    // Post-callbacks run in the order of registration like the pre-callbacks, not in reverse.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"preA", "preB", "body", "postA", "postB"}));
    // The callbacks work on the caller's own block and not on a copy, so what one of them writes
    // reaches the body.
    EXPECT_EQ(g_locals_seen, params.data());
    ASSERT_EQ(g_block_seen.size(), 24u);
    UObject* target = nullptr;
    FName row;
    std::int32_t index = 0;
    // The bytes are copied into typed variables because the vector holds plain bytes, not objects
    // of these types. The offsets are those declared for the function.
    std::memcpy(&target, g_block_seen.data(), 8);
    std::memcpy(&row, g_block_seen.data() + 8, 8);
    std::memcpy(&index, g_block_seen.data() + 16, 4);
    EXPECT_EQ(target, self);
    EXPECT_EQ(row, FName(STR("Wisp")));
    EXPECT_EQ(index, -5);
    EXPECT_EQ(body_saw, nullptr); // what the pre-callback wrote
}

TEST_F(ObjectModel, AHookRegisteredDuringDispatchRunsFromTheNextCallWithoutDisturbingTheCurrentOne)
{
    // Mid-call registration on the function being dispatched, and on another one.
    for (bool same_function : {true, false}) {
        SCOPED_TRACE(same_function ? "same function" : "other function");
        // Each round starts from an empty world, so the hooks of the first round cannot run in the
        // second. Clearing g_late_ids below lets PreRegistering register again.
        world.reset();
        auto* cls = world.create_class(STR("/Game/Test/BP_Lib.BP_Lib_C"));
        auto* first = world.add_function(cls, STR("First"), {{STR("P"), Kind::Object}});
        auto* second = world.add_function(cls, STR("Second"), {{STR("P"), Kind::Object}});
        world.set_body(first, [](UObject*, sim::ParamBlock&) { g_calls.push_back("body"); });
        g_hook_target = same_function ? first : second;
        g_late_ids = {0, 0};
        g_calls.clear();
        UObjectGlobals::RegisterHook(first, &PreA, &PostA, &g_calls);
        UObjectGlobals::RegisterHook(first, &PreRegistering, nullptr, nullptr);
        UObjectGlobals::RegisterHook(first, &PreB, &PostB, nullptr);

        sim::ParamBlock params(*first);
        world.call(first, nullptr, params);
        // PreLate is missing although it was registered before the body ran: the call keeps to the
        // hooks that were there when it began.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"preA", "preRegistering", "preB", "body", "postA", "postB"}));
        EXPECT_NE(g_late_ids, (std::pair<int32, int32>{0, 0}));
        // Three hooks were registered by the test. The late one makes it four on first in one
        // round, and is the only one on second in the other.
        EXPECT_EQ(world.hook_count(first), same_function ? 4u : 3u);
        EXPECT_EQ(world.hook_count(second), same_function ? 0u : 1u);

        g_calls.clear();
        world.call(first, nullptr, params);
        // PreLate was registered last, so on the next call it comes after preB and still before
        // the body. No second PreLate appears, because the ids are already set.
        std::vector<std::string> expected{"preA", "preRegistering", "preB"};
        if (same_function)
            expected.push_back("preLate");
        expected.insert(expected.end(), {"body", "postA", "postB"});
        EXPECT_EQ(g_calls, expected);

        g_calls.clear();
        sim::ParamBlock other(*second);
        world.call(second, nullptr, other);
        // The second function has no body and gets a hook only in the round where it is the
        // target, so otherwise calling it records nothing.
        EXPECT_EQ(g_calls, same_function ? std::vector<std::string>{} : std::vector<std::string>{"preLate"});
    }
}

TEST_F(ObjectModel, RegisterHookReturnsDistinctIdPairsThatAreNeverZeroZero)
{
    auto* cls = world.create_class(STR("/Game/Test/BP_Ids.BP_Ids_C"));
    auto* fn = world.add_function(cls, STR("F"), {});
    std::vector<std::pair<int32, int32>> seen;
    for (int i = 0; i < 50; ++i) {
        auto ids = UObjectGlobals::RegisterHook(fn, &PreA, &PostA, nullptr);
        EXPECT_NE(ids, (std::pair<int32, int32>{0, 0}));
        // Each pair is searched for among the earlier ones before it is added, so any repeat
        // within the 50 registrations is found.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), ids), 0);
        seen.push_back(ids);
    }
    // After a reset too.
    world.reset();
    // The reset did away with the class and its function, so both are made again before the next
    // registration.
    cls = world.create_class(STR("/Game/Test/BP_Ids.BP_Ids_C"));
    fn = world.add_function(cls, STR("F"), {});
    EXPECT_NE(UObjectGlobals::RegisterHook(fn, &PreA, nullptr, nullptr), (std::pair<int32, int32>{0, 0}));
    // A registration that is not carried out gives (0, 0).
    EXPECT_EQ(UObjectGlobals::RegisterHook(nullptr, &PreA, nullptr, nullptr), (std::pair<int32, int32>{0, 0}));
}

TEST_F(ObjectModel, TickCallbacksRunBeforeEachTickMayRemoveThemselvesAndMayRegisterOthers)
{
    // Three calls: the first does nothing special, the second registers TickLate and the third is
    // the last one for TickRemoving.
    g_ticks_until_removal = 3;
    Hook::RegisterEngineTickPreCallback(&TickRemoving,
                                        Hook::FCallbackOptions{false, false, STR("Test"), STR("Removing")});
    Hook::RegisterEngineTickPreCallback(&TickKeep, Hook::FCallbackOptions{false, false, STR("Test"), STR("Keep")});
    ASSERT_EQ(world.tick_callbacks().size(), 2u);
    EXPECT_EQ(world.tick_callbacks()[0].owner, STR("Test"));
    EXPECT_EQ(world.tick_callbacks()[0].name, STR("Removing"));

    world.tick(0.016f);
    ASSERT_EQ(g_ticks.size(), 2u);
    EXPECT_EQ(g_ticks[0].engine, world.engine());
    EXPECT_NE(g_ticks[0].engine, nullptr);
    EXPECT_EQ(g_ticks[0].delta, 0.016f);
    EXPECT_FALSE(g_ticks[0].idle);

    g_ticks.clear();
    world.tick(0.5f); // TickRemoving registers TickLate: it first runs on the next tick
    EXPECT_EQ(TickWho(), (std::vector<std::string>{"removing", "keep"}));
    // TickLate is already listed after the tick that registered it, though it did not run in that
    // tick.
    EXPECT_EQ(world.tick_callbacks().size(), 3u);

    g_ticks.clear();
    world.tick(0.5f); // TickRemoving removes itself during its call
    // TickRemoving still has its run in the tick in which it removes itself, and Keep, which
    // follows it in the list, is not skipped.
    EXPECT_EQ(TickWho(), (std::vector<std::string>{"removing", "keep", "late"}));
    ASSERT_EQ(world.tick_callbacks().size(), 2u);
    // The remaining callbacks keep their order, and Late moves up from the third place to the
    // second.
    EXPECT_EQ(world.tick_callbacks()[0].name, STR("Keep"));
    EXPECT_EQ(world.tick_callbacks()[1].name, STR("Late"));

    g_ticks.clear();
    world.tick(0.5f);
    EXPECT_EQ(TickWho(), (std::vector<std::string>{"keep", "late"}));
}

TEST_F(ObjectModel, RefusalsThatNameAPathShowANulAsAnEscapeAndTheRestOfThePath)
{
    // Built from a count and a character, because a string made from a literal as a C string would
    // end at the first U+0000 and lose it.
    const RC::StringType nul(1, RC::CharType(0));
    auto* cls = world.create_class(STR("/Game/A") + nul + STR("B.C_C"));
    auto* fn = world.add_function(cls, STR("F"), {{STR("Value"), Kind::Int32}});
    world.create_object(cls, STR("/Game/Maps/L.L:PersistentLevel.Thing") + nul + STR("_1"));
    sim::ParamBlock params(*fn);
    struct Case {
        const char* what;
        std::function<void()> refused;
        std::string message;
    };
    const Case cases[] = {
        {"a parameter the function lacks", [&] { params.set(STR("Nope"), std::int32_t{1}); },
         "no parameter Nope in /Game/A\\u0000B.C_C:F"},
        {"an object path in use",
         [&] { world.create_object(cls, STR("/Game/Maps/L.L:PersistentLevel.Thing") + nul + STR("_1")); },
         "object path already in use: /Game/Maps/L.L:PersistentLevel.Thing\\u0000_1"},
    };
    for (const auto& c : cases) {
        // The action is meant to throw, so reaching the line after it is a failure. Catching the
        // exception here lets the next case run too.
        try {
            c.refused();
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
}

TEST_F(ObjectModel, AnFNameIsEightBytesOverTheNameTable)
{
    // Parameter blocks and rows give a name eight bytes, and the tests copy names in and out by
    // that size.
    static_assert(sizeof(FName) == 8);
    FName a(STR("ZukanIndex"));
    FName b(STR("ZukanIndex"));
    FName c(STR("Wisp"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.ToString(), STR("ZukanIndex"));
    // A name made without a string is the name None, equal to one made from that text.
    EXPECT_EQ(FName().ToString(), STR("None"));
    EXPECT_EQ(FName(STR("None")), FName());
    // Copied as plain bytes, it keeps its meaning.
    std::uint8_t raw[8];
    std::memcpy(raw, &c, 8);
    FName d;
    std::memcpy(&d, raw, 8);
    EXPECT_EQ(d.ToString(), STR("Wisp"));
}

TEST_F(ObjectModel, AnFStringIsSixteenBytesOfDataCountWithTerminatorAndCapacity)
{
    static_assert(sizeof(FString) == 16);
    // Mirrors the memory of an FString: a pointer and two 32-bit counts, 16 bytes where pointers
    // have eight.
    struct Raw {
        const RC::CharType* data;
        std::int32_t num;
        std::int32_t max;
    };
    // Copies the string's representation without taking ownership. The data pointer in the result
    // still belongs to the string and is good only until that string is changed or destroyed.
    auto raw = [](const FString& s) {
        Raw r;
        std::memcpy(&r, &s, sizeof r);
        return r;
    };

    FString hello(STR("Hello"));
    Raw r = raw(hello);
    ASSERT_NE(r.data, nullptr);
    // Five characters and the terminator. The capacity may be larger, so it is only compared with
    // the count.
    EXPECT_EQ(r.num, 6);
    EXPECT_GE(r.max, r.num);
    EXPECT_EQ(RC::StringViewType(r.data, 5), STR("Hello"));
    EXPECT_EQ(r.data[5], 0);

    FString empty;
    EXPECT_EQ(raw(empty).data, nullptr);
    EXPECT_EQ(raw(empty).num, 0);
    EXPECT_EQ(raw(empty).max, 0);
    // An empty string holds no buffer, yet dereferencing it gives a readable empty text and not
    // null.
    EXPECT_EQ(RC::StringType(*empty), STR(""));
    EXPECT_EQ(RC::StringType(*FString(STR(""))), STR(""));

    FString copy(hello);
    // A copy has a buffer of its own. If both strings pointed to the same one, changing or
    // destroying either would harm the other.
    EXPECT_NE(raw(copy).data, r.data);
    EXPECT_EQ(sim::view_of(copy), STR("Hello"));
    FString assigned;
    assigned = hello;
    // Changing the source after the assignment shows that assigned does not share its buffer.
    hello = FString(STR("Bye"));
    EXPECT_EQ(sim::view_of(assigned), STR("Hello"));
    EXPECT_EQ(sim::view_of(hello), STR("Bye"));
    EXPECT_EQ(raw(hello).num, 4);

    // The constructor from a C string stops at the first U+0000; host-side
    // strings may hold one.
    const RC::CharType with_nul[] = {'a', 'b', 0, 'c', 0};
    // Counts a, b and the terminator, as the constructor measures its argument as a C string. The
    // view below carries its length instead: four units with the U+0000 among them, and the
    // terminator makes five.
    EXPECT_EQ(FString(with_nul).GetCharArray().Num(), 3);
    auto units = sim::make_fstring(RC::StringViewType(with_nul, 4));
    EXPECT_EQ(units.GetCharArray().Num(), 5);
    // Copying an FString goes by its count, so the text behind the U+0000 is kept.
    EXPECT_EQ(FString(units).GetCharArray().Num(), 5);
}

// As the host's field iterator: the structure's own fields first, then the
// super structure's; deprecated properties only when asked for.
TEST_F(ObjectModel, AFieldRangeGivesTheOwnFieldsThenTheSupersAndDeprecatedOnesOnlyWhenAsked)
{
    auto* base = world.create_struct(STR("/Game/Data/S_Base.S_Base"),
                                     {{STR("BaseCount"), Kind::Int32}, {STR("BaseLabel"), Kind::String}});
    auto* derived = world.create_struct(STR("/Game/Data/S_Derived.S_Derived"),
                                        {{STR("Own"), Kind::Name}, {STR("OwnOld"), Kind::Int32}}, base);
    // GetPropertyFlags returns a reference, and the assignment replaces all the flags of OwnOld
    // with this single one.
    derived->FindProperty(FName(STR("OwnOld")))->GetPropertyFlags() = CPF_Deprecated;
    // The base's fields come first in memory, so the first own field starts where they end. The
    // iteration below goes the other way, own fields first.
    EXPECT_EQ(derived->FindProperty(FName(STR("Own")))->GetOffset_Internal(), base->GetPropertiesSize());
    // Generic, because each field type asked for gives a range of its own type.
    auto names = [](const auto& range) {
        std::vector<RC::StringType> out;
        for (const FField* field : range)
            out.push_back(field->GetName());
        return out;
    };
    using Names = std::vector<RC::StringType>;
    using F = EFieldIterationFlags;
    const Names all{STR("Own"), STR("OwnOld"), STR("BaseCount"), STR("BaseLabel")};
    // Without flags the range includes the super structure's fields and the deprecated ones.
    EXPECT_EQ(names(TFieldRange<FProperty>(derived)), all);
    EXPECT_EQ(names(TFieldRange<FProperty>(derived, F::IncludeSuper | F::IncludeDeprecated)), all);
    EXPECT_EQ(names(TFieldRange<FProperty>(derived, F::None)), (Names{STR("Own")}));
    EXPECT_EQ(names(TFieldRange<FProperty>(derived, F::IncludeSuper)),
              (Names{STR("Own"), STR("BaseCount"), STR("BaseLabel")}));
    EXPECT_EQ(names(TFieldRange<FProperty>(derived, F::IncludeDeprecated)), (Names{STR("Own"), STR("OwnOld")}));
    // The older three-flag form.
    EXPECT_EQ(names(TFieldRange<FProperty>(derived, EFieldIteratorFlags::ExcludeSuper)),
              (Names{STR("Own"), STR("OwnOld")}));
    // In this form the super structure and the deprecated fields are chosen by separate arguments;
    // naming only the first, as above, leaves the deprecated ones in.
    EXPECT_EQ(names(TFieldRange<FProperty>(derived, EFieldIteratorFlags::IncludeSuper,
                                           EFieldIteratorFlags::ExcludeDeprecated)),
              (Names{STR("Own"), STR("BaseCount"), STR("BaseLabel")}));
    // Only the fields of the kind asked for.
    EXPECT_EQ(names(TFieldRange<FStrProperty>(derived)), (Names{STR("BaseLabel")}));
    // OwnOld is an int32 as well, but it is deprecated and these flags do not ask for it, so only
    // BaseCount is left.
    EXPECT_EQ(names(TFieldRange<FIntProperty>(derived, F::IncludeSuper)), (Names{STR("BaseCount")}));
}

// The table's rows as the host gives them: a map in the order the rows were
// added, by name and typed, added as copies, removed, and logged when missing.
TEST_F(ObjectModel, DataTableRowsAreMappedInOrderCopiedWhenAddedAndLoggedWhenMissing)
{
    // Collects the log output, so that the messages of failed lookups can be compared below.
    sim::DefaultDevices devices;
    auto* row_struct = world.create_struct(STR("/Game/Data/S_Entry.S_Entry"),
                                           {{STR("Label"), Kind::String}, {STR("Index"), Kind::Int32}});
    auto* table = world.create_table(STR("/Game/Data/DT_Entries.DT_Entries"), row_struct);
    for (const auto* name : {STR("Slime"), STR("Bat"), STR("Wisp")})
        world.add_row(table, name);
    // Matches the row structure: the string fills bytes 0 to 15 and the index follows at 16. The
    // rows are read through this type, so the two layouts must stay the same, and the assertion
    // below checks the offset.
    struct Row {
        FString Label;
        std::int32_t Index;
    };
    static_assert(offsetof(Row, Index) == 16);
    // Looks the row up anew on each use, because AddRow may replace a row and leave an older
    // pointer behind. For a missing name it gives null, so it is dereferenced only for rows known
    // to exist.
    auto row = [&](const RC::CharType* name) { return reinterpret_cast<Row*>(table->FindRowUnchecked(FName(name))); };
    row(STR("Bat"))->Index = 2;
    auto names = [&] {
        std::vector<RC::StringType> out;
        for (const FName& name : table->GetRowNames())
            out.push_back(name.ToString());
        return out;
    };
    using Names = std::vector<RC::StringType>;
    EXPECT_EQ(names(), (Names{STR("Slime"), STR("Bat"), STR("Wisp")}));
    const auto& map = std::as_const(*table).GetRowMap();
    ASSERT_EQ(map.Num(), 3);
    // The map holds the address of the row's own memory, the same one that a lookup by name
    // returns.
    EXPECT_EQ(map.begin()->Value, table->FindRowUnchecked(FName(STR("Slime"))));

    // Typed: found, or null with a warning naming the context (none when asked not to).
    struct EntryRow : FTableRowBase {};
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(table->FindRow<EntryRow>(FName(STR("Bat")), STR("test"))),
              reinterpret_cast<std::uint8_t*>(row(STR("Bat"))));
    // Three failed lookups follow but only two messages are expected: Ghost is logged once, is
    // silent when the last argument is false, and the name None gets a message of its own.
    EXPECT_EQ(table->FindRow<EntryRow>(FName(STR("Ghost")), STR("test")), nullptr);
    EXPECT_EQ(table->FindRow<EntryRow>(FName(STR("Ghost")), STR("quiet"), false), nullptr);
    EXPECT_EQ(table->FindRow<EntryRow>(FName(), STR("none")), nullptr);
    using Entry = sim::CaptureDevice::Entry;
    EXPECT_EQ(devices.capture().entries(),
              (std::vector<Entry>{{STR("UDataTable::FindRow : 'test' requested row 'Ghost' not in DataTable "
                                       "'/Game/Data/DT_Entries.DT_Entries'.\n"),
                                   RC::LogLevel::Warning},
                                  {STR("UDataTable::FindRow : 'none' requested invalid row 'None' from DataTable "
                                       "'/Game/Data/DT_Entries.DT_Entries'.\n"),
                                   RC::LogLevel::Warning}}));
    TArray<Row*> all;
    table->GetAllRows<Row>(STR("test"), all);
    ASSERT_EQ(all.Num(), 3);
    // The array receives pointers to the table's rows and not copies, in the order the rows were
    // added.
    EXPECT_EQ(all[1], row(STR("Bat")));
    std::vector<std::int32_t> indexes;
    table->ForeachRow<Row>(STR("test"), [&](const FName&, const Row& r) { indexes.push_back(r.Index); });
    // Only Bat was given an index. Slime and Wisp still have the zero that new rows start with.
    EXPECT_EQ(indexes, (std::vector<std::int32_t>{0, 2, 0}));

    // AddRow copies (the string too) and replaces a row of that name; the source may go.
    {
        // Allocated on its own so that it is freed at the end of this block, before the rows are
        // read again. A row that shared the source's string would then point to freed memory.
        auto source = std::make_unique<Row>(Row{sim::make_fstring(STR("Shade")), 9});
        table->AddRow(FName(STR("Bat")), reinterpret_cast<const std::uint8_t*>(source.get()), row_struct);
        table->AddRow(FName(STR("Ghost")), reinterpret_cast<const std::uint8_t*>(source.get()), row_struct);
        // Another structure, or the name None, adds nothing.
        auto* other = world.create_struct(STR("/Game/Data/S_Other.S_Other"), {{STR("Index"), Kind::Int32}});
        table->AddRow(FName(STR("Other")), reinterpret_cast<const std::uint8_t*>(source.get()), other);
        table->AddRow(FName(), reinterpret_cast<const std::uint8_t*>(source.get()), row_struct);
    }
    // Replacing Bat moves it behind Wisp: the order Slime, Bat, Wisp becomes Slime, Wisp, Bat, and
    // the new Ghost is added last.
    EXPECT_EQ(names(), (Names{STR("Slime"), STR("Wisp"), STR("Bat"), STR("Ghost")}));
    EXPECT_EQ(sim::view_of(row(STR("Ghost"))->Label), STR("Shade"));
    EXPECT_EQ(row(STR("Bat"))->Index, 9);
    // Compares the addresses of the two buffers and not their text, which is the same. Each row
    // made its own copy of the string.
    EXPECT_NE(*row(STR("Bat"))->Label, *row(STR("Ghost"))->Label);

    table->RemoveRow(FName(STR("Slime")));
    // Removing a row that is already gone changes nothing.
    table->RemoveRow(FName(STR("Slime")));
    EXPECT_EQ(names(), (Names{STR("Wisp"), STR("Bat"), STR("Ghost")}));
    table->EmptyTable();
    EXPECT_TRUE(table->GetRowNames().IsEmpty());
    EXPECT_EQ(table->FindRowUnchecked(FName(STR("Bat"))), nullptr);

    // A table without a row structure has no rows to give, and says so.
    devices.capture().clear();
    // The capture was cleared just before, so the comparison below sees only the message about
    // this table.
    auto* bare = world.create_table(STR("/Game/Data/DT_Bare.DT_Bare"), nullptr);
    EXPECT_EQ(bare->FindRow<EntryRow>(FName(STR("Bat")), STR("bare")), nullptr);
    EXPECT_EQ(devices.capture().entries(),
              (std::vector<Entry>{{STR("UDataTable::FindRow : DataTable '/Game/Data/DT_Bare.DT_Bare' has no RowStruct "
                                       "specified (bare).\n"),
                                   RC::LogLevel::Error}}));
}

TEST_F(ObjectModel, DataTableRowsAreFoundByNameAndLaidOutByTheirRowStructure)
{
    auto* row_struct = world.create_struct(STR("/Game/Data/S_Row.S_Row"), {{STR("Label"), Kind::String},
                                                                           {STR("Flag"), Kind::Bool},
                                                                           {STR("Score"), Kind::Int32},
                                                                           {STR("Key"), Kind::Name},
                                                                           {STR("Fixed"), Kind::Int32, 52}});
    // Declared order and alignment give the offsets; an explicit offset is kept.
    auto offset = [&](const RC::CharType* name) {
        // A missing property has no offset, and -1 cannot be mistaken for a real one.
        auto* p = row_struct->FindProperty(FName(name));
        return p ? p->GetOffset_Internal() : -1;
    };
    EXPECT_EQ(offset(STR("Label")), 0);
    // The string takes 16 bytes, so the flag follows at 16. Score needs a multiple of 4 and moves
    // from 17 to 20, and Key follows at 24. Fixed keeps its explicit 52, which leaves bytes 32 to
    // 51 unused.
    EXPECT_EQ(offset(STR("Flag")), 16);
    EXPECT_EQ(offset(STR("Score")), 20);
    EXPECT_EQ(offset(STR("Key")), 24);
    EXPECT_EQ(offset(STR("Fixed")), 52);
    EXPECT_EQ(offset(STR("Missing")), -1);
    EXPECT_EQ(row_struct->FindProperty(FName(STR("Fixed")))->GetCPPType(), STR("int32"));
    EXPECT_EQ(row_struct->FindProperty(FName(STR("Fixed")))->GetSize(), 4);
    // Fixed ends at 52 + 4 = 56, so the gap before it counts towards the size.
    EXPECT_EQ(row_struct->GetPropertiesSize(), 56);

    auto* table = world.create_table(STR("/Game/Data/DT_Rows.DT_Rows"), row_struct);
    EXPECT_EQ(table->GetRowStruct(), row_struct);
    auto* a = world.add_row(table, STR("A"));
    auto* b = world.add_row(table, STR("B"));
    EXPECT_EQ(table->FindRowUnchecked(FName(STR("A"))), a);
    EXPECT_EQ(table->FindRowUnchecked(FName(STR("B"))), b);
    EXPECT_EQ(table->FindRowUnchecked(FName(STR("C"))), nullptr);
    EXPECT_EQ(table->FindRowUnchecked(FName()), nullptr);

    // New rows are zeroed; a property write lands at its offset.
    for (int i = 0; i < 56; ++i)
        EXPECT_EQ(a[i], 0) << i;
    // The value is written into row A only. Row B is read at the end and must still hold 0, which
    // shows that the rows do not share storage.
    sim::write_property(*row_struct->FindProperty(FName(STR("Fixed"))), a, std::int32_t{12});
    sim::write_property(*row_struct->FindProperty(FName(STR("Label"))), a, RC::StringType(STR("Wisp")));
    std::int32_t fixed = 0;
    std::memcpy(&fixed, a + 52, 4);
    EXPECT_EQ(fixed, 12);
    // The label stands at offset 0, so the start of the row can be read as an FString.
    EXPECT_EQ(sim::view_of(*reinterpret_cast<const FString*>(a)), STR("Wisp"));
    EXPECT_EQ(sim::read_property(*row_struct->FindProperty(FName(STR("Fixed"))), b), sim::Value(std::int32_t{0}));
}

// A typed read whose T does not fit what it reads is recorded, one line each
// naming the object, the property, its type and size and T's size; the
// address is the host's either way.
TEST_F(ObjectModel, TypedReadsThatDoNotFitAreRecordedAndGiveTheHostsAddress)
{
    auto* cls = world.create_class(STR("/Game/Props/BP_Probe.BP_Probe_C"));
    world.add_class_properties(cls, {{STR("Speed"), Kind::Float}, {STR("Count"), Kind::Int32}});
    auto* probe = world.create_object(cls, STR("/Game/Maps/Test.Test:PersistentLevel.Probe_1"));
    auto* row_struct = world.create_struct(STR("/Game/Data/S_Small.S_Small"), {{STR("Index"), Kind::Int32}});
    auto* table = world.create_table(STR("/Game/Data/DT_Small.DT_Small"), row_struct);
    world.add_row(table, STR("A"));
    FProperty* count = probe->GetPropertyByName(STR("Count"));
    ASSERT_NE(count, nullptr);
    const std::string probe_1 = " of /Game/Maps/Test.Test:PersistentLevel.Probe_1: ";
    // Count is the class's last property: it ends where the object does.
    const std::string at = std::to_string(count->GetOffset_Internal());
    const std::string end = std::to_string(world.object_size(probe));
    // The expected messages count on Count ending exactly where the object ends. If anything were
    // laid out behind it, the distances past the end would be wrong, so the test stops here.
    ASSERT_EQ(count->GetOffset_Internal() + 4, static_cast<std::int32_t>(world.object_size(probe)));
    struct Case {
        const char* what;
        // Compares the typed call's address with that of the untyped one, which records nothing.
        // Nothing is read through the address, so cases that reach past the object touch no
        // foreign memory.
        std::function<bool()> read; // whether the address is the host's
        std::string line;           // what the record holds after "code of no loaded mod, "; empty: none
    };
    const std::vector<Case> cases = {
        {"a float as a float",
         [&] {
             return probe->GetValuePtrByPropertyName<float>(STR("Speed")) ==
                    probe->GetValuePtrByPropertyName(STR("Speed"));
         },
         ""},
        {"a float as an int32",
         [&] {
             return probe->GetValuePtrByPropertyName<std::int32_t>(STR("Speed")) ==
                    probe->GetValuePtrByPropertyName(STR("Speed"));
         },
         "GetValuePtrByPropertyName<T> of property Speed (float, 4 bytes)" + probe_1 + "T is an integer of 4 bytes"},
        {"an int32 as a double, in the chain",
         [&] {
             // Count has 4 bytes and a double 8, so the read would go 4 bytes past the property.
             // As Count is the last property, those are also 4 bytes past the object, and the line
             // reports both.
             return probe->GetValuePtrByPropertyNameInChain<double>(STR("Count")) ==
                    probe->GetValuePtrByPropertyNameInChain(STR("Count"));
         },
         "GetValuePtrByPropertyNameInChain<T> of property Count (int32, 4 bytes)" + probe_1 +
             "T is a floating-point number of 8 bytes, which reads 4 bytes past the property; its 8 bytes at offset " +
             at + " end 4 bytes past the end of the object (" + end + " bytes)"},
        {"an element past the property's one",
         [&] {
             // Element 1 lies one int32 after the property's start, so its offset is exactly the
             // object's size and all of its 4 bytes are outside.
             return reinterpret_cast<std::uint8_t*>(count->ContainerPtrToValuePtr<std::int32_t>(probe, 1)) ==
                    static_cast<std::uint8_t*>(count->ContainerPtrToValuePtr<void>(probe)) + 4;
         },
         "FProperty::ContainerPtrToValuePtr<T> of property Count (int32, 4 bytes)" + probe_1 +
             "element 1 of a property of 1 element(s); its 4 bytes at offset " + end +
             " end 4 bytes past the end of the object (" + end + " bytes)"},
        {"a row as its structure's size",
         [&] { return table->FindRow<std::int32_t>(FName(STR("A")), STR("test")) != nullptr; }, ""},
        {"a row as a larger T", [&] { return table->FindRow<std::int64_t>(FName(STR("A")), STR("test")) != nullptr; },
         "UDataTable::FindRow<T> of the rows of /Game/Data/DT_Small.DT_Small (S_Small, 4 bytes): T is an integer of "
         "8 bytes, which reaches 4 bytes past the end of each row"},
    };
    for (const auto& c : cases) {
        // The records add up over the cases, so each case is measured against the number found
        // just before it.
        const std::size_t before = world.misreads().size();
        EXPECT_TRUE(c.read()) << c.what;
        if (c.line.empty()) {
            EXPECT_EQ(world.misreads().size(), before) << c.what;
        } else {
            // Stops the test when no line was added, since back() would then show an earlier
            // case's record or have none to show.
            ASSERT_EQ(world.misreads().size(), before + 1) << c.what;
            EXPECT_EQ(world.misreads().back(), "a typed read that does not fit: code of no loaded mod, " + c.line)
                << c.what;
        }
    }
}

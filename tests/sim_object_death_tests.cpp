// The stand-in host's object death: what a destroyed object takes along, the
// lookups it leaves, the delete listeners, the object array's items and weak
// pointers, and the poisoned storage a stale pointer meets.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/FWeakObjectPtr.hpp>
#include <Unreal/UObjectArray.hpp>

#include "sim/world.hpp"

namespace {
using namespace RC::Unreal;
using Kind = sim::PropertyKind;

// Each notification appends to both vectors, so the same position in deleted and indices belongs
// to one object. The pointers are kept for comparison only, since their objects are being
// destroyed.
struct Recorder : FUObjectDeleteListener {
    std::vector<const UObjectBase*> deleted;
    std::vector<int32> indices;
    int shutdowns = 0;
    bool remove_on_first = false;
    void NotifyUObjectDeleted(const UObjectBase* Object, int32 Index) override
    {
        deleted.push_back(Object);
        indices.push_back(Index);
        // Removing itself here changes the listener list while the array is going through it,
        // which must not cost a later listener its notification.
        if (remove_on_first)
            UObjectArray::RemoveUObjectDeleteListener(this);
    }
    void OnUObjectArrayShutdown() override { ++shutdowns; }
};

int g_hook_runs = 0;
void CountingHook(UnrealScriptFunctionCallableContext&, void*)
{
    ++g_hook_runs;
}

// World::get() hands out one shared world, so it is reset before and after each test. After a
// destroy, cls, fn, other and object keep their old addresses, which may be compared or given to
// the host but not read through.
struct ObjectDeath : ::testing::Test {
    sim::World& world = sim::World::get();
    const RC::StringType path = STR("/Game/Mods/Test/BPL_Test.BPL_Test_C");
    UClass* cls = nullptr;
    UFunction* fn = nullptr;
    UFunction* other = nullptr;
    UObject* object = nullptr;
    void SetUp() override
    {
        world.reset();
        g_hook_runs = 0;
        cls = world.create_class(path);
        fn = world.add_function(cls, STR("DoThing"), {{STR("Value"), Kind::Int32}});
        other = world.add_function(cls, STR("Other"), {});
        object = world.create_object(cls, STR("/Game/Maps/Level.Level:PersistentLevel.Thing_1"));
    }
    void TearDown() override { world.reset(); }
    UObject* find(const RC::StringType& p) { return UObjectGlobals::FindObject(nullptr, nullptr, p.c_str()); }
};
} // namespace

// Destroying the class reports four deletions: its object first, then its functions in the order
// they were added, and the class itself last.
TEST_F(ObjectDeath, AClassTakesItsObjectsAndFunctionsAlongAndEachIsGoneFromEveryLookup)
{
    Recorder listener;
    UObjectArray::AddUObjectDeleteListener(&listener);
    UObjectGlobals::RegisterHook(fn, &CountingHook, nullptr, nullptr);
    // Taken while fn is alive, because afterwards its storage may no longer be read. It is
    // compared with indices.at(1), as fn is the second object deleted.
    const int32 fn_index = fn->GetInternalIndex();

    world.destroy(cls);

    EXPECT_EQ(listener.deleted, (std::vector<const UObjectBase*>{object, fn, other, cls}));
    EXPECT_EQ(listener.indices.at(1), fn_index);
    EXPECT_EQ(find(path), nullptr);
    EXPECT_EQ(find(path + STR(":DoThing")), nullptr);
    EXPECT_EQ(find(STR("/Game/Maps/Level.Level:PersistentLevel.Thing_1")), nullptr);
    EXPECT_FALSE(world.is_live(fn));
    EXPECT_TRUE(world.hooks().empty()) << "the hooks go with their function";

    // The same path can be made anew, at another address, with a new serial number.
    UClass* again = world.create_class(path);
    UFunction* fn_again = world.add_function(again, STR("DoThing"), {{STR("Value"), Kind::Int32}});
    EXPECT_NE(again, cls);
    EXPECT_NE(fn_again, fn);
    EXPECT_EQ(find(path + STR(":DoThing")), fn_again);
    // The listener is a local, and the reset in TearDown notifies whoever is still registered, so
    // it has to be taken off before the test body ends.
    UObjectArray::RemoveUObjectDeleteListener(&listener);
}

// A function destroyed alone leaves its class, the class's object and the other function in place.
TEST_F(ObjectDeath, AFunctionOrAnObjectAloneGoesWithoutItsClassAndWithClassTakesTheClass)
{
    world.destroy(fn);
    EXPECT_EQ(object->GetFunctionByName(STR("DoThing")), nullptr);
    EXPECT_EQ(object->GetFunctionByName(STR("Other")), other);
    EXPECT_EQ(find(path), cls);

    // With the class go all its parts, so other dies here although only object was named. A second
    // destroy of the class throws instead of being ignored, and so does destroying a native class.
    world.destroy(object, /*with_class=*/true);
    EXPECT_FALSE(world.is_live(cls));
    EXPECT_FALSE(world.is_live(other));
    EXPECT_THROW(world.destroy(cls), std::invalid_argument) << "already destroyed";
    EXPECT_THROW(world.destroy(world.native_class(STR("Object"))), std::invalid_argument);
}

TEST_F(ObjectDeath, WeakPointersAndItemsAnswerNullOnceTheObjectIsDeletedAlsoWhenItsIndexIsTaken)
{
    FWeakObjectPtr weak;
    weak = fn;
    EXPECT_EQ(weak.Get(), fn);
    // The item belongs to the object array and not to fn, which is why it can still be asked after
    // fn is destroyed.
    FUObjectItem* item = fn->GetObjectItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(UObjectArray::IsValid(item, false));
    const int32 index = fn->GetInternalIndex();

    world.destroy(fn);
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_FALSE(UObjectArray::IsValid(item, false));

    // Only fn's index was freed, so the next object created takes it. An index alone would now
    // lead the weak pointer to the successor.
    UObject* successor = world.create_object(cls, STR("/Game/Maps/Level.Level:PersistentLevel.Thing_2"));
    EXPECT_EQ(successor->GetInternalIndex(), index) << "the freed index is given again";
    EXPECT_EQ(weak.Get(), nullptr) << "the serial number tells the new object from the old";
    FWeakObjectPtr none;
    none = nullptr;
    EXPECT_EQ(none.Get(), nullptr);
}

TEST_F(ObjectDeath, AssigningAWeakPointerNumbersTheItemAndTheObjectIsStaleFromTheMomentItIsUnreachable)
{
    FUObjectItem* item = GUObjectArray.IndexToObject(object->GetInternalIndex());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetUObject(), object);
    // A serial number of 0 means that none was given yet. The first weak pointer made for the
    // object allocates it.
    EXPECT_EQ(item->GetSerialNumber(), 0) << "no weak pointer yet";
    EXPECT_TRUE(item->IsValid());
    // The number of elements is one past the last index in use, so asking for it must give null.
    EXPECT_EQ(FUObjectArray::IndexToObject(UObjectArray::GetNumElements()), nullptr);

    FWeakObjectPtr weak(object);
    const int32 serial = item->GetSerialNumber();
    EXPECT_NE(serial, 0);
    // Asking again must give the same number, since a new one would make the weak pointers already
    // handed out stale.
    EXPECT_EQ(FUObjectArray::AllocateSerialNumber(object->GetInternalIndex()), serial) << "numbered once";
    TWeakObjectPtr<UClass> typed(cls);
    EXPECT_EQ(typed.Get(), cls);
    EXPECT_FALSE(weak.IsStale());
    EXPECT_FALSE(FWeakObjectPtr().IsStale()) << "a pointer never assigned is not stale";

    item->SetRootSet();
    EXPECT_TRUE(item->IsRootSet());
    EXPECT_TRUE(item->HasAnyFlags(EInternalObjectFlags::RootSet));
    item->UnsetRootSet();
    EXPECT_FALSE(item->HasAnyFlags(EInternalObjectFlags::RootSet));

    // While the engine deletes it, the object is unreachable: a listener's weak
    // pointer already gives null.
    struct Seen : FUObjectDeleteListener {
        // The state to check exists only during the notification, so the listener reaches the
        // test's weak pointer and item through these pointers and keeps the answers as flags,
        // which are asserted once destroy has returned.
        const FWeakObjectPtr* weak{};
        FUObjectItem* item{};
        bool stale = false, unreachable = false, got_null = false;
        void NotifyUObjectDeleted(const UObjectBase*, int32) override
        {
            stale = weak->IsStale();
            unreachable = item->IsUnreachable() && FUObjectArray::IsStale(item, true);
            got_null = weak->Get() == nullptr && weak->Get(true) == nullptr;
        }
        void OnUObjectArrayShutdown() override {}
    } seen;
    seen.weak = &weak;
    seen.item = item;
    UObjectArray::AddUObjectDeleteListener(&seen);
    world.destroy(object);
    UObjectArray::RemoveUObjectDeleteListener(&seen);
    EXPECT_TRUE(seen.stale);
    EXPECT_TRUE(seen.unreachable);
    EXPECT_TRUE(seen.got_null);
    EXPECT_TRUE(weak.IsStale());
    EXPECT_FALSE(item->IsValid());

    // Reset brings the pointer back to the state of one never assigned: still null, but no longer
    // stale.
    weak.Reset();
    EXPECT_FALSE(weak.IsStale());
    EXPECT_EQ(weak.Get(), nullptr);
}

TEST_F(ObjectDeath, TheSuperStructIsTheMemberItself)
{
    // The non-const overload returns a reference to the member, so null written through it is what
    // the const overload reads next. The old value is put back before the world is reset.
    UStruct*& super = cls->GetSuperStruct();
    UStruct* was = super;
    super = nullptr;
    EXPECT_EQ(static_cast<const UStruct*>(cls)->GetSuperStruct(), nullptr);
    super = was;
    EXPECT_EQ(cls->GetSuperStruct(), was);
}

TEST_F(ObjectDeath, AListenerMayRemoveItselfAndTheArrayShutdownTellsEachListenerOnce)
{
    Recorder first;
    first.remove_on_first = true;
    Recorder second;
    UObjectArray::AddUObjectDeleteListener(&first);
    // Registered after first, so first removes itself while second is still waiting to hear of the
    // same deletion. First then has one entry, and second has all four of object, fn, other and
    // cls.
    UObjectArray::AddUObjectDeleteListener(&second);
    world.destroy(cls);
    EXPECT_EQ(first.deleted.size(), 1u);
    EXPECT_EQ(second.deleted.size(), 4u);
    // The reset shuts the array down and leaves no listener registered, so the later reset in
    // TearDown cannot call these two locals after they are gone.
    world.reset();
    EXPECT_EQ(first.shutdowns, 0);
    EXPECT_EQ(second.shutdowns, 1);
    EXPECT_EQ(world.delete_listener_count(), 0u);
}

TEST_F(ObjectDeath, TheHostRefusesAndReportsHookingOrAskingADestroyedObject)
{
    world.destroy(fn);
    EXPECT_EQ(UObjectGlobals::RegisterHook(fn, &CountingHook, nullptr, nullptr), (std::pair<int, int>{0, 0}));
    UObjectGlobals::UnregisterHook(fn, {1, 2});
    object->ProcessEvent(fn, nullptr);
    // One entry for RegisterHook, two for UnregisterHook, as ids 1 and 2 are reported singly, and
    // one for ProcessEvent, which therefore stands at position 3.
    ASSERT_EQ(world.violations().size(), 4u); // both ids of the unregistration
    EXPECT_EQ(world.violations()[0], "RegisterHook on a destroyed function");
    EXPECT_EQ(world.violations()[1], "UnregisterHook on a destroyed function");
    EXPECT_EQ(world.violations()[3], "ProcessEvent on a destroyed object or function");
}

TEST_F(ObjectDeath, ABodyThatDestroysItsOwnFunctionRunsToItsEndAndThePostHooksGoWithTheFunction)
{
    // The body's captures stay alive while it runs: the token's weak side
    // expires only once the body has returned and was let go.
    auto token = std::make_shared<int>(7);
    std::weak_ptr<int> alive = token;
    bool alive_after_destroy = false;
    int seen = 0;
    // The token is captured by value, so the body owns a share of it. Once the test's own share is
    // reset below, alive expires exactly when the body's captures are destroyed.
    world.set_body(fn, [this, token, &alive, &alive_after_destroy, &seen](UObject*, sim::ParamBlock&) {
        world.destroy(fn);
        alive_after_destroy = !alive.expired();
        seen = *token;
    });
    token.reset();
    UObjectGlobals::RegisterHook(fn, nullptr, &CountingHook, nullptr);
    {
        // The block takes its layout from fn, so it has to be made before the call in which fn is
        // destroyed.
        sim::ParamBlock params(*fn);
        world.call(fn, object, params);
    }
    EXPECT_TRUE(alive_after_destroy) << "the body was destroyed while it ran";
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(g_hook_runs, 0) << "the post-hook went with its function";
    EXPECT_FALSE(world.is_live(fn));
    EXPECT_TRUE(alive.expired()) << "the body is let go once it returned";
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for the address sanitizer, while Clang answers through __has_feature. That
// test is nested because a preprocessor without __has_feature could not parse it in the same
// condition.
#define SIM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIM_TEST_ASAN 1
#endif
#endif
#if defined(SIM_TEST_ASAN)
TEST_F(ObjectDeath, AStalePointerIsCaughtWhereItIsUsed)
{
    world.destroy(object);
    // The death test runs the statement in a child process and looks for the sanitizer's report in
    // its error output, so the test run itself goes on.
    EXPECT_DEATH({ [[maybe_unused]] auto name = object->GetName(); }, "use-after-poison");
}
#endif

// Layouts the engine never makes are refused where they would be made.
TEST(ObjectLayouts, MembersThatOverlapAndParameterBlocksOf64KiBOrMoreAreRefused)
{
    sim::World& world = sim::World::get();
    world.reset();
    auto* cls = world.create_class(STR("/Game/L.L_C"));
    // A fills bytes 0 to 7, so B at offset 4 would lie inside it.
    EXPECT_THROW(world.add_function(cls, STR("Overlap"), {{STR("A"), Kind::Int64, 0}, {STR("B"), Kind::Int32, 4}}),
                 std::invalid_argument);
    // Eight bytes at 65528 end at 65536, which is exactly 64 KiB and already too much. Four bytes
    // at the same offset end at 65532 and are accepted.
    EXPECT_THROW(world.add_function(cls, STR("Huge"), {{STR("A"), Kind::Int64, 65528}}), std::invalid_argument);
    EXPECT_NE(world.add_function(cls, STR("Largest"), {{STR("A"), Kind::Int32, 65528}}), nullptr)
        << "65532 bytes, the largest block";
    // The string takes 16 bytes from 48 to 63, so an index at 52 would overlap it.
    EXPECT_THROW(
        world.create_struct(STR("/Game/S.S"), {{STR("Name"), Kind::String, 48}, {STR("Index"), Kind::Int32, 52}}),
        std::invalid_argument);
    EXPECT_EQ(sim::function_of(cls, STR("Overlap")), nullptr) << "nothing half-made is left";
    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, STR("/Game/L.L_C:Overlap")), nullptr);
    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, STR("/Game/S.S")), nullptr);
    world.reset();
}

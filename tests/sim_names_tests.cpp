// The stand-in host's names as the engine's: compared without case, shown in
// the spelling first added, a trailing "_<digits>" split off as the number;
// every lookup that compares names; FindFirstOf/FindAllOf; the listener
// arrays; what the mod base fills in.
#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Mod/CppUserModBase.hpp>
#include <Unreal/Engine/UDataTable.hpp>
#include <Unreal/UObjectArray.hpp>
#include <Unreal/UObjectGlobals.hpp>

#include "sim/world.hpp"

namespace {
using namespace RC::Unreal;
using Kind = sim::PropertyKind;

// The (view, number) constructor is explicit: braces do not make an FName.
void TakesName(FName) {}
// View has to be a template parameter: a requirement that depends on it and does not compile gives
// false, while one that depends on nothing would stop the build.
template <typename View>
constexpr bool kBracedFromViewAndNumber = requires(View view)
{
    TakesName({view, 1u});
};
static_assert(!kBracedFromViewAndNumber<RC::StringViewType>);
// Guards the check above, which would also hold if there were no such constructor.
// is_constructible tests direct initialisation, and that may use an explicit constructor.
static_assert(std::is_constructible_v<FName, RC::StringViewType, uint32>);

// The world is one shared instance, so it is reset on both sides of each test, and objects or
// listeners from one test do not show up in the next.
struct Names : ::testing::Test {
    sim::World& world = sim::World::get();
    void SetUp() override { world.reset(); }
    void TearDown() override { world.reset(); }
    // Returns the objects in the order FindAllOf gave them, so comparing vectors checks the order
    // too.
    std::vector<UObject*> AllOf(const RC::CharType* name)
    {
        std::vector<UObject*> out;
        UObjectGlobals::FindAllOf(name, out);
        return out;
    }
};

// Counts the calls, so a test can tell one registration from two.
struct Listener : FUObjectDeleteListener {
    void NotifyUObjectDeleted(const UObjectBase*, int32) override { ++deleted; }
    void OnUObjectArrayShutdown() override {}
    int deleted = 0;
};
struct CreateListener : FUObjectCreateListener {
    void NotifyUObjectCreated(const UObjectBase*, int32) override {}
    void OnUObjectArrayShutdown() override {}
};
} // namespace

TEST_F(Names, ATrailingNumberIsSplitOffAsTheEngineDoesAndTheTextPrintsBackWhole)
{
    struct Case {
        const RC::CharType* text;
        const RC::CharType* plain; // the name without its number
        int32 number;              // as stored: the value plus one, 0 for none
    };
    // The limits follow from the stored form: 2147483646 is stored as 2147483647, the greatest
    // int32. One more would overflow, so "Probe_2147483647" stays plain text.
    const Case cases[] = {
        {STR("Probe_7"), STR("Probe"), 8},
        {STR("Probe_0"), STR("Probe"), 1},
        {STR("Probe_07"), STR("Probe_07"), 0},                 // a leading zero: not a number
        {STR("Probe_"), STR("Probe_"), 0},                     // no digits
        {STR("Probe7"), STR("Probe7"), 0},                     // no underscore
        {STR("Probe_1_2"), STR("Probe_1"), 3},                 // only the last one
        {STR("Probe_2147483646"), STR("Probe"), 2147483647},   // the greatest number
        {STR("Probe_2147483647"), STR("Probe_2147483647"), 0}, // too great
        {STR("Probe_12345678901"), STR("Probe_12345678901"), 0},
    };
    for (const Case& c : cases) {
        FName name(c.text);
        EXPECT_EQ(name.GetNumber(), c.number) << testing::PrintToString(RC::StringType(c.text));
        // The text is put together again from plain name and number: "Probe" with 8 prints
        // "Probe_7". "Probe_07" could not come back that way, which is why its digits stay in the
        // name.
        EXPECT_EQ(name.ToString(), c.text);
        // The number passed in replaces the one split off, and 0 means none. The split happens
        // once: "Probe_1_2" becomes "Probe_1", not "Probe".
        EXPECT_EQ(FName(RC::StringViewType(c.text), 0u).ToString(), c.plain);
        // FNAME_Find looks a name up without adding it, so this must come after the line that made
        // the name.
        EXPECT_EQ(FName(c.text, FNAME_Find), name);
    }
    // Nothing before the number: None.
    EXPECT_TRUE(FName(STR("_7")).IsNone());
    EXPECT_TRUE(FName(STR("")).IsNone());
    // The same text with another number is another name, but Equals it.
    EXPECT_NE(FName(STR("Probe_7")), FName(STR("Probe")));
    EXPECT_NE(FName(STR("Probe_7")), FName(STR("Probe_8")));
    EXPECT_TRUE(FName(STR("Probe_7")).Equals(FName(STR("Probe"))));
    // "Probe_07" keeps its digits as text, so its plain name is not "Probe" and Equals fails.
    EXPECT_FALSE(FName(STR("Probe_7")).Equals(FName(STR("Probe_07"))));
    // A number given replaces the text's own.
    FName numbered(RC::StringViewType(STR("Probe_7")), 3u);
    // The constructor takes the stored form: 3 prints as "_2", and the 7 in the text is dropped.
    EXPECT_EQ(numbered, FName(STR("Probe_2")));
    EXPECT_EQ(FName(RC::StringViewType(STR("Probe")), 0u).ToString(), STR("Probe"));
}

TEST_F(Names, NamesCompareWithoutCaseAndShowTheSpellingFirstAdded)
{
    FName first(STR("CaseProbe_Mixed"));
    // The number is split off before the entry is looked up, so this name shares the entry made
    // one line above and must come after it to show that spelling.
    FName upper(STR("CASEPROBE_MIXED_4"));
    EXPECT_EQ(upper.GetComparisonIndex(), first.GetComparisonIndex());
    EXPECT_EQ(upper.ToString(), STR("CaseProbe_Mixed_4"));
    EXPECT_EQ(FName(STR("caseprobe_mixed")), first);
    EXPECT_EQ(FName(STR("caseprobe_mixed"), FNAME_Find), first);
    EXPECT_EQ(FName(STR("none")), FName());
    // Only ASCII letters fold.
    EXPECT_NE(FName(STR("\u00e9tude")), FName(STR("\u00c9tude")));
    // Replacing gives the entry the spelling asked for.
    FName replaced(STR("CASEPROBE_Mixed"), FNAME_Replace_Not_Safe_For_Threading);
    EXPECT_EQ(replaced, first);
    // A name refers to its entry and holds no text of its own, so the replacement also changes
    // what this older name prints.
    EXPECT_EQ(first.ToString(), STR("CASEPROBE_Mixed"));
    // Puts the first spelling back into the shared entry; the checks below rely on it.
    const FName restored(STR("CaseProbe_Mixed"), FNAME_Replace_Not_Safe_For_Threading);
    EXPECT_EQ(first.ToString(), STR("CaseProbe_Mixed"));
    // Comparing with a text compares the shown text, exactly.
    EXPECT_TRUE(upper == STR("CaseProbe_Mixed_4"));
    // Wrapping the text in an FName would change the result: two names compare without case, a
    // name and a text do not.
    EXPECT_FALSE(upper == STR("CASEPROBE_MIXED_4"));
}

TEST_F(Names, EveryLookupByNameOrPathFindsInAnyCaseAndCountsTheNumber)
{
    // Health and Ping belong to the base class, Stamina and Pong_2 to the derived one, so a search
    // of one class and a search of the whole chain give different answers.
    UClass* base = world.create_class(STR("/Game/Probe/BP_LookupBase.BP_LookupBase_C"));
    world.add_class_properties(base, {{STR("Health"), Kind::Int32}});
    world.add_function(base, STR("Ping"), {});
    UClass* cls = world.create_class(STR("/Game/Probe/BP_Lookup.BP_Lookup_C"), true, base);
    world.add_class_properties(cls, {{STR("Stamina"), Kind::Int32}});
    UFunction* pong = world.add_function(cls, STR("Pong_2"), {});
    UObject* object = world.create_object(cls, STR("/Game/Maps/Probe.Probe:PersistentLevel.BP_Lookup_C_1"));

    EXPECT_EQ(object->GetFunctionByName(STR("PONG_2")), pong);
    EXPECT_EQ(object->GetFunctionByName(FName(STR("pong_2"))), pong);
    // "Pong" has no number and "Pong_02" is plain text because of its zero, so neither is the name
    // "Pong_2".
    EXPECT_EQ(object->GetFunctionByName(STR("Pong")), nullptr);
    EXPECT_EQ(object->GetFunctionByName(STR("Pong_02")), nullptr);
    // Ping is declared on the base class; the plain lookup stops at the object's own class, and
    // the InChain one goes on to the base.
    EXPECT_EQ(object->GetFunctionByName(STR("ping")), nullptr);
    EXPECT_NE(object->GetFunctionByNameInChain(STR("ping")), nullptr);

    EXPECT_NE(object->GetPropertyByName(STR("stamina")), nullptr);
    EXPECT_EQ(object->GetPropertyByName(STR("health")), nullptr);
    EXPECT_NE(object->GetPropertyByNameInChain(STR("HEALTH")), nullptr);
    // "Health_0" is stored with number 1 and "Health" with 0, so a written zero is not the same as
    // no number.
    EXPECT_EQ(object->GetPropertyByNameInChain(STR("Health_0")), nullptr);
    // FindProperty on the class also reaches the base. The chain lookup was shown to give a
    // property above, so this is not two nulls being equal.
    EXPECT_EQ(cls->FindProperty(FName(STR("hEALTH"))), object->GetPropertyByNameInChain(STR("Health")));
    EXPECT_EQ(object->GetValuePtrByPropertyName(STR("STAMINA")), object->GetValuePtrByPropertyName(STR("Stamina")));
    EXPECT_NE(object->GetValuePtrByPropertyNameInChain(STR("health")), nullptr);

    // Paths are made of names.
    EXPECT_EQ(UObjectGlobals::FindObject(nullptr, nullptr, STR("/game/maps/probe.PROBE:persistentlevel.bp_lookup_c_1")),
              object);
    // A function's path is its class's path, a colon and its name, and each part is matched as a
    // name.
    EXPECT_EQ(
        UObjectGlobals::StaticFindObject<UFunction*>(nullptr, nullptr, STR("/Game/Probe/BP_Lookup.bp_lookup_c:PONG_2")),
        pong);
    EXPECT_EQ(
        UObjectGlobals::FindObject(nullptr, nullptr, STR("/Game/Maps/Probe.Probe:PersistentLevel.BP_Lookup_C_01")),
        nullptr);
    // The engine holds one object per path: another case is the same path.
    EXPECT_THROW(world.create_object(cls, STR("/GAME/MAPS/PROBE.PROBE:PERSISTENTLEVEL.BP_LOOKUP_C_1")),
                 std::invalid_argument);
    // A path shows its names as first spelt.
    UObject* other = world.create_object(cls, STR("/Game/Maps/Probe.PROBE:PersistentLevel.bp_lookup_c_2"));
    // The class path added "BP_Lookup_C" first. The new object's name splits into that entry and
    // the number 2, so it prints as "BP_Lookup_C_2", whatever case was asked for.
    EXPECT_EQ(other->GetName(), STR("BP_Lookup_C_2"));
    EXPECT_EQ(other->GetPathName(), STR("/Game/Maps/Probe.Probe:PersistentLevel.BP_Lookup_C_2"));
}

TEST_F(Names, DataTableRowsAreFoundByNameInAnyCaseWithTheirNumber)
{
    auto* row_struct = world.create_struct(STR("/Game/Probe/S_Row.S_Row"), {{STR("Value"), Kind::Int32}});
    auto* table = world.create_table(STR("/Game/Probe/DT_Rows.DT_Rows"), row_struct);
    std::uint8_t* row = world.add_row(table, STR("Slime_3"));
    // The lookup must return the very address that add_row gave, not just a row with equal
    // content.
    EXPECT_EQ(table->FindRowUnchecked(FName(STR("SLIME_3"))), row);
    EXPECT_EQ(table->FindRowUnchecked(FName(STR("Slime"))), nullptr);
    EXPECT_EQ(table->FindRowUnchecked(FName(STR("Slime_03"))), nullptr);
    // The two spellings are one key, so the second row is refused with an exception.
    EXPECT_THROW(world.add_row(table, STR("slime_3")), std::invalid_argument);
}

TEST_F(Names, FindFirstOfPrefersAnExactClassElseTheLastDerivedObjectInArrayOrder)
{
    // A chain of three classes: creature, slime, king slime. The creation order of the objects
    // below is their order in the object array.
    UClass* base = world.create_class(STR("/Game/Probe/BP_Creature.BP_Creature_C"));
    UClass* derived = world.create_class(STR("/Game/Probe/BP_Slime.BP_Slime_C"), true, base);
    UClass* deeper = world.create_class(STR("/Game/Probe/BP_KingSlime.BP_KingSlime_C"), true, derived);
    UObject* slime_a = world.create_object(derived, STR("/Game/Maps/Probe.Probe:PersistentLevel.SlimeA"));
    UObject* creature = world.create_object(base, STR("/Game/Maps/Probe.Probe:PersistentLevel.Creature"));
    UObject* king = world.create_object(deeper, STR("/Game/Maps/Probe.Probe:PersistentLevel.King"));
    UObject* slime_b = world.create_object(derived, STR("/Game/Maps/Probe.Probe:PersistentLevel.SlimeB"));

    // The creature is second in the array, behind a slime, but it is the one exact instance and so
    // it wins.
    EXPECT_EQ(UObjectGlobals::FindFirstOf(STR("BP_Creature_C")), creature);
    EXPECT_EQ(UObjectGlobals::FindFirstOf(STR("bp_creature_c")), creature);
    EXPECT_EQ(UObjectGlobals::FindFirstOf(std::string("BP_CREATURE_C")), creature);
    // Two exact instances exist, and the first is returned. Among derived objects it is the last
    // one instead.
    EXPECT_EQ(UObjectGlobals::FindFirstOf(FName(STR("BP_Slime_C"))), slime_a);
    // Class names match by Equals: their numbers do not count.
    EXPECT_EQ(UObjectGlobals::FindFirstOf(STR("BP_Creature_C_5")), creature);
    EXPECT_EQ(UObjectGlobals::FindFirstOf(STR("BP_NoSuchClass_C")), nullptr);
    // FindAllOf has no preference for the exact class: derived objects are mixed in by array
    // position.
    EXPECT_EQ(AllOf(STR("bp_creature_c")), (std::vector<UObject*>{slime_a, creature, king, slime_b}));
    EXPECT_EQ(AllOf(STR("BP_Slime_C")), (std::vector<UObject*>{slime_a, king, slime_b}));

    // No exact instance: the last derived one.
    world.destroy(creature);
    EXPECT_EQ(UObjectGlobals::FindFirstOf(STR("BP_Creature_C")), slime_b);
    // Object-array order: a new object takes the freed index.
    UObject* slime_c = world.create_object(derived, STR("/Game/Maps/Probe.Probe:PersistentLevel.SlimeC"));
    // The newest object sits second, in the creature's old place. The last derived object is
    // therefore still slime_b, not the one created last.
    EXPECT_EQ(AllOf(STR("BP_Creature_C")), (std::vector<UObject*>{slime_a, slime_c, king, slime_b}));
    EXPECT_EQ(UObjectGlobals::FindFirstOf(STR("BP_Creature_C")), slime_b);
    EXPECT_EQ(UObjectGlobals::FindFirstOf(STR("BP_KingSlime_C")), king);
}

TEST_F(Names, FindAllOfLeavesOutClassesDefaultObjectsAndArchetypesButNotStructsOrFunctions)
{
    UClass* cls = world.create_class(STR("/Game/Probe/BP_Kept.BP_Kept_C"));
    UFunction* fn = world.add_function(cls, STR("Act"), {});
    auto* row_struct = world.create_struct(STR("/Game/Probe/S_Kept.S_Kept"), {{STR("Value"), Kind::Int32}});
    UObject* object = world.create_object(cls, STR("/Game/Maps/Probe.Probe:PersistentLevel.Kept"));
    FStaticConstructObjectParameters defaults(cls, nullptr);
    defaults.Name = FName(STR("Default__BP_Kept_C"));
    defaults.SetFlags = RF_ClassDefaultObject;
    // If construction failed, the object's absence from the list below would prove nothing.
    ASSERT_NE(UObjectGlobals::StaticConstructObject(defaults), nullptr);
    FStaticConstructObjectParameters archetype(cls, nullptr);
    // RF_Public is set as well, so the filter has to test the archetype bit and not compare the
    // flags as a whole.
    archetype.SetFlags = static_cast<EObjectFlags>(RF_ArchetypeObject | RF_Public);
    ASSERT_NE(UObjectGlobals::StaticConstructObject(archetype), nullptr);
    FStaticConstructObjectParameters plain(cls, nullptr);
    plain.SetFlags = RF_Transient;
    UObject* transient = UObjectGlobals::StaticConstructObject(plain);

    // Four objects have this class, counting the default object and the archetype. The two without
    // those flags remain, in the order they were created.
    EXPECT_EQ(AllOf(STR("BP_Kept_C")), (std::vector<UObject*>{object, transient}));
    // The class created above is itself an object of class "Class", yet the list stays empty.
    EXPECT_TRUE(AllOf(STR("Class")).empty());
    EXPECT_EQ(UObjectGlobals::FindFirstOf(STR("Class")), nullptr);
    auto functions = AllOf(STR("Function"));
    // Searched for, not compared as a whole list, so other functions in the world do not matter.
    EXPECT_NE(std::find(functions.begin(), functions.end(), fn), functions.end());
    EXPECT_EQ(UObjectGlobals::FindFirstOf(STR("ScriptStruct")), row_struct);
    // "Object" is the base of all classes, so this list shows the filter at work: the struct is in
    // it and the class is not.
    auto all = AllOf(STR("Object"));
    EXPECT_NE(std::find(all.begin(), all.end(), row_struct), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), cls), all.end());
}

TEST_F(Names, AListenerAddedTwiceThrowsAsTheHostDoesAndARemovalTakesItsOneEntry)
{
    Listener deletes;
    UObjectArray::AddUObjectDeleteListener(&deletes);
    EXPECT_THROW(UObjectArray::AddUObjectDeleteListener(&deletes), std::runtime_error);
    // The refused second add leaves the first registration in place.
    EXPECT_EQ(world.delete_listener_count(), 1u);
    UClass* cls = world.create_class(STR("/Game/Probe/BP_Gone.BP_Gone_C"));
    world.destroy(world.create_object(cls, STR("/Game/Maps/Probe.Probe:PersistentLevel.Gone")));
    // One destroyed object gives one call; a listener entered twice would have counted 2.
    EXPECT_EQ(deletes.deleted, 1);
    UObjectArray::RemoveUObjectDeleteListener(&deletes);
    EXPECT_EQ(world.delete_listener_count(), 0u);
    // Removal frees the address for a new registration, so this add does not throw.
    UObjectArray::AddUObjectDeleteListener(&deletes);
    UObjectArray::RemoveUObjectDeleteListener(&deletes);
    EXPECT_EQ(world.delete_listener_count(), 0u);

    CreateListener creates;
    UObjectArray::AddUObjectCreateListener(&creates);
    EXPECT_THROW(UObjectArray::AddUObjectCreateListener(&creates), std::runtime_error);
    UObjectArray::RemoveUObjectCreateListener(&creates);
    EXPECT_NO_THROW(UObjectArray::AddUObjectCreateListener(&creates));
    // The listeners are locals and die before TearDown runs, so each one is removed here;
    // otherwise the world would still hold its pointer.
    UObjectArray::RemoveUObjectCreateListener(&creates);
}

TEST_F(Names, TheModBaseFillsTheIntendedHostVersionAndAModsOwnIsKept)
{
    struct Plain : RC::CppUserModBase {};
    struct Own : RC::CppUserModBase {
        // The base constructor has already run when this body starts, so the assignment replaces
        // the version it filled in.
        Own() { ModIntendedSDKVersion = STR("2.5.2"); }
    };
    EXPECT_EQ(Plain().ModIntendedSDKVersion, STR("3.0.1"));
    EXPECT_EQ(Own().ModIntendedSDKVersion, STR("2.5.2"));
}

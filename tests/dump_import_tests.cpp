// The object dump importer: worlds bound at the dump's offsets, what --only
// keeps, and damaged input that never ends in anything but a message.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dump/dump_import.hpp"
#include "scenario/binding/plan.hpp"
#include "scenario/model/text.hpp"
#include "scenario/reading/reader.hpp"
#include "sim/world.hpp"
#include <Unreal/AActor.hpp>

namespace sc = sim::scenario;
namespace fs = std::filesystem;

namespace {

// A small dump: a Blueprint class derived from Actor with properties of
// three kinds (one not modelled), a function with a return value, a struct
// defined after the class that names it, and an object of the class.
const char* const kDump =
    "[000002A700000100] Class /Script/CoreUObject.Object [n: 1] [c: 000002A700000100] [or: 0000000000000000] "
    "[sps: 0000000000000000]\n"
    "[000002A700000200] Class /Script/Engine.Actor [n: 2] [c: 000002A700000100] [or: 0000000000000000] "
    "[sps: 000002A700000100]\n"
    "[000002A700000300] BlueprintGeneratedClass /Game/A.A_C [n: 3] [c: 000002A700000100] [or: 000002A700000900] "
    "[sps: 000002A700000200]\n"
    "[000002A700000310] IntProperty /Game/A.A_C:Count [o: 22C] [n: 4] [c: 00007FF600000010] [owr: 000002A700000300]\n"
    "[000002A700000320] ObjectProperty /Game/A.A_C:Target [o: 230] [n: 5] [c: 00007FF600000020] "
    "[owr: 000002A700000300] [pc: 000002A700000100]\n"
    "[000002A700000330] ArrayProperty /Game/A.A_C:Items [o: 238] [n: 6] [c: 00007FF600000030] "
    "[owr: 000002A700000300] [ai: 000002A700000340]\n"
    "[000002A700000340] IntProperty Items./Game/A.A_C:Items [o: 0] [n: 6] [c: 00007FF600000010] "
    "[owr: 000002A700000330]\n"
    "[000002A700000350] StructProperty /Game/A.A_C:Where [o: 248] [n: 7] [c: 00007FF600000040] "
    "[owr: 000002A700000300] [ss: 000002A700000500]\n"
    "[000002A700000400] Function /Game/A.A_C:Pick [n: 8] [c: 000002A700000100] [or: 000002A700000300] "
    "[f: 00007FF680001230]\n"
    "[000002A700000410] ObjectProperty /Game/A.A_C:Pick:From [o: 0] [n: 9] [c: 00007FF600000020] "
    "[owr: 000002A700000400] [pc: 000002A700000100]\n"
    "[000002A700000420] IntProperty /Game/A.A_C:Pick:Index [o: 8] [n: A] [c: 00007FF600000010] "
    "[owr: 000002A700000400]\n"
    "[000002A700000430] BoolProperty /Game/A.A_C:Pick:ReturnValue [o: C] [n: B] [c: 00007FF600000050] "
    "[owr: 000002A700000400]\n"
    "[000002A700000500] ScriptStruct /Script/CoreUObject.Vector [n: C] [c: 000002A700000100] "
    "[or: 0000000000000000] [sps: 0000000000000000]\n"
    "[000002A700000510] DoubleProperty /Script/CoreUObject.Vector:X [o: 0] [n: D] [c: 00007FF600000060] "
    "[owr: 000002A700000500]\n"
    "[000002A700000520] DoubleProperty /Script/CoreUObject.Vector:Y [o: 8] [n: E] [c: 00007FF600000060] "
    "[owr: 000002A700000500]\n"
    "[000002A700000530] DoubleProperty /Script/CoreUObject.Vector:Z [o: 10] [n: F] [c: 00007FF600000060] "
    "[owr: 000002A700000500]\n"
    "[000002A700000900] Package /Game/A [n: 10] [c: 000002A700000A00] [or: 0000000000000000]\n"
    "[000002A700000A00] Class /Script/CoreUObject.Package [n: 11] [c: 000002A700000100] [or: 0000000000000000] "
    "[sps: 000002A700000100]\n"
    "[000002A700000B00] A_C /Game/Maps/M.M:PersistentLevel.A_C_0 [n: 12] [c: 000002A700000300] "
    "[or: 000002A700000900]\n"
    "[000002A700000C00] BlueprintGeneratedClass /Game/Other.Other_C [n: 13] [c: 000002A700000100] "
    "[or: 0000000000000000] [sps: 000002A700000100]\n";

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the path is returned. Binary mode keeps line ends as given. The name is fixed for each test, so
// a later run overwrites the file, and the caller removes it.
fs::path TempFile(const std::string& name, const std::string& text)
{
    fs::path file = fs::temp_directory_path() / ("dump_import_tests_" + name);
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// A text as a JSON string (a Windows path holds backslashes).
std::string JsonText(const std::string& text)
{
    // The result includes the surrounding quotes, so callers paste it into their JSON without
    // adding any.
    return nlohmann::json(text).dump();
}

// Binding builds its objects in the one global world, so it is reset after each test, also when an
// assertion ended the test early. Otherwise classes from one import would still be there for the
// next.
class DumpImport : public ::testing::Test {
protected:
    void TearDown() override { sim::World::get().reset(); }
};

} // namespace

TEST_F(DumpImport, ObjectsOfAnImportedClassAreLaidOutAtTheDumpsOffsetsWithEveryMembersBytes)
{
    std::string world;
    // Empty options mean no path filter, so the whole dump is imported.
    auto summary = sim::dump::import_text(kDump, "UE4SS_ObjectDump.txt", {}, world);
    EXPECT_EQ(summary.not_modelled.at("ArrayProperty"), 1u);
    EXPECT_EQ(summary.not_modelled.at("StructProperty"), 1u);
    fs::path file = TempFile("world.json", world);
    // The scenario takes the import as its world and gives the dumped object the name Thing, under
    // which the plan lists it below. Count gets a value so that the test can read it back through
    // the imported offset.
    std::string text = R"({"mods": [], "world": )" + JsonText(sc::path_text(file)) + R"(,
        "objects": [{"path": "/Game/Maps/M.M:PersistentLevel.A_C_0", "name": "Thing", "values": {"Count": 7}}]})";
    sc::Scenario scenario = sc::read_scenario(text, "s.json");
    sc::BodyRecord record;
    sc::Plan plan;
    sc::bind(scenario, record, plan);

    auto* object = plan.objects.at("Thing");
    auto* cls = object->GetClassPrivate();
    ASSERT_NE(object->GetPropertyByNameInChain(STR("Count")), nullptr);
    // The dump writes offsets in hexadecimal without a prefix, so 22C must arrive as 0x22C, which
    // is 556. Read as decimal digits it would not parse or would land elsewhere.
    EXPECT_EQ(object->GetPropertyByNameInChain(STR("Count"))->GetOffset_Internal(), 0x22C);
    EXPECT_EQ(object->GetPropertyByNameInChain(STR("Target"))->GetOffset_Internal(), 0x230);
    EXPECT_EQ(object->GetPropertyByNameInChain(STR("Items")), nullptr) << "not modelled: no property";
    // The struct member (three doubles, 24 bytes) ends the layout: 0x248 + 24.
    EXPECT_EQ(cls->GetPropertiesSize(), 0x248 + 24);
    // The expected value is built as a 32-bit integer on purpose, to match the type an IntProperty
    // holds.
    EXPECT_EQ(sim::read_property(*object->GetPropertyByNameInChain(STR("Count")), object), sim::Value(std::int32_t{7}));
    EXPECT_EQ(object->GetOuterPrivate(), plan.objects.at("A")) << "its outer, the package";
    EXPECT_TRUE(object->IsA(RC::Unreal::AActor::StaticClass())) << "derived from Actor through the import";

    // The plan lists a function under its class and name joined by a colon. The cast is unchecked
    // and relies on the dump line being a Function.
    auto* pick = static_cast<RC::Unreal::UFunction*>(plan.objects.at("A_C:Pick"));
    EXPECT_EQ(pick->GetParmsSize(), 16) << "the end of ReturnValue (13), rounded up to the object's 8";
    auto* ret = sim::find_property(*pick, STR("ReturnValue"));
    ASSERT_NE(ret, nullptr);
    // The dump line for ReturnValue carries no flags, only its name, type and offset, so the
    // return flag has to be supplied on the way from the dump to the bound function.
    EXPECT_NE(ret->GetPropertyFlags() & RC::Unreal::CPF_ReturnParm, 0u);
    fs::remove(file);
}

TEST_F(DumpImport, OnlyKeepsWhatLiesUnderThePathAndWhatItNeedsAndNothingKeptNamesWhatWasDropped)
{
    std::string world;
    sim::dump::Options options;
    // The path names a single object, so everything else in the output is there because something
    // kept refers to it: A_C_0 needs A_C and the package A, A_C needs Vector for its member Where,
    // and A needs the class Package.
    options.only = {"/Game/Maps/M.M:PersistentLevel.A_C_0"};
    auto summary = sim::dump::import_text(kDump, "d.txt", options, world);
    EXPECT_GE(summary.passes, 2) << "the struct A_C names lies after it";
    auto j = nlohmann::json::parse(world);
    std::set<std::string> names;
    // A section the importer left out is harmless here: indexing the non-const JSON adds a null,
    // and looping over a null does nothing.
    for (const char* key : {"structs", "classes", "objects", "enums"})
        for (const auto& item : j[key])
            names.insert(item["name"].get<std::string>());
    EXPECT_EQ(names, (std::set<std::string>{"Vector", "A_C", "Package", "A", "A_C_0"}))
        << "its class, the class's struct, its outer and the outer's class; not Other_C";
    // Every name a kept item refers to is kept, or one of the engine classes the stand-in has.
    for (const auto& c : j["classes"]) {
        // Package derives from Object in the dump, but Object is neither kept nor accepted by this
        // check, so the importer must leave that super out instead of naming it.
        if (c.contains("super")) {
            EXPECT_TRUE(names.count(c["super"]) || c["super"] == "Actor") << c["super"];
        }
        for (const auto& p : c["properties"]) {
            if (p.contains("struct")) {
                EXPECT_TRUE(names.count(p["struct"])) << p["struct"];
            }
        }
    }
    // Each object must name its class, while the outer is optional. Asking contains first is
    // required, because indexing a const JSON object with an absent key is undefined.
    for (const auto& o : j["objects"]) {
        EXPECT_TRUE(names.count(o["class"])) << o["class"];
        if (o.contains("outer")) {
            EXPECT_TRUE(names.count(o["outer"])) << o["outer"];
        }
    }
    // And it reads as a world.
    fs::path file = TempFile("only.json", world);
    EXPECT_NO_THROW(sc::read_scenario(R"({"mods": [], "world": )" + JsonText(sc::path_text(file)) + "}", "s.json"));
    fs::remove(file);
}

TEST_F(DumpImport, EveryCutOfADumpImportsOrFailsWithTheFileAndALine)
{
    const std::string dump = kDump;
    // The cuts fall at 0, 3, 6 and so on, so they include the empty dump and land inside
    // addresses, keys and paths as well as between lines.
    for (std::size_t size = 0; size <= dump.size(); size += 3) {
        std::string world;
        for (bool strict : {false, true}) {
            sim::dump::Options options;
            options.strict = strict;
            // Either outcome is accepted for a cut, but only DumpError is caught, so an exception
            // of another type fails the test. Output that is returned must parse as JSON even when
            // the dump ended in the middle of a line.
            try {
                sim::dump::import_text(std::string_view(dump).substr(0, size), "cut.txt", options, world);
                EXPECT_TRUE(nlohmann::json::accept(world)) << size;
            } catch (const sim::dump::DumpError& e) {
                EXPECT_EQ(std::string(e.what()).rfind("cut.txt:", 0), 0u) << e.what();
            }
        }
    }
}

TEST_F(DumpImport, OnlyReadsADumpAtMostSixtyFourTimesHoweverItsSuperClassesAreOrdered)
{
    // Each class's super is defined on the line before it: every pass finds one more.
    std::string dump;
    // A generated line has fewer than 120 characters, so the buffer holds it whole.
    char line[256];
    // Writes C99 first and C0 last. Class i sits at address 0x1000 + i and names i + 1 as its
    // super, except C99, which has none. A reader going forward learns that it needs C1 only at
    // C0's line, when C1's line has already gone by.
    for (int i = 99; i >= 0; --i) {
        std::snprintf(line, sizeof line,
                      "[%016X] Class /Game/C%d.C%d_C [n: 1] [c: 0000000000000001] [or: 0000000000000000] "
                      "[sps: %016X]\n",
                      0x1000 + i, i, i, i == 99 ? 0 : 0x1000 + i + 1);
        dump += line;
    }
    std::string world;
    sim::dump::Options options;
    options.only = {"/Game/C0."};
    auto summary = sim::dump::import_text(dump, "chain.txt", options, world);
    // The full chain would take 100 passes at one class each, so the limit is what stops it.
    EXPECT_EQ(summary.passes, 64);
    // After 64 passes C0 to C63 are found, which leaves one open reference: the super of C63,
    // which is C64.
    EXPECT_EQ(summary.dropped.at("references still unresolved after 64 passes"), 1u);
    // Reaching the limit is not an error: the import still returns, with the open reference
    // dropped and valid JSON written.
    EXPECT_TRUE(nlohmann::json::accept(world));
}

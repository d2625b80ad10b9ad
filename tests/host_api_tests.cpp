// The stand-in models the real host's semantics where the mod depends on them:
// the mod registry's filters, names that are only looked up, the host's own
// send, callables as std::function, and what a callback may not do.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <DynamicOutput/Output.hpp>
#include <UE4SSProgram.hpp>

#include "sim/mod_calls.hpp"
#include "support/mod_session.hpp"

namespace {
using RC::UE4SSProgram;
using IsInstalled = UE4SSProgram::IsInstalled;
using IsStarted = UE4SSProgram::IsStarted;
using namespace RC::Unreal;

// A filter of No leaves the property unchecked rather than asking for its absence: the first row
// looks up Started, which is running, with No for both and must still find it. Yes demands the
// property, so Present, which was never started, is found until IsStarted::Yes is passed.
TEST(HostApi, TheRegistryFiltersAreYesZeroNoOneAndNoMeansNoFilter)
{
    // The numbers run against the usual reading of a flag, so they are pinned at compile time. A
    // caller that casts true, which is 1, to IsStarted gets No and so no filter.
    static_assert(static_cast<int>(IsInstalled::Yes) == 0 && static_cast<int>(IsInstalled::No) == 1);
    static_assert(static_cast<int>(IsStarted::Yes) == 0 && static_cast<int>(IsStarted::No) == 1);

    mloaf_test::ModSession session;
    session.add_mod("Started", mloaf_test::BuiltFixture("Trellis"), true);
    session.add_mod("Present", mloaf_test::BuiltFixture("Trellis"), false);
    // An empty dlls folder is enough for a record, while a folder without one gets none. Both must
    // exist before load(), which is what reads the mods folder.
    std::filesystem::create_directories(session.mods_dir() / "NoLibrary" / "dlls");
    std::filesystem::create_directories(session.mods_dir() / "NoDllsFolder");
    session.load();

    struct Case {
        const RC::CharType* name;
        IsInstalled installed;
        IsStarted started;
        bool found;
    };
    const Case cases[] = {
        {STR("Started"), IsInstalled::No, IsStarted::No, true},
        {STR("Started"), IsInstalled::Yes, IsStarted::Yes, true},
        // Loaded when recorded, never started.
        {STR("Present"), IsInstalled::No, IsStarted::No, true},
        {STR("Present"), IsInstalled::Yes, IsStarted::No, true},
        {STR("Present"), IsInstalled::No, IsStarted::Yes, false},
        // A record without a library: not installable.
        {STR("NoLibrary"), IsInstalled::No, IsStarted::No, true},
        {STR("NoLibrary"), IsInstalled::Yes, IsStarted::No, false},
        // No dlls folder, no record; names compare exactly.
        {STR("NoDllsFolder"), IsInstalled::No, IsStarted::No, false},
        {STR("started"), IsInstalled::No, IsStarted::No, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::to_display_utf8(c.name));
        // The template argument gives the type of the returned pointer; null is the answer for a
        // lookup that finds nothing.
        RC::CppMod* mod = UE4SSProgram::find_mod_by_name<RC::CppMod>(c.name, c.installed, c.started);
        EXPECT_EQ(mod != nullptr, c.found);
        // EXPECT_EQ does not end the test, and some rows expect null, so the path is compared only
        // when there is a record.
        if (mod) {
            EXPECT_EQ(mod->get_path(), session.mods_dir() / std::filesystem::path(c.name));
        }
    }
    // What the loader skipped or did not start is a note for the console, not an error.
    const auto& notes = session.loader().notes();
    // The comparison is of the whole text, so a change to a note's wording in the loader has to be
    // repeated here.
    auto noted = [&](const std::string& text) { return std::find(notes.begin(), notes.end(), text) != notes.end(); };
    EXPECT_TRUE(noted("skipped mod folder NoDllsFolder: it has no dlls folder"));
    // A record without a library gets the host's Warning in the log.
    const auto texts = session.texts();
    // Calling rfind with position 0 can match only at the start, which makes this a prefix test.
    // The rest of the warning, after "either", is left open.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const RC::StringType& t) {
        return t.rfind(STR("Failed to load C++ mod NoLibrary, dlls folder must contain either "), 0) == 0;
    }));
    EXPECT_TRUE(noted("mod Present is not started: it is neither listed with 1 in mods.txt nor holds enabled.txt"));
    // The same wording was just found for Present, so its absence here says something about
    // Started and not about a reworded note.
    EXPECT_FALSE(noted("mod Started is not started: it is neither listed with 1 in mods.txt nor holds enabled.txt"));
    // The defaults are No, No; the narrow-name overload finds the same record.
    EXPECT_EQ(UE4SSProgram::find_mod_by_name<RC::CppMod>(STR("Present")),
              UE4SSProgram::find_mod_by_name<RC::CppMod>(std::string_view("Present")));
}

// Each row is a single line given to the parser alone, without a file. Length is judged first and
// spaces go afterwards: "  A:1" has five characters, passes and becomes the name A, while " A:1"
// has four and is skipped. In "Trellis : 1 : 0" the name ends at the first colon and the value is
// the 0 after the last, so the mod does not start.
TEST(HostLoader, ReadsEachMods_txtLineByTheHostsRules)
{
    struct Case {
        const char* line;
        const RC::CharType* name; // null: the line is skipped
        // In rows with a null name this is filler, since a skipped line yields no entry to compare
        // it with.
        bool starts;
    };
    const Case cases[] = {
        {"Trellis : 1", STR("Trellis"), true},
        {"Trellis : 0", STR("Trellis"), false},
        {"Trellis:1", STR("Trellis"), true},
        // A ';' anywhere skips the whole line, also after the value.
        {"; Trellis : 1", nullptr, false},
        {"Trellis : 1 ; first", nullptr, false},
        // Four characters or fewer, counted before the spaces go.
        {"ABC:1", STR("ABC"), true},
        {"AB:1", nullptr, false},
        {" A:1", nullptr, false},
        {"  A:1", STR("A"), true},
        {"", nullptr, false},
        // Every space goes, also inside the name; a tab stays.
        {"Tre llis : 1", STR("Trellis"), true},
        {"Trellis\t: 1", STR("Trellis\t"), true},
        // The value's first character decides.
        {"Trellis : 10", STR("Trellis"), true},
        {"Trellis : 01", STR("Trellis"), false},
        {"Trellis : true", STR("Trellis"), false},
        {"Trellis :", STR("Trellis"), false},
        // Name before the first ':', value after the last.
        {"Trellis : x : 1", STR("Trellis"), true},
        {"Trellis : 1 : 0", STR("Trellis"), false},
        {"Trellis : 1\r", STR("Trellis"), true},
        {"Trellis 1", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto entry = sim::read_mods_txt_line(c.line);
        // A row that disagrees on whether the line is skipped ends the test here, so the rows
        // after it do not run. The entry is read below only when it exists.
        ASSERT_EQ(entry.has_value(), c.name != nullptr);
        if (entry) {
            EXPECT_EQ(entry->name, c.name);
            EXPECT_EQ(entry->starts, c.starts);
        }
    }
}

// The list file and the folders are set up to disagree: Twice is listed with 1 and later with 0,
// Commented has a folder but a skipped line, Absent has a line but no folder, and OnlyEnabled has
// no line. The notes then show which source decided for each mod and in what order.
TEST(HostLoader, StartsMods_txtEntriesInItsOrderThenEnabled_txtFoldersAndSaysWhatItStarted)
{
    mloaf_test::ModSession session(false);
    auto library = mloaf_test::BuiltFixture("Trellis");
    // The last argument is true for OnlyEnabled alone, so the other four depend on mods.txt to be
    // started.
    for (const char* name : {"Listed", "Off", "Commented", "Twice", "OnlyEnabled"})
        session.add_mod(name, library, std::string_view(name) == "OnlyEnabled");
    {
        // Binary mode keeps each \r\n as written. In text mode Windows would turn the \n into \r\n
        // again and the loader would see \r\r\n.
        std::ofstream list(session.mods_dir() / "mods.txt", std::ios::binary);
        list << "Twice : 1\r\nOff : 0\r\n\r\nCommented : 1 ; not now\r\nListed : 1\r\nTwice : 0\r\nAbsent : 1\r\n";
    }
    session.load();
    const auto& notes = session.loader().notes();
    // Gives the position of the first equal note, or notes.size() when there is none. A missing
    // note therefore compares as later than any real one.
    auto at = [&](const std::string& text) { return std::find(notes.begin(), notes.end(), text) - notes.begin(); };
    auto noted = [&](const std::string& text) { return at(text) < static_cast<std::ptrdiff_t>(notes.size()); };
    auto started = [](const RC::CharType* name) {
        return UE4SSProgram::find_mod_by_name<RC::CppMod>(name, IsInstalled::Yes, IsStarted::Yes) != nullptr;
    };
    EXPECT_TRUE(started(STR("Twice")));
    EXPECT_TRUE(started(STR("Listed")));
    EXPECT_TRUE(started(STR("OnlyEnabled")));
    EXPECT_FALSE(started(STR("Off")));
    EXPECT_FALSE(started(STR("Commented")));
    // Both notes must be known to exist before their positions are compared: if the one for Listed
    // were missing, its position would be notes.size() and the order check below would pass for no
    // good reason.
    ASSERT_TRUE(noted("Starting C++ mod 'Twice'"));
    ASSERT_TRUE(noted("Starting C++ mod 'Listed'"));
    // By folder name Listed comes before Twice, so this order can come only from the lines of
    // mods.txt.
    EXPECT_LT(at("Starting C++ mod 'Twice'"), at("Starting C++ mod 'Listed'"));
    EXPECT_TRUE(noted("Mod 'Off' disabled in mods.txt."));
    // A started mod listed again is passed over; a skipped line says nothing.
    EXPECT_FALSE(noted("Mod 'Twice' disabled in mods.txt."));
    EXPECT_FALSE(noted("Mod 'Commented' disabled in mods.txt."));
    EXPECT_TRUE(noted("mod Commented is not started: it is neither listed with 1 in mods.txt nor holds enabled.txt"));
    EXPECT_TRUE(noted("mods.txt lists Absent, which has no mod folder with a dlls folder"));
    // OnlyEnabled did start, as checked above, but a start that comes from enabled.txt does not
    // give this note.
    EXPECT_FALSE(noted("Starting C++ mod 'OnlyEnabled'"));
}

// The folders are created in a scrambled order, and the records must come out sorted without
// regard to case, whatever order the file system lists them in. Alpha precedes alpha2 because,
// once case is ignored, it is a prefix of it.
TEST(HostLoader, RecordsFoldersInCaseInsensitiveOrderOnEveryTarget)
{
    mloaf_test::ModSession session(false);
    auto library = mloaf_test::BuiltFixture("Trellis");
    for (const char* name : {"beta", "_under", "Zed", "Alpha", "alpha2"})
        session.add_mod(name, library, false);
    session.load();
    std::vector<RC::StringType> order;
    for (const auto& mod : session.loader().mods())
        order.emplace_back(mod->get_name());
    // Upper-cased, '_' (0x5F) comes after 'Z' (0x5A); a plain sort would give Alpha, Zed, _under, alpha2, beta.
    EXPECT_EQ(order,
              (std::vector<RC::StringType>{STR("Alpha"), STR("alpha2"), STR("beta"), STR("Zed"), STR("_under")}));
    // Case folding has to reach beyond ASCII. With é taken as É the first three letters are equal
    // and the shorter text is less; compared by raw value, é (0xE9) comes after É (0xC9) and the
    // answer would be false.
    EXPECT_TRUE(sim::folder_order_less(STR("\u00e9t\u00e9"), STR("\u00c9T\u00c9S")));
    // Names that differ in case alone must not each be less than the other, since a sort needs a
    // strict order. Which of them comes first, if either, is left open.
    EXPECT_FALSE(sim::folder_order_less(STR("ABC"), STR("abc")) && sim::folder_order_less(STR("abc"), STR("ABC")));
}

// The order of the steps is the point: the lookup must come before the add, because afterwards
// FNAME_Find gives the added name and could no longer show how an unknown text is treated.
TEST(HostApi, AnFNameAddsAnUnknownTextByDefaultAndFindOnlyLooksItUp)
{
    // This text must not be added as a name anywhere else, or the first lookup could find it.
    const RC::CharType* text = STR("HostApi_NeverSeenBefore");
    EXPECT_TRUE(FName(text, FNAME_Find).IsNone());
    FName added(text);
    EXPECT_FALSE(added.IsNone());
    EXPECT_EQ(FName(text, FNAME_Find), added);
    EXPECT_EQ(added.ToString(), text);
    EXPECT_TRUE(FName().IsNone());
    EXPECT_EQ(NAME_None, FName());
}

TEST(HostApi, TheHostsSendGivesZeroToDevicesThatTakeTheIntegerAndStopsAtANullEntry)
{
    mloaf_test::ModSession session(false);
    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    // The false makes a device that does not take the integer, so its entries carry nullopt where
    // the session's own capture has a level.
    auto plain = std::make_unique<sim::CaptureDevice>(false);
    // The list owns the device after the move, so the raw pointer is taken first. It is valid
    // until the device is popped at the end of the test.
    auto* plain_seen = plain.get();
    devices.push_back(std::move(plain));

    RC::Output::send(STR("plain"));
    RC::Output::send<RC::LogLevel::Warning>(STR("warning"));
    using Entry = sim::CaptureDevice::Entry;
    EXPECT_EQ(session.entries(), (std::vector<Entry>{{STR("plain"), 0}, {STR("warning"), 3}}));
    EXPECT_EQ(plain_seen->entries(),
              (std::vector<Entry>{{STR("plain"), std::nullopt}, {STR("warning"), std::nullopt}}));

    // The null stands last, so the devices before it are served before the send reaches it and
    // throws. That is why "lost" is still found in the session's log below.
    devices.push_back(nullptr);
    session.clear_log();
    try {
        RC::Output::send(STR("lost"));
        // Reached only if send returned normally; without it a send that does not throw would pass
        // unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "[Output::send] Attempted to send but there were no default devices. Please specify at "
                               "least one default device or construct a Targets object and supply your own devices.");
    }
    EXPECT_EQ(session.entries(), (std::vector<Entry>{{STR("lost"), 0}}));
    EXPECT_TRUE(RC::Output::has_internal_error());
    // The first pop removes the null and the second the plain device, which leaves the list as the
    // session set it up. From here plain_seen dangles.
    devices.pop_back();
    devices.pop_back();
}

// Every shape of the host's send: arguments after the text (or after an enum
// value, the level) are formatted into it with {fmt}; without any, the text
// goes as it is. Host text is wchar_t on Windows and char16_t on Linux.
TEST(HostApi, EveryShapeOfSendFormatsItsArgumentsAndGivesItsLevel)
{
    using namespace RC;
    mloaf_test::ModSession session(false);
    auto& devices = Output::DefaultTargets::get_default_devices_ref();
    auto plain = std::make_unique<sim::CaptureDevice>(false);
    auto* plain_seen = plain.get();
    devices.push_back(std::move(plain));
    const StringType wide = STR("Zukan \u00e9\U0001F600");
    // Each row holds the call as a closure, so sends with different template arguments and
    // argument counts fit one table. The text and level are what the session's capture must hold
    // after it.
    struct Case {
        std::function<void()> send;
        const CharType* text;
        std::int32_t level;
    };
    // The third row traces the format specs: 255 as {:04x} gives 00ff and 2.5 as {:.2f} gives
    // 2.50. An enum right after the text is the level and is not formatted: with LogLevel::Error,
    // 7 and x the fields receive 7 and x. The last row shows that this also holds for Color, where
    // Green gives level 5 and -1 fills the field.
    const Case cases[] = {
        {[] { Output::send(STR("plain {}")); }, STR("plain {}"), 0},
        {[] { Output::send(STR("{} + {} = {}"), 1, 2, 3); }, STR("1 + 2 = 3"), 0},
        {[&] { Output::send(STR("{}|{}|{:04x}|{:.2f}"), wide, STR("pointer"), 255, 2.5); },
         STR("Zukan \u00e9\U0001F600|pointer|00ff|2.50"), 0},
        {[] { Output::send<LogLevel::Warning>(STR("{} left")); }, STR("{} left"), 3},
        {[] { Output::send<LogLevel::Error>(STR("{} left"), 3); }, STR("3 left"), 4},
        {[] { Output::send(STR("level {}"), LogLevel::Verbose); }, STR("level {}"), 2},
        {[] { Output::send(STR("level {} {}"), LogLevel::Error, 7, STR("x")); }, STR("level 7 x"), 4},
        {[] { Output::send(STR("{}"), Color::Green, -1); }, STR("-1"), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(sim::to_display_utf8(c.text)));
        // Both logs are emptied before each send, because the checks compare the complete list of
        // entries with exactly one.
        session.clear_log();
        plain_seen->clear();
        c.send();
        using Entry = sim::CaptureDevice::Entry;
        EXPECT_EQ(session.entries(), (std::vector<Entry>{{c.text, c.level}}));
        EXPECT_EQ(plain_seen->entries(), (std::vector<Entry>{{c.text, std::nullopt}}));
    }
    // A field without its argument fails as {fmt} fails, at the first device.
    session.clear_log();
    EXPECT_THROW(Output::send(STR("{} {}"), 1), fmt::format_error);
    EXPECT_TRUE(session.entries().empty());
    devices.pop_back();
}

// The session the tests and the scenario runner share: the device list it found
// comes back (nested sessions included), and its folder goes with it.
TEST(HostSession, TakesOverTheDefaultDevicesAndGivesBackTheListItFound)
{
    using Entry = sim::CaptureDevice::Entry;
    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    // The list the test run already had is set aside and put back at the end. The clear() that
    // follows is needed because a moved-from container has no guaranteed content.
    RC::Output::OutputDevicesContainerType before = std::move(devices);
    devices.clear();
    // This device plays the part of a list that was in use before the session began; it must come
    // back untouched and must not see any text sent meanwhile.
    auto outer = std::make_unique<sim::CaptureDevice>();
    auto* outer_seen = outer.get();
    devices.push_back(std::move(outer));
    {
        sim::DefaultDevices session;
        auto extra = std::make_unique<sim::CaptureDevice>(false);
        auto* extra_seen = extra.get();
        session.add(std::move(extra));
        {
            // While the inner session lives it owns the default list, so "inner" reaches its
            // capture alone. The outer session's exact comparison with a single "session" entry
            // below proves that nothing leaked.
            sim::DefaultDevices inner;
            RC::Output::send(STR("inner"));
            EXPECT_EQ(inner.capture().entries(), (std::vector<Entry>{{STR("inner"), 0}}));
        }
        RC::Output::send(STR("session"));
        EXPECT_EQ(session.capture().entries(), (std::vector<Entry>{{STR("session"), 0}}));
        EXPECT_EQ(extra_seen->entries(), (std::vector<Entry>{{STR("session"), std::nullopt}}));
        // The two are the added device and the capture. This is an ASSERT because back() on an
        // empty list would be undefined.
        ASSERT_EQ(devices.size(), 2u);
        EXPECT_EQ(devices.back().get(), &session.capture()); // the capture stays last
    }
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front().get(), outer_seen);
    EXPECT_TRUE(outer_seen->entries().empty());
    devices = std::move(before);
}

TEST(HostSession, AModsFolderHoldsThePlacedLibrariesAndGoesAwayWithEverythingInIt)
{
    namespace fs = std::filesystem;
    // Declared outside the block so that the path outlives both folders and can be checked after
    // their destructors have run.
    fs::path root;
    {
        // Two folders with the same parent and prefix are alive together, which shows that each
        // gets a root of its own.
        sim::ModsFolder a(fs::temp_directory_path(), "mloaf-test-");
        sim::ModsFolder b(fs::temp_directory_path(), "mloaf-test-");
        EXPECT_NE(a.root(), b.root());
        root = a.root();
        EXPECT_EQ(a.mods_dir(), root / "Mods");
        EXPECT_TRUE(fs::is_directory(a.mods_dir()));
        a.place("On", mloaf_test::BuiltModLibrary(), true);
        a.place("Off", mloaf_test::BuiltModLibrary(), false);
        a.add_folder("Bare", true);
        // Equal file sizes stand for a complete copy; the contents are not compared.
        EXPECT_EQ(fs::file_size(a.mods_dir() / "On" / "dlls" / sim::kModLibraryFile),
                  fs::file_size(mloaf_test::BuiltModLibrary()));
        EXPECT_TRUE(fs::exists(a.mods_dir() / "On" / "enabled.txt"));
        EXPECT_TRUE(fs::exists(a.mods_dir() / "Off" / "dlls" / sim::kModLibraryFile));
        EXPECT_FALSE(fs::exists(a.mods_dir() / "Off" / "enabled.txt"));
        EXPECT_TRUE(fs::exists(a.mods_dir() / "Bare" / "enabled.txt"));
        EXPECT_FALSE(fs::exists(a.mods_dir() / "Bare" / "dlls"));
        try {
            // The source does not exist, so the copy must fail with an exception that starts with
            // a fixed text. The remainder of the message is not pinned, and it is printed if the
            // check fails.
            a.place("Missing", a.root() / "no-such-library", true);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("cannot copy the library ", 0), 0u) << e.what();
        }
    }
    EXPECT_FALSE(fs::exists(root));
}

// The world is shared by the whole process, and the tests register callbacks that capture their
// local variables by reference. Resetting it after each test drops those callbacks before a later
// tick could run them on dead locals; resetting it before each test clears what other tests may
// have left.
struct Callables : ::testing::Test {
    sim::World& world = sim::World::get();
    void SetUp() override { world.reset(); }
    void TearDown() override { world.reset(); }
    void tick() { world.tick(0.1f); }
};

TEST_F(Callables, CapturingLambdasServeAsHooksAndTickCallbacks)
{
    std::vector<std::string> seen;
    UClass* cls = world.create_class(STR("/Game/T.T_C"));
    UFunction* function = world.add_function(cls, STR("Run"), {{STR("Value"), sim::PropertyKind::Int32}});
    // The pre and post callbacks are registered in one call and share the custom pointer, which
    // comes back as void*. The const_cast only satisfies that type; the text is read and not
    // written.
    auto ids = UObjectGlobals::RegisterHook(
        function,
        [&seen](UnrealScriptFunctionCallableContext& context, void* custom) {
            seen.push_back("pre " + std::to_string(context.GetParams<std::int32_t>()) + " " +
                           static_cast<const char*>(custom));
        },
        [&seen](UnrealScriptFunctionCallableContext&, void*) { seen.push_back("post"); }, const_cast<char*>("data"));
    EXPECT_NE(ids.first, 0);
    EXPECT_NE(ids.second, 0);
    sim::ParamBlock params(*function);
    params.set(STR("Value"), std::int32_t{7});
    world.call(function, nullptr, params);
    // Pre runs before post, and reads 7 from the parameter block and "data" from the custom
    // pointer.
    EXPECT_EQ(seen, (std::vector<std::string>{"pre 7 data", "post"}));

    seen.clear();
    Hook::RegisterEngineTickPreCallback(
        [&seen](Hook::TCallbackIterationData<void>& data, UEngine*, float, bool) {
            seen.push_back("tick " + sim::to_display_utf8(RC::StringType(data.GetOwnerModName())) + "/" +
                           sim::to_display_utf8(RC::StringType(data.GetCallbackName())));
        },
        Hook::FCallbackOptions{false, false, STR("Owner"), STR("Name")});
    tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"tick Owner/Name"}));
}

// Registration order is deliberately the reverse of the expected run order: post comes before the
// pre callbacks, and the read-only one before the ordinary ones. Only the rules on kind can then
// produce the result.
TEST_F(Callables, OnceRunsOnceReadonlyRunsLastAndPostTicksFollowPreTicks)
{
    std::vector<std::string> seen;
    // The returned closure copies who but refers to seen, so seen has to outlive the ticks.
    auto record = [&seen](const char* who) {
        return [&seen, who](Hook::TCallbackIterationData<void>&, UEngine*, float, bool) { seen.push_back(who); };
    };
    Hook::RegisterEngineTickPostCallback(record("post"), {});
    Hook::RegisterEngineTickPreCallback(record("readonly"), Hook::FCallbackOptions{false, true, {}, {}});
    Hook::RegisterEngineTickPreCallback(record("once"), Hook::FCallbackOptions{true, false, {}, {}});
    Hook::RegisterEngineTickPreCallback(record("plain"), {});
    tick();
    tick();
    // The first tick gives four entries and the second three, as "once" is gone by then.
    EXPECT_EQ(seen, (std::vector<std::string>{"once", "plain", "readonly", "post", "plain", "readonly", "post"}));
}

TEST_F(Callables, ACallbackUnregistersAnotherButItsOwnIdFromInsideIsRefusedAndReported)
{
    // The ids exist only after registration returns, so the callback captures these variables by
    // reference and reads them when the tick runs.
    Hook::GlobalCallbackId self = Hook::ERROR_ID;
    Hook::GlobalCallbackId other = Hook::ERROR_ID;
    bool refused = false;
    bool removed_other = false;
    int other_ran = 0;
    self = Hook::RegisterEngineTickPreCallback(
        [&](Hook::TCallbackIterationData<void>&, UEngine*, float, bool) {
            refused = !Hook::UnregisterCallback(self);
            removed_other = Hook::UnregisterCallback(other);
        },
        {});
    other = Hook::RegisterEngineTickPreCallback(
        [&](Hook::TCallbackIterationData<void>&, UEngine*, float, bool) { ++other_ran; }, {});
    ASSERT_NE(self, Hook::ERROR_ID);
    tick();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(removed_other);
    // The other callback was registered second and would have run after this one. A count of 0
    // shows that the removal takes effect within the running tick and not from the next one.
    EXPECT_EQ(other_ran, 0) << "removed before its turn in the same tick";
    ASSERT_EQ(world.violations().size(), 1u);
    EXPECT_NE(world.violations()[0].find("UnregisterCallback with its own id"), std::string::npos);
    // The one left is the callback whose own removal was refused.
    EXPECT_EQ(world.tick_callbacks().size(), 1u);
    // Outside a callback it is the way to remove one.
    EXPECT_TRUE(Hook::UnregisterCallback(self));
    EXPECT_TRUE(world.tick_callbacks().empty());
    // The id is already gone, so a second removal reports false.
    EXPECT_FALSE(Hook::UnregisterCallback(self));
}

} // namespace

// What a crash or a violation names: the innermost call into a mod (a host
// callback inside it names the mod's call), its names escaped, and the text
// cut to the buffer a signal handler gives it.
TEST(ModCalls, TheInnermostCallIntoAModIsNamedCutToItsBuffer)
{
    EXPECT_FALSE(sim::ModCall::active());
    EXPECT_EQ(sim::ModCall::describe(), "");
    {
        // The object marks a call for as long as it lives, so nested scopes imitate nested calls,
        // and leaving a scope makes the enclosing call the current one again.
        sim::ModCall start("start_mod", RC::StringViewType(STR("Outer")));
        EXPECT_EQ(sim::ModCall::describe(), "mod Outer, in start_mod");
        // The name contains a zero unit, so it is passed with its length of 6; a view made from
        // the pointer alone would end after "In". In the description the zero appears as an
        // escape.
        const RC::CharType name[] = {'I', 'n', 0, 'n', 'e', 'r'};
        sim::ModCall tick("engine tick callback", RC::StringViewType(name, 6), STR("Own"), STR("Hook"));
        EXPECT_EQ(sim::ModCall::describe(), "mod In\\u0000ner, in engine tick callback Own/Hook");
        {
            // An empty mod name marks a call into the host's own code, so the description stays
            // with the nearest enclosing call that names a mod.
            sim::ModCall listener("delete listener", RC::StringViewType());
            EXPECT_EQ(sim::ModCall::describe(), "mod In\\u0000ner, in engine tick callback Own/Hook");
        }
        char small[12];
        // Twelve units leave room for 11 characters and the terminator: "mod In" takes 6 and the
        // first 5 of the escape fill the rest, so the cut may fall inside an escape. The returned
        // length leaves out the terminator.
        EXPECT_EQ(sim::ModCall::describe(small, sizeof small), 11u);
        EXPECT_STREQ(small, "mod In\\u000");
    }
    EXPECT_FALSE(sim::ModCall::active());
    // Here no enclosing call names a mod, so the text says so and falls back to the kind of call.
    sim::ModCall host("create listener", RC::StringViewType());
    EXPECT_EQ(sim::ModCall::describe(), "code of no loaded mod, in create listener");
}

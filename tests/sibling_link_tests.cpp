// The link to the sibling mod "Trellis" through the stand-in host, with the
// built mod and a built Trellis fixture loaded side by side.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "support/exported_layout.hpp"
#include "support/mod_session.hpp"

using mloaf_test::AnimCoreView;
using mloaf_test::Entry;
using mloaf_test::Line;
using mloaf_test::ModSession;
using mloaf_test::Raw;
using RC::StringType;

namespace {
using GetAnimCore = void* (*)();
using TrellisCoreFn = void* (*)(int);
using TrellisSelectFn = void (*)(int);
using TrellisCallsFn = int (*)();

// These narrow names go to add_mod and symbol, while the loader's own calls spell the same names
// as host text with STR. A renamed mod has to change in both spellings.
const std::string kMod = "MLoaf_AnimFramework";
const std::string kTrellis = "Trellis";
const StringType kNotFound = STR("Trellis C++ was not found! Trellis may not be installed correctly!");
const StringType kUnconvertible =
    STR("Brio_Core : Link : Trellis module path cannot be converted to the file-API code page; not linked");

// The tests compare the whole log with this list, so an extra, missing or reordered line fails.
// Neither line tells which core was stored; AnimCopyOfCore checks that part.
std::vector<Entry> LinkedLines()
{
    return {Raw(STR("Get_Brio_CORE called from MapleLoaf"), 0),
            Line(STR("Sending message through Brio_Core via MapleLoaf"))};
}

// The same four lines are expected with and without Trellis, so handing over a null Core must not
// add a line of its own.
std::vector<Entry> EngineReadyLines()
{
    return {Line(STR("Registered EngineTick pre callback 'Brio_Anim_EngineBPScan' of mod 'Brio_Anim_Core'"), 2),
            Line(STR("Brio_Anim_Core initialize has been ran.")),
            Line(STR("Registered EngineTick pre callback 'MLoaf_EngineBPScan' of mod 'MLoaf'"), 2),
            Line(STR("MapleLoaf Started on C++ Side!"))};
}

// A session with the mod and, unless told otherwise, Trellis beside it.
class Sibling {
public:
    // Mods must be added before load(). The fixture name chooses which built library is used, but
    // the record is called "Trellis" either way; a null fixture adds no record at all. Lines
    // logged while loading are dropped.
    explicit Sibling(const char* fixture = "Trellis", bool enabled = true)
    {
        if (fixture)
            session.add_mod(kTrellis, mloaf_test::BuiltFixture(fixture), enabled);
        session.load();
        session.clear_log();
    }

    // The last notification: the link runs. Returns what it logged.
    std::vector<Entry> Link()
    {
        // Clearing first keeps the result to this one notification, so a second Link() in the same
        // session can be compared with the same expected list.
        session.clear_log();
        session.notify(sim::Notification::CppModsLoaded);
        return session.entries();
    }

    // The engine-ready notification hands the bridge's Core to the animation
    // core, where other mods (and tests) can read it. Returns what it logged.
    std::vector<Entry> EngineReady()
    {
        session.clear_log();
        session.notify(sim::Notification::UnrealInit);
        return session.entries();
    }

    void* AnimCopyOfCore() const
    {
        auto get = session.symbol<GetAnimCore>(kMod, "Get_Brio_Anim_CORE");
        // A missing export gives the address -1 instead of null. Otherwise a mod without
        // Get_Brio_Anim_CORE would pass the tests that expect a null Core.
        return get ? AnimCoreView{get()}.Core() : reinterpret_cast<void*>(-1);
    }

    // The three exports below are called without a null check, so use them while a Trellis library
    // that has them is loaded. Index 0 is the core the fixture hands out when nothing was
    // selected.
    void* TrellisCore(int index) const { return session.symbol<TrellisCoreFn>(kTrellis, "Trellis_Core")(index); }
    void SelectTrellisCore(int index) const { session.symbol<TrellisSelectFn>(kTrellis, "Trellis_SelectCore")(index); }
    int TrellisCoreCalls() const { return session.symbol<TrellisCallsFn>(kTrellis, "Trellis_CoreCalls")(); }

    // The reference is into the loader's own record, so the session must have been built with a
    // Trellis fixture.
    RC::CppMod& TrellisRecord() const { return *session.loader().find(STR("Trellis"), false, false); }
    // Changes the folder in the loader's record after loading; the library loaded from the old
    // folder stays in the process. ASSERT_TRUE needs a void function and, when it fails, leaves
    // this helper but not the calling test.
    void Relocate(const std::filesystem::path& folder)
    {
        ASSERT_TRUE(session.loader().relocate(STR("Trellis"), folder));
    }

    // Mutable so that the const readers above can still use the session as a non-const object.
    mutable ModSession session;
};

TEST(SiblingLink, StoresTheSiblingsCoreAndLogsTwoLinesTheFirstWithoutALineFeed)
{
    Sibling s;
    EXPECT_EQ(s.Link(), LinkedLines());
    // One link calls the sibling's export exactly once.
    EXPECT_EQ(s.TrellisCoreCalls(), 1);
    EXPECT_EQ(s.EngineReady(), EngineReadyLines());
    EXPECT_EQ(s.AnimCopyOfCore(), s.TrellisCore(0));
    EXPECT_TRUE(s.session.loader().errors().empty());
}

TEST(SiblingLink, WhenTheHostHasNoTrellisItLogsOneLineAndCoreStaysNull)
{
    Sibling s(nullptr, true);
    EXPECT_EQ(s.Link(), (std::vector{Line(kNotFound)}));
    EXPECT_EQ(s.EngineReady(), EngineReadyLines());
    // Null here also proves that the animation core's export was found, since a missing one would
    // give -1.
    EXPECT_EQ(s.AnimCopyOfCore(), nullptr);
    EXPECT_TRUE(s.session.loader().errors().empty());
}

// The lookup applies neither filter (IsInstalled::No, IsStarted::No), and the
// host loads the library of every mod folder with dlls/: a Trellis that is not
// enabled, or no longer started, is found and linked all the same.
TEST(SiblingLink, ATrellisThatIsNotEnabledOrNoLongerStartedIsStillFoundAndLinked)
{
    struct Case {
        const char* name;
        bool enabled;
        bool uninstall;
    };
    const Case cases[] = {
        {"Trellis not enabled", false, false},
        {"Trellis enabled but no longer started", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sibling s("Trellis", c.enabled);
        if (c.uninstall) {
            // Uninstalling stops the mod but leaves its library loaded, so its exports can still
            // be called below. Compare unload() in a later test, after which the link fails.
            ASSERT_TRUE(s.session.loader().uninstall(STR("Trellis")));
        }
        EXPECT_EQ(s.Link(), LinkedLines());
        EXPECT_EQ(s.TrellisCoreCalls(), 1);
        EXPECT_EQ(s.EngineReady(), EngineReadyLines());
        EXPECT_EQ(s.AnimCopyOfCore(), s.TrellisCore(0));
        EXPECT_TRUE(s.session.loader().errors().empty());
    }
}

TEST(SiblingLink, WhenTheSiblingsLibraryIsNotLoadedThereOrLacksTheExportItLinksSilently)
{
    {
        SCOPED_TRACE("the record's folder holds a library the host never loaded");
        Sibling s;
        // A folder beside the mods folder, filled after the session has loaded, so the host has
        // not loaded anything from it.
        auto elsewhere = s.session.mods_dir().parent_path() / "Elsewhere" / "Trellis";
        std::filesystem::create_directories(elsewhere / "dlls");
        // The copy has the same content and export as the loaded library. What differs is its
        // folder, so a link that ignored the folder, or loaded the file itself, would fail this
        // case.
        std::filesystem::copy_file(mloaf_test::BuiltFixture("Trellis"), elsewhere / "dlls" / "main.dll");
        s.Relocate(elsewhere);
        EXPECT_TRUE(s.Link().empty());
        // The fixture loaded at the start still has the export; a count of 0 shows that the link
        // did not fall back on it.
        EXPECT_EQ(s.TrellisCoreCalls(), 0);
        s.EngineReady();
        EXPECT_EQ(s.AnimCopyOfCore(), nullptr);
        EXPECT_TRUE(s.session.loader().errors().empty());
    }
    {
        SCOPED_TRACE("the record's folder does not exist");
        Sibling s;
        s.Relocate(s.session.mods_dir() / "Missing");
        EXPECT_TRUE(s.Link().empty());
        s.EngineReady();
        EXPECT_EQ(s.AnimCopyOfCore(), nullptr);
    }
    {
        SCOPED_TRACE("the loaded library has no Get_Brio_CORE");
        // The record and a loaded library are both there, so the link gets as far as the export
        // and stops without a line. The "not found" line belongs to a missing record.
        Sibling s("TrellisNoExport");
        EXPECT_TRUE(s.Link().empty());
        s.EngineReady();
        EXPECT_EQ(s.AnimCopyOfCore(), nullptr);
        EXPECT_TRUE(s.session.loader().errors().empty());
    }
}

TEST(SiblingLink, EachSuccessfulRunLogsBothLinesAndStoresItsOwnResultNullIncluded)
{
    Sibling s;
    s.SelectTrellisCore(0);
    EXPECT_EQ(s.Link(), LinkedLines());
    // Two links run before engine ready, with cores 0 and 1. The copy must be core 1, so the later
    // result replaces the earlier one.
    s.SelectTrellisCore(1);
    EXPECT_EQ(s.Link(), LinkedLines());
    s.EngineReady();
    EXPECT_EQ(s.AnimCopyOfCore(), s.TrellisCore(1));

    // Selecting -1 makes the fixture return null. That still counts as a link: both lines appear,
    // and null replaces core 1.
    s.SelectTrellisCore(-1);
    EXPECT_EQ(s.Link(), LinkedLines());
    s.EngineReady();
    EXPECT_EQ(s.AnimCopyOfCore(), nullptr);
    // Three links give three calls, although EngineReady ran twice and TrellisCore once in
    // between, so neither of those adds to the count.
    EXPECT_EQ(s.TrellisCoreCalls(), 3);
}

TEST(SiblingLink, FindsTheSiblingWhateverSeparatorsItsFolderPathIsWrittenWith)
{
    struct Case {
        const char* name;
        std::function<std::filesystem::path::string_type(const std::filesystem::path&)> spell;
    };
    using String = std::filesystem::path::string_type;
    // On Windows native() has backslashes and generic_string() forward slashes, so the four
    // spellings differ. Elsewhere both use '/', and what remains is a path with and without a
    // trailing separator.
    const Case cases[] = {
        {"as the host wrote it", [](const std::filesystem::path& p) { return p.native(); }},
        {"ending in a separator",
         [](const std::filesystem::path& p) {
             return p.native() + String(1, std::filesystem::path::preferred_separator);
         }},
        {"with forward slashes", [](const std::filesystem::path& p) { return p.generic_string<String::value_type>(); }},
        {"with forward slashes, ending in one",
         [](const std::filesystem::path& p) {
             return p.generic_string<String::value_type>() + String::value_type('/');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sibling s;
        // std::filesystem::path keeps the text as given, so the spelling reaches the record
        // unchanged. The folder is still the one the library was loaded from.
        s.Relocate(std::filesystem::path(c.spell(s.TrellisRecord().get_path())));
        EXPECT_EQ(s.Link(), LinkedLines());
        s.EngineReady();
        EXPECT_EQ(s.AnimCopyOfCore(), s.TrellisCore(0));
    }
}

#if defined(_WIN32)
TEST(SiblingLink, AFolderPathTheCodePageCannotHoldStopsTheLinkWithOneLine)
{
    if (GetACP() == CP_UTF8)
        GTEST_SKIP() << "the ANSI code page is UTF-8: every character converts";
    struct Case {
        const char* name;
        std::wstring folder_name;
    };
    const Case cases[] = {
        {"CJK characters", L"\u8461\u8404\u68DA"},
        {"an unpaired surrogate", std::wstring(L"Trellis") + wchar_t(0xD800)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sibling s;
        // The folder is not created. A missing folder with a convertible path links silently, so
        // the one line expected here shows that the conversion stopped the link.
        auto folder = s.session.mods_dir().parent_path() / c.folder_name;
        s.Relocate(folder);
        EXPECT_EQ(s.Link(), (std::vector{Line(kUnconvertible)}));
        EXPECT_EQ(s.TrellisCoreCalls(), 0);
        s.EngineReady();
        EXPECT_EQ(s.AnimCopyOfCore(), nullptr);
        EXPECT_TRUE(s.session.loader().errors().empty());
    }
}
#else
TEST(SiblingLink, AFolderPathThatIsNotUtf8StopsTheLinkWithOneLine)
{
    // File names here are UTF-8; these bytes have no UTF-16 form.
    const std::pair<const char*, std::string> cases[] = {
        {"a byte that never starts UTF-8", std::string("Trellis\xFF")},
        {"a truncated sequence", std::string("Trellis\xE2\x82")},
    };
    // 0xE2 announces a sequence of three bytes, but after 0x82 the name ends, so the third is
    // missing.
    for (const auto& [name, folder_name] : cases) {
        SCOPED_TRACE(name);
        Sibling s;
        // On these systems a path holds its bytes as given, so the bad ones reach the mod
        // unchanged.
        s.Relocate(s.session.mods_dir().parent_path() / folder_name);
        EXPECT_EQ(s.Link(), (std::vector{Line(kUnconvertible)}));
        EXPECT_EQ(s.TrellisCoreCalls(), 0);
        s.EngineReady();
        EXPECT_EQ(s.AnimCopyOfCore(), nullptr);
        EXPECT_TRUE(s.session.loader().errors().empty());
    }
}
#endif

TEST(SiblingLink, TheAnimationCoreKeepsTheCoreThatEngineReadyFoundWhicheverNotificationComesFirst)
{
    Sibling link_first;
    auto link_lines = link_first.Link();
    auto ready_lines = link_first.EngineReady();
    EXPECT_EQ(link_first.AnimCopyOfCore(), link_first.TrellisCore(0));

    // A second session, so that neither order sees a Core left by the other. Here engine ready
    // copies a Core that is still null, and the link then fills the bridge's Core alone.
    Sibling ready_first;
    EXPECT_EQ(ready_first.EngineReady(), ready_lines);
    EXPECT_EQ(ready_first.Link(), link_lines);
    EXPECT_EQ(ready_first.AnimCopyOfCore(), nullptr) << "a later link does not update the animation core's copy";

    EXPECT_EQ(link_lines, LinkedLines());
    EXPECT_EQ(ready_lines, EngineReadyLines());
}

// A core linked before may lie in a library that has gone since: a link that
// runs again and does not link leaves Core null, and so does the animation
// core's copy of it; uninstalling the mod (the host does it to every mod
// before it unloads them) drops the link too.
TEST(SiblingLink, CoreBecomesNullWhenALaterLinkFailsAndWhenTheModIsUninstalled)
{
    struct Case {
        const char* name;
        std::function<void(Sibling&)> then;
        std::vector<Entry> lines; // what the second link logs
    };
    // Both cases expect silence, not the "not found" line: the record is still found, but no
    // loaded library matches it.
    const std::vector<Case> cases = {
        {"Trellis unloaded, then the link runs again",
         [](Sibling& s) { ASSERT_TRUE(s.session.loader().unload(STR("Trellis"))); },
         {}},
        {"the record points where no library is loaded",
         [](Sibling& s) { s.Relocate(s.session.mods_dir() / "Missing"); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sibling s;
        s.Link();
        s.EngineReady();
        // Shows that a link was in place; without this, the null checks below could pass although
        // nothing had ever been linked.
        ASSERT_EQ(s.AnimCopyOfCore(), s.TrellisCore(0));
        c.then(s);
        EXPECT_EQ(s.Link(), c.lines);
        // The failed link itself clears the copy, before any new engine ready. A successful link
        // does not touch it, as the previous test shows.
        EXPECT_EQ(s.AnimCopyOfCore(), nullptr);
        // Engine ready again hands over the bridge's Core: null too.
        s.EngineReady();
        EXPECT_EQ(s.AnimCopyOfCore(), nullptr);
    }
    {
        SCOPED_TRACE("the mod is uninstalled; its library stays loaded");
        Sibling s;
        s.Link();
        s.EngineReady();
        ASSERT_EQ(s.AnimCopyOfCore(), s.TrellisCore(0));
        ASSERT_TRUE(s.session.loader().uninstall(STR("MLoaf_AnimFramework")));
        EXPECT_EQ(s.AnimCopyOfCore(), nullptr);
        // No link runs between this start and engine ready, so a Core left in the bridge would
        // show up in the copy.
        ASSERT_TRUE(s.session.loader().start(STR("MLoaf_AnimFramework")));
        s.EngineReady();
        EXPECT_EQ(s.AnimCopyOfCore(), nullptr) << "the bridge's Core went too";
    }
}

#if !defined(_WIN32)
// The stand-in's own folders do not depend on the bytes of TMPDIR: below one
// whose name is not UTF-8 (which no mod can turn into host text) the session
// goes below /tmp, and the link finds Trellis.
TEST(SiblingLink, ATempFolderWhoseNameIsNotUtf8LeavesTheSessionAndTheLinkAlone)
{
    const std::filesystem::path odd = std::filesystem::temp_directory_path() / std::string("mloaf-\xff\xfe-tmp");
    // The folder must exist, because temp_directory_path() reports an error when TMPDIR names no
    // directory.
    std::filesystem::create_directories(odd);
    const char* saved = std::getenv("TMPDIR");
    // The text is copied because setenv may invalidate the pointer that getenv returned. A null
    // pointer means the variable was unset, and it is unset again below.
    const std::string before = saved ? saved : "";
    setenv("TMPDIR", odd.c_str(), 1);
    EXPECT_EQ(sim::temp_base(), std::filesystem::path("/tmp"));
    {
        // The inner block ends the session while TMPDIR still has the odd value, so setup and
        // cleanup see the same environment.
        Sibling s;
        EXPECT_EQ(s.Link(), LinkedLines());
    }
    if (saved)
        setenv("TMPDIR", before.c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::filesystem::remove_all(odd);
    // The fallback to /tmp must end together with the odd value.
    EXPECT_EQ(sim::temp_base(), std::filesystem::temp_directory_path());
}
#endif

} // namespace

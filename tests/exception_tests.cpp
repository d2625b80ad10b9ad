// No exception leaves the library through an entry that the host or another
// mod calls: the exports, the notifications, the hook callables and the
// engine-tick callbacks. Each entry is played through the stand-in host with
// each of its log lines raising in turn (a device that throws what the host's
// output layer throws, or std::bad_alloc), with a null default device, and, on
// Linux, where one runtime serves the test, the host and the mod, with each
// allocation made during the entry failing in turn. After a contained failure
// the entry has logged one line naming it, and its state is as after a
// failure at that point: a tick callback stays registered, a hook leaves the
// parameter block as the call brought it.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "support/blueprint_assets.hpp"
#include "support/mod_session.hpp"

#if defined(MLOAF_TEST_FAILING_ALLOCATIONS)
#include "allocation_counter.hpp"
#endif

using mloaf_test::BlueprintAssets;
using mloaf_test::Line;
using mloaf_test::ModSession;

namespace {
const std::string kMod = "MLoaf_AnimFramework";
const std::string kStopped = " : Stopped by an exception: ";
// What the host's output layer raises for a null default device.
const std::string kNoDefaultDevices =
    "[Output::send] Attempted to send but there were no default devices. Please specify at least one default device "
    "or construct a Targets object and supply your own devices.";

std::string Utf8(const RC::StringType& text)
{
    // The boundary's lines are narrow text widened byte by byte: ASCII here.
    std::string out;
    for (auto unit : text)
        out.push_back(static_cast<char>(unit));
    return out;
}

enum class Raise { OutputError, OutOfMemory };

// A default device that raises on the nth text it receives, once.
class RaisingDevice : public RC::Output::OutputDevice {
public:
    RaisingDevice(std::size_t nth, Raise raise, bool* fired) : m_nth(nth), m_raise(raise), m_fired(fired) {}
    void receive(RC::StringViewType) const override { note(); }
    void receive_with_optional_arg(RC::StringViewType, std::int32_t) const override { note(); }

private:
    void note() const
    {
        if (++m_seen != m_nth)
            return;
        *m_fired = true;
        if (m_raise == Raise::OutOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error(kNoDefaultDevices);
    }
    std::size_t m_nth;
    Raise m_raise;
    bool* m_fired;
    mutable std::size_t m_seen = 0;
};

// The world and the mod, brought to the moment before the entry runs.
struct Stage {
    explicit Stage(bool with_trellis)
    {
        if (with_trellis)
            session.add_mod("Trellis", mloaf_test::BuiltFixture("Trellis"));
        assets = BlueprintAssets::Create(session.world());
    }
    sim::World& world() { return session.world(); }
    void discover()
    {
        session.load();
        session.notify(sim::Notification::UnrealInit);
        world().tick(0.25f);
        ASSERT_EQ(mloaf_test::TickNames(world()), mloaf_test::DiscoveryTicks());
    }
    bool tick_registered(RC::StringViewType owner) const
    {
        for (const auto& t : sim::World::get().tick_callbacks())
            if (t.owner == owner)
                return true;
        return false;
    }
    // A Blueprint call whose body records the parameters as it saw them, and
    // what the block held afterwards.
    void call(sim::UFunction* function, sim::UObject* self, const std::map<RC::StringType, sim::Value>& args)
    {
        passed = args;
        seen.clear();
        after.clear();
        world().set_body(function, [this](sim::UObject*, sim::ParamBlock& params) {
            for (const auto& [name, value] : passed)
                seen[name] = params.get(name);
        });
        sim::ParamBlock params(*function);
        for (const auto& [name, value] : args)
            params.set(name, value);
        world().call(function, self, params);
        for (const auto& [name, value] : args)
            after[name] = params.get(name);
    }
    // The hook left the block as the call brought it: the body saw it so, and so it stayed.
    void expect_block_as_passed() const
    {
        EXPECT_EQ(seen, passed);
        EXPECT_EQ(after, passed);
    }

    ModSession session;
    BlueprintAssets assets;
    RC::CppUserModBase* mod_object = nullptr;
    std::map<RC::StringType, sim::Value> passed, seen, after;
};

struct EntryCase {
    const char* name;
    // What the entry's boundary line starts with; none for entries that can fail nowhere.
    std::vector<std::string> boundaries;
    std::function<void(Stage&)> setup;
    std::function<void(Stage&)> run;
    // The state after a contained failure reported under that boundary.
    std::function<void(Stage&, const std::string& boundary)> after_failure = [](Stage&, const std::string&) {};
    bool with_trellis = false;
};

using StartFn = RC::CppUserModBase* (*)();
using UninstallFn = void (*)(RC::CppUserModBase*);
using VoidFn = void (*)();
using PointerFn = void* (*)();

const std::vector<EntryCase>& Entries()
{
    static const std::vector<EntryCase> cases = {
        {"start_mod",
         {"MLoaf : start_mod"},
         [](Stage& s) { s.session.load(); },
         [](Stage& s) { s.mod_object = s.session.symbol<StartFn>(kMod, "start_mod")(); },
         [](Stage& s, const std::string&) { EXPECT_EQ(s.mod_object, nullptr); }},
        {"uninstall_mod",
         {},
         [](Stage& s) {
             s.session.load();
             s.mod_object = s.session.symbol<StartFn>(kMod, "start_mod")();
             ASSERT_NE(s.mod_object, nullptr);
         },
         [](Stage& s) {
             s.session.symbol<UninstallFn>(kMod, "uninstall_mod")(s.mod_object);
             s.mod_object = nullptr;
         }},
        {"the engine-ready notification",
         {"MLoaf : on_unreal_init"},
         [](Stage& s) { s.session.load(); },
         [](Stage& s) { s.session.notify(sim::Notification::UnrealInit); }},
        {"the last notification, linking Trellis",
         {"MLoaf : on_cpp_mods_loaded"},
         [](Stage& s) { s.session.load(); },
         [](Stage& s) { s.session.notify(sim::Notification::CppModsLoaded); },
         [](Stage&, const std::string&) {},
         /*with_trellis=*/true},
        {"both engine-tick callbacks, in the pass that hooks",
         {"MLoaf : EngineBPScan", "Brio_Anim : EngineBPScan"},
         [](Stage& s) {
             s.session.load();
             s.session.notify(sim::Notification::UnrealInit);
         },
         [](Stage& s) { s.world().tick(0.25f); },
         [](Stage& s, const std::string& boundary) {
             EXPECT_TRUE(s.tick_registered(boundary == "MLoaf : EngineBPScan" ? STR("MLoaf") : STR("Brio_Anim_Core")));
         }},
        {"Hook_MLoaf_CPP_RegisterProxy, hooking the proxy's function",
         {"MLoaf : Register Proxy"},
         [](Stage& s) { s.discover(); },
         [](Stage& s) {
             s.call(s.assets.register_proxy, nullptr, {{STR("Proxy"), s.assets.proxy}});
         },
         [](Stage& s, const std::string&) { s.expect_block_as_passed(); }},
        {"Hook_MLoaf_CPP_DestroyedProxy, hooking the proxy's function",
         {"MLoaf : DestroyedProxy"},
         [](Stage& s) { s.discover(); },
         [](Stage& s) {
             s.call(s.assets.destroyed_proxy, nullptr, {{STR("Proxy"), s.assets.proxy}});
         },
         [](Stage& s, const std::string&) { s.expect_block_as_passed(); }},
        {"Hook_MLoaf_CPP_SetZukenIndex, changing a row",
         {"MLoaf : Proxy : MLoaf_CPP_SetZukenIndex"},
         [](Stage& s) {
             s.discover();
             s.assets.CallRegisterProxy(s.world(), s.assets.proxy);
         },
         [](Stage& s) {
             s.call(s.assets.set_zuken_index, s.assets.proxy,
                    {{STR("DataTable"), static_cast<sim::UObject*>(s.assets.table)},
                     {STR("RowName"), RC::Unreal::FName(STR("Row_A"))},
                     {STR("NewIndex"), std::int32_t{34}}});
         },
         [](Stage& s, const std::string&) { s.expect_block_as_passed(); }},
        {"the response hook",
         {"Brio_Anim : GetResponse"},
         [](Stage& s) { s.discover(); },
         [](Stage& s) {
             s.call(s.assets.get_response, nullptr, {{STR("Response"), RC::StringType(STR("Hello"))}});
         },
         [](Stage& s, const std::string&) { s.expect_block_as_passed(); }},
        {"Brio_FunctionYo",
         {"Brio_Core : Brio_FunctionYo"},
         [](Stage& s) { s.session.load(); },
         [](Stage& s) { s.session.symbol<VoidFn>(kMod, "Brio_FunctionYo")(); }},
        {"Get_Brio_CORE, Get_Brio_Anim_CORE and Brio_Anim_FunctionYo",
         {},
         [](Stage& s) { s.session.load(); },
         [](Stage& s) {
             EXPECT_NE(s.session.symbol<PointerFn>(kMod, "Get_Brio_CORE")(), nullptr);
             EXPECT_NE(s.session.symbol<PointerFn>(kMod, "Get_Brio_Anim_CORE")(), nullptr);
             s.session.symbol<VoidFn>(kMod, "Brio_Anim_FunctionYo")();
         }},
    };
    return cases;
}

// The lines that report a contained exception, and the boundary of each.
std::vector<std::pair<std::string, std::string>> BoundaryLines(const EntryCase& c, const ModSession& session)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& text : session.texts())
        for (const auto& b : c.boundaries)
            if (Utf8(text).rfind(b + kStopped, 0) == 0)
                out.emplace_back(b, Utf8(text).substr(b.size() + kStopped.size()));
    return out;
}

// What one run with a fault armed showed.
struct FaultRun {
    bool fired = false;            // the fault happened
    bool raised_to_caller = false; // an exception came out of the host's call
};

// Checks a run whose fault happened and was contained: no error seen by the
// host, and one line with the exception's text for each failure (one fault
// stops one entry; a null device stops each that logs), each followed by the
// state after that failure.
void ExpectContained(const EntryCase& c, Stage& stage, const std::string& what, bool one_failure = true)
{
    for (const auto& e : stage.session.loader().errors())
        ADD_FAILURE() << "the host saw: " << e;
    auto lines = BoundaryLines(c, stage.session);
    if (one_failure)
        ASSERT_EQ(lines.size(), 1u) << "one line reports the exception";
    else
        ASSERT_FALSE(lines.empty());
    std::vector<std::string> seen;
    for (const auto& [boundary, rest] : lines) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), boundary), 0) << boundary << " reported twice";
        seen.push_back(boundary);
        EXPECT_EQ(rest, what + "\n");
        c.after_failure(stage, boundary);
    }
}

// Runs the entry with the nth text of any log raising; false once no nth text came.
bool RunWithRaisingDevice(const EntryCase& c, std::size_t nth, Raise raise)
{
    Stage stage(c.with_trellis);
    c.setup(stage);
    stage.session.clear_log();
    bool fired = false;
    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    devices.push_back(std::make_unique<RaisingDevice>(nth, raise, &fired));
    FaultRun run;
    try {
        c.run(stage);
    } catch (...) {
        run.raised_to_caller = true;
    }
    devices.pop_back();
    if (fired) {
        EXPECT_FALSE(run.raised_to_caller);
        ExpectContained(c, stage, raise == Raise::OutOfMemory ? "std::bad_alloc" : kNoDefaultDevices);
    }
    if (stage.mod_object)
        stage.session.symbol<UninstallFn>(kMod, "uninstall_mod")(stage.mod_object);
    return fired;
}
} // namespace

TEST(Exceptions, EveryLogLineOfEveryEntryMayRaiseAndTheEntryContainsItLogsItAndLeavesTheStateAsAfterAFailure)
{
    for (Raise raise : {Raise::OutputError, Raise::OutOfMemory}) {
        for (const auto& c : Entries()) {
            SCOPED_TRACE(std::string(c.name) + (raise == Raise::OutOfMemory ? ", out of memory" : ", output error"));
            std::size_t raised = 0;
            while (!::testing::Test::HasFatalFailure() && RunWithRaisingDevice(c, raised + 1, raise))
                ++raised;
            // Entries that log can fail at each of their lines; the others log nothing.
            if (c.boundaries.empty())
                EXPECT_EQ(raised, 0u);
            else
                EXPECT_GT(raised, 0u);
        }
    }
}

TEST(Exceptions, WithANullDefaultDeviceEveryEntryReportsOnceToTheDevicesBeforeItAndRaisesNothing)
{
    for (const auto& c : Entries()) {
        SCOPED_TRACE(c.name);
        Stage stage(c.with_trellis);
        c.setup(stage);
        stage.session.clear_log();
        auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
        devices.push_back(nullptr);
        bool raised = false;
        try {
            c.run(stage);
        } catch (...) {
            raised = true;
        }
        devices.pop_back();
        EXPECT_FALSE(raised);
        if (c.boundaries.empty()) {
            EXPECT_TRUE(stage.session.entries().empty());
            EXPECT_TRUE(stage.session.loader().errors().empty());
        } else {
            // The entry's first line reached the capture before the null entry raised, then its report did.
            EXPECT_GE(stage.session.entries().size(), 2u);
            ExpectContained(c, stage, kNoDefaultDevices, /*one_failure=*/false);
        }
        if (stage.mod_object)
            stage.session.symbol<UninstallFn>(kMod, "uninstall_mod")(stage.mod_object);
    }
}

#if defined(MLOAF_TEST_FAILING_ALLOCATIONS)
namespace {
// Runs the entry with the nth allocation from its start failing.
FaultRun RunWithFailingAllocation(const EntryCase& c, std::size_t nth)
{
    Stage stage(c.with_trellis);
    c.setup(stage);
    stage.session.clear_log();
    FaultRun run;
    {
        mloaf_test::AllocationFailure failure(nth);
        try {
            c.run(stage);
        } catch (const std::bad_alloc&) {
            // The stand-in host's or the test's own allocation, outside the
            // mod's entries: an exception from inside one would have ended
            // the process, since they are noexcept.
            run.raised_to_caller = true;
        }
        run.fired = failure.fired();
    }
    if (run.fired && !run.raised_to_caller)
        ExpectContained(c, stage, "std::bad_alloc");
    if (stage.mod_object)
        stage.session.symbol<UninstallFn>(kMod, "uninstall_mod")(stage.mod_object);
    return run;
}
} // namespace

TEST(Exceptions, EveryAllocationOfEveryEntryMayFailAndTheEntryContainsItLogsItAndLeavesTheStateAsAfterAFailure)
{
    for (const auto& c : Entries()) {
        SCOPED_TRACE(c.name);
        std::size_t contained = 0;
        for (std::size_t nth = 1; nth < 10000 && !::testing::Test::HasFatalFailure(); ++nth) {
            SCOPED_TRACE("allocation " + std::to_string(nth));
            FaultRun run = RunWithFailingAllocation(c, nth);
            if (!run.fired)
                break;
            if (!run.raised_to_caller)
                ++contained;
        }
        if (c.boundaries.empty())
            EXPECT_EQ(contained, 0u);
        else
            EXPECT_GT(contained, 0u);
    }
}
#endif

TEST(Exceptions, ARejectedResponseTextIsContainedAndStillAnswered)
{
    ModSession session;
    auto assets = BlueprintAssets::Create(session.world());
    auto& loader = session.load();
    session.notify(sim::Notification::UnrealInit);
    session.world().tick(0.25f);
    session.clear_log();
    RC::StringType text = STR("A");
    text.push_back(static_cast<RC::CharType>(0xD800));
    text += STR("B");
    EXPECT_EQ(assets.CallGetResponse(session.world(), text), STR("CPPResponse"));
    ASSERT_EQ(session.entries().size(), 1u);
    EXPECT_TRUE(loader.errors().empty());
}

TEST(Exceptions, ASiblingFolderTheFileApiCannotTakeIsContainedInTheLink)
{
    ModSession session;
    // Linux: a folder name that is not UTF-8 cannot be read as UTF-16.
    // Windows: a character outside the ANSI code page (unless the code page is UTF-8).
#if defined(_WIN32)
    auto root = session.mods_dir().parent_path() / std::filesystem::path(L"\u4E2D\u6587");
#else
    auto root = session.mods_dir().parent_path() / std::filesystem::path("bad\xFF");
#endif
    auto mods = root / "Mods";
    for (const char* name : {"MLoaf_AnimFramework", "Trellis"}) {
        std::filesystem::create_directories(mods / name / "dlls");
        std::filesystem::copy_file(mloaf_test::BuiltModLibrary(), mods / name / "dlls" / sim::kModLibraryFile);
        std::ofstream(mods / name / "enabled.txt").flush();
    }
    {
        sim::ModLoader loader(mods);
        EXPECT_TRUE(loader.load_mods());
        loader.notify(sim::Notification::CppModsLoaded);
        for (const auto& e : loader.errors())
            ADD_FAILURE() << e;
#if !defined(_WIN32)
        const auto texts = session.texts();
        const RC::StringType line = STR("Brio_Core : Link : Trellis module path cannot be converted to the file-API "
                                        "code page; not linked\n");
        // Both folders hold this mod, and each copy runs the link.
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end());
#endif
    }
    std::filesystem::remove_all(root);
}

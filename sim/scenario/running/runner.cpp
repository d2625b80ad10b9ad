#include "scenario/running/runner.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <type_traits>

#include "scenario/model/folder_path.hpp"
#include "scenario/model/targets.hpp"
#include "scenario/model/text.hpp"
#include "scenario/binding/plan.hpp"
#include "scenario/expectations/run_context.hpp"
#include "sim/utf16.hpp"

namespace sim::scenario {
namespace {
namespace fs = std::filesystem;

// A fresh, absolute folder of its own below `base` (the system's temp folder if empty).
void make_scenario_folder(std::optional<ModsFolder>& folder, const fs::path& base)
{
    // Made absolute at once because set_folder_paths may change the current folder later, and a
    // relative path would then point elsewhere.
    fs::path below = fs::absolute(base.empty() ? sim::temp_base() : base);
    try {
        folder.emplace(below, "ue4ss-sim-");
    } catch (const fs::filesystem_error& e) {
        throw std::runtime_error("cannot make the scenario's folder " + path_text(e.path1()) + ": " +
                                 e.code().message());
    }
}

// Everything one scenario run owns; torn down in reverse.
class Play {
public:
    // m_run keeps pointers into this object and to `capture` and `result`, so those two must
    // outlive the Play. The loader is still null here; run() sets it once it exists.
    Play(const Scenario& scenario, const RunOptions& options, CaptureDevice& capture, double& now,
         ScenarioResult& result)
        : m_scenario(scenario), m_options(options), m_now(now)
    {
        m_run.plan = &m_plan;
        m_run.capture = &capture;
        m_run.result = &result;
        m_run.record = options.record;
    }

    ~Play()
    {
        // The order counts: the world is emptied first, then the current folder is put back,
        // because it may lie inside the scenario's folder, which is deleted with m_folder after
        // this body.
        World::get().reset();
        std::error_code ec;
        if (!m_saved_cwd.empty())
            fs::current_path(m_saved_cwd, ec);
        // The folder goes with its member.
    }

    void run()
    {
        auto& world = World::get();
        world.reset();
        if (!step("at 0.000 s: laying out the Mods folder", [&] {
                make_scenario_folder(m_folder, m_options.work_dir);
                lay_out_mods(m_scenario.mods, m_options.sources, *m_folder);
            }))
            return;
        if (!step("at 0.000 s: making the world", [&] { bind(m_scenario, m_record, m_plan); }))
            return;
        // A refused call fails its own check (host_checks), not the loading.
        m_loader = std::make_unique<ModLoader>(m_folder->mods_dir(), RefusedCallReport::ViolationOnly);
        m_run.loader = m_loader.get();
        m_now = 0;
        bool ok = step("at 0.000 s: loading the mods", [&] {
            m_loader->load_mods();
            relocate_unloaded();
            set_folder_paths();
        });
        if (m_options.note)
            for (const auto& n : m_loader->notes())
                m_options.note(n);
        if (ok && !m_loader->errors().empty()) {
            // Nothing after this can be judged: report the cause, not what follows from it.
            std::string errors;
            for (const auto& e : m_loader->errors())
                errors += "  " + e + "\n";
            m_run.add("at 0.000 s: loading the mods", "/", false, "the host could not load the mods:\n" + errors);
            m_reported_errors = m_loader->errors().size();
            ok = false;
        }
        if (ok && !not_loaded_as_expected("at 0.000 s: loading the mods"))
            ok = false; // the run would play without the mod
        m_loading_failed = !ok;
        for (auto n : m_plan.notifications)
            ok = ok && step(at_time(0) + "notification " + to_string(n), [&] { m_loader->notify(n); });
        if (ok)
            ok = play_frames();
        if (ok) {
            check_expectations(m_run, closing_expectations(m_scenario, m_record, m_plan), "at the end: ", m_run.mark,
                               m_run.recorded());
            if (m_options.record && !m_scenario.expect.log)
                keep_received(m_run, "/expect/log", false, false, m_run.mark.log, m_run.recorded().log);
        }
        step("at the end: unloading the mods", [&] { m_loader->shutdown(); });
        host_checks();
        m_run.loader = nullptr;
        m_loader.reset();
    }

private:
    // `what` names the step in the report of its failure: a text, or a
    // callable that makes it, asked only then.
    template <typename What, typename Fn>
    bool step(const What& what, Fn fn)
    {
        // Called only in the catch branches, so a callable name costs nothing while the step
        // succeeds.
        auto what_text = [&]() -> std::string {
            if constexpr (std::is_invocable_v<const What&>)
                return what();
            else
                return what;
        };
        // Works by its destructor, so the time is noted whether `fn` returns or throws. With 12
        // entries before the step and 15 after it, (12, now) is added and stands for entries 12 to
        // 14; a step that logs nothing adds nothing.
        struct LogTime { // notes when the lines this step logs were received
            RunContext& run;
            double now;
            std::size_t first = run.capture->entries().size();
            ~LogTime()
            {
                if (run.capture->entries().size() > first)
                    run.log_times.emplace_back(first, now);
            }
        } log_time{m_run, m_now};
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            m_run.add(what_text(), "/", false, std::string("an exception reached the host: ") + e.what() + "\n");
        } catch (...) {
            m_run.add(what_text(), "/", false, "an exception of unknown type reached the host\n");
        }
        return false;
    }

    // Points the records of "libraryLoaded": false mods at a copy of their
    // folder whose library the host never loaded.
    void relocate_unloaded()
    {
        if (!m_scenario.mods)
            return;
        for (const auto& mod : *m_scenario.mods) {
            if (mod.library_loaded)
                continue;
            // The original copy stays in the Mods folder; only the library is copied to
            // "NotLoaded", which lies outside it. A failing file operation throws and is reported
            // by the loading step around this call.
            fs::path from = m_folder->mods_dir() / utf8_path(mod.name);
            fs::path to = m_folder->root() / "NotLoaded" / utf8_path(mod.name);
            fs::create_directories(to / "dlls");
            fs::copy_file(from / "dlls" / sim::kModLibraryFile, to / "dlls" / sim::kModLibraryFile);
            m_loader->relocate(from_utf8(mod.name), to);
        }
    }

    // Points the records of mods with a "folderPath" at that spelling of their folder.
    void set_folder_paths()
    {
        if (!m_scenario.mods)
            return;
        for (const auto& mod : *m_scenario.mods) {
            if (!mod.folder_path)
                continue;
            auto name = from_utf8(mod.name);
            RC::CppMod* record = m_loader->find(name, false, false);
            if (!record)
                throw std::runtime_error("the host holds no record of mod " + mod.name);
            fs::path folder = record->get_path();
            if (folder_path_uses_drive(*mod.folder_path)) {
                // A path relative to the drive's current folder then names the mod's folder.
                if (m_saved_cwd.empty())
                    m_saved_cwd = fs::current_path();
                fs::current_path(folder);
            }
            m_loader->relocate(name, expand_folder_path(*mod.folder_path, folder));
        }
    }

    bool play_frames()
    {
        auto& world = World::get();
        const auto& deltas = m_scenario.deltas;
        const auto& events = m_plan.events;
        std::size_t next = 0;
        double time = 0;
        for (std::size_t frame = 0; frame <= deltas.size(); ++frame) {
            m_now = time;
            while (next < events.size() && events[next].source->frame == frame) {
                ++next;
                if (!play(bound_event(m_scenario, m_record, m_plan, next - 1), next))
                    return false;
            }
            if (frame == deltas.size())
                break;
            // A collector still telling delete listeners is done before the tick.
            world.finish_collection();
            m_now = time + clock_step(deltas[frame]); // the tick sees the time its delta ends at
            // The step's name is made only if the tick fails: not once a frame.
            if (!step([now = m_now] { return at_time(now) + "engine tick"; }, [&] { world.tick(deltas[frame]); }))
                return false;
            // An event loop that ran beside the tick: its lines after the tick's.
            if (!step([now = m_now] { return at_time(now) + "event loop"; }, [&] { world.finish_events(); }))
                return false;
            time += clock_step(deltas[frame]);
        }
        m_now = time;
        world.finish_collection();
        return step([] { return std::string("event loop"); }, [&] { world.finish_events(); });
    }

    // `next`: the index of the event after this one.
    bool play(const BoundEvent& e, std::size_t next)
    {
        const std::string& context = e.context;
        auto& world = World::get();
        // The host's event loop runs key presses, on_update and on_program_start
        // beside the game thread; any other event waits for it first.
        const bool on_event_loop =
            e.source->type == Event::Type::PressKey ||
            (e.source->type == Event::Type::Notify &&
             (e.notification == sim::Notification::Update || e.notification == sim::Notification::ProgramStart));
        if (!on_event_loop && !step(context + "event loop", [&] { world.finish_events(); }))
            return false;
        switch (e.source->type) {
        case Event::Type::Notify:
            if (on_event_loop)
                return step(context + "notification " + to_string(e.notification), [&] {
                    world.post_event([loader = m_loader.get(), n = e.notification] { loader->notify(n); });
                });
            return step(context + "notification " + to_string(e.notification),
                        [&] { m_loader->notify(e.notification); });
        case Event::Type::LoadObject:
            world.set_loaded(e.object, true);
            return true;
        case Event::Type::UnloadObject:
            world.set_loaded(e.object, false);
            return true;
        case Event::Type::Destroy:
            return step(context + "destroying " + e.source->target, [&] {
                if (e.source->on_collector)
                    world.destroy_on_collector(e.object, e.source->with_class);
                else
                    world.destroy(e.object, e.source->with_class);
                rebind(m_scenario, m_record, m_plan, next);
            });
        case Event::Type::Make: {
            const std::string target = e.source->target; // `e` is bound again too
            return step(context + "making " + target + " anew",
                        [&] { remake(m_scenario, m_record, m_plan, target, next); });
        }
        case Event::Type::StartMod:
            return step(context + "starting mod " + e.source->target, [&] { m_loader->start(e.mod); });
        case Event::Type::UninstallMod:
            return step(context + "uninstalling mod " + e.source->target, [&] { m_loader->uninstall(e.mod); });
        case Event::Type::UnloadMod:
            return step(context + "unloading mod " + e.source->target, [&] { m_loader->unload(e.mod); });
        case Event::Type::ReloadMods:
            return step(context + "re-installing the mods", [&] { m_loader->reinstall(); });
        case Event::Type::PressKey:
            return step(context + "key " + e.source->target + " pressed", [&] {
                RC::Input::ModifierKeys held;
                held.keys = e.source->modifiers;
                world.post_key_press(static_cast<RC::Input::Key>(e.source->key), held);
            });
        case Event::Type::Expect: {
            Marks end = m_run.recorded();
            check_expectations(m_run, e.expect, context, m_run.mark, end);
            advance_marks(m_run.mark, e.source->expect, end);
            return true;
        }
        case Event::Type::Call:
            return call(*e.call);
        }
        return true;
    }

    // Makes one call and judges it from three sides: what was recorded meanwhile, the parameters
    // left in the block, and the values the body saw. Its range starts at its own `begin`, and
    // m_run.mark is not advanced here, so a later expectation can cover the same log lines.
    bool call(const BoundCall& c)
    {
        ParamBlock params(*c.function);
        for (const auto& a : c.args) {
            // An argument with a property is written straight into the block; the others are set
            // by name.
            if (a.in_block)
                write_property(*a.property, params.data(), a.value);
            else
                params.set(a.name, a.value); // refused as the host refuses it
        }
        m_seen.clear();
        // Lets the function's body store what it sees in m_seen for this one call. The pointer is
        // cleared below before the result is looked at, which also covers a call that threw, since
        // step returns in that case too.
        m_record.seen = &m_seen;
        Marks begin = m_run.recorded();
        bool ok = step(c.what, [&] {
            if (c.process_event)
                World::get().process_event(c.self, c.function, params);
            else
                World::get().call(c.function, c.self, params);
        });
        m_record.seen = nullptr;
        if (!ok)
            return false;
        std::string what = c.what + ": ";
        check_expectations(m_run, c.expect, what, begin, m_run.recorded());
        check_values(
            m_run, c.after,
            [&](const BoundValue& v) {
                return v.in_block ? read_property(*v.property, params.data()) : params.get(v.name);
            },
            what + "parameter after the call:");
        check_values(
            m_run, c.body_saw,
            [&](const BoundValue& v) { return v.seen_index < m_seen.size() ? m_seen[v.seen_index] : Value{}; },
            what + "parameter as the body saw it:");
        return true;
    }

    // Whether every enabled mod that did not load (since the last check) is
    // one the scenario expects not to load; each other one fails `what`.
    bool not_loaded_as_expected(const std::string& what)
    {
        const auto& all = m_loader->not_loaded();
        std::string unexpected;
        for (; m_reported_not_loaded < all.size(); ++m_reported_not_loaded) {
            const auto& n = all[m_reported_not_loaded];
            if (!expects_not_loaded(n.name))
                unexpected += "  mod " + nul_escaped(RC::StringViewType(n.name)) +
                              " is enabled but does not load: " + n.why + "\n";
        }
        if (unexpected.empty())
            return true;
        m_run.add(what, "/", false,
                  "an enabled mod did not load (list it in \"expectNotLoaded\" if that is expected):\n" + unexpected);
        return false;
    }

    bool expects_not_loaded(const RC::StringType& name) const
    {
        if (!m_scenario.expect_not_loaded)
            return false;
        for (const auto& n : *m_scenario.expect_not_loaded)
            if (from_utf8(n) == name)
                return true;
        return false;
    }

    // The mods the scenario expects not to load did not load, and some mod
    // loaded unless the scenario says none may.
    void load_checks()
    {
        not_loaded_as_expected("every enabled mod loaded");
        if (m_scenario.expect_not_loaded) {
            for (const auto& name : *m_scenario.expect_not_loaded) {
                const auto& all = m_loader->not_loaded();
                bool failed = std::any_of(all.begin(), all.end(),
                                          [&](const ModLoader::NotLoaded& n) { return n.name == from_utf8(name); });
                m_run.add("mod " + name + " did not load, as expected", "/expectNotLoaded", failed,
                          "mod " + name + " is listed in \"expectNotLoaded\" but did not fail to load\n");
            }
        } else if (m_loader->started_count() == 0 && !m_loading_failed) {
            m_run.add("a mod loaded", "/", false,
                      "no mod was started in this run (no enabled mod loaded); a scenario that expects that "
                      "says so with \"expectNotLoaded\"\n");
        }
    }

    // The host's own verdicts: no errors reported, no call into unloaded code.
    void host_checks()
    {
        load_checks();
        std::string errors;
        const auto& all = m_loader->errors();
        for (std::size_t i = m_reported_errors; i < all.size(); ++i)
            errors += "  " + all[i] + "\n";
        m_run.add("the host reported no errors", "/", errors.empty(), "the host reported:\n" + errors);
        // The first five lines of a list, then how many more.
        auto first_five = [](const std::vector<std::string>& lines) {
            std::string shown;
            for (std::size_t i = 0; i < lines.size() && i < 5; ++i)
                shown += "  " + lines[i] + "\n";
            if (lines.size() > 5)
                shown += "  ... " + std::to_string(lines.size() - 5) + " more\n";
            return shown;
        };
        const auto& violations = World::get().violations();
        m_run.add("no call into code of an unloaded library", "/", violations.empty(),
                  std::to_string(violations.size()) + " refused:\n" + first_five(violations));
        const auto& unmodelled = World::get().not_modelled_calls();
        if (!unmodelled.empty())
            m_run.add("every host function the mods called is modelled by the stand-in", "/", false,
                      std::to_string(unmodelled.size()) + " call(s) of functions the stand-in only declares:\n" +
                          first_five(unmodelled));
        const auto& misreads = World::get().misreads();
        if (!misreads.empty())
            m_run.add("every typed read the mods made fits its property and its object", "/", false,
                      std::to_string(misreads.size()) + " typed read(s) that do not fit:\n" + first_five(misreads));
    }

    const Scenario& m_scenario;
    const RunOptions& m_options;
    double& m_now;
    BodyRecord m_record;
    Plan m_plan;
    std::vector<Value> m_seen; // what the called function's body saw
    RunContext m_run;
    std::optional<ModsFolder> m_folder;
    fs::path m_saved_cwd; // the current folder before {drive} changed it
    std::unique_ptr<ModLoader> m_loader;
    std::size_t m_reported_errors = 0;     // loader errors already reported by an earlier step
    std::size_t m_reported_not_loaded = 0; // entries of the loader's not_loaded() already judged
    bool m_loading_failed = false;
};

} // namespace

Runner::Runner(RunOptions options) : m_options(std::move(options)) {}

Runner::~Runner() = default;

void Runner::add_device(std::unique_ptr<RC::Output::OutputDevice> device)
{
    m_devices.add(std::move(device));
}

// Reports what would keep the scenario from running, each message led by the scenario's file; an
// empty list means that no obstacle was found. Nothing is laid out or loaded.
std::vector<std::string> Runner::preflight(const Scenario& scenario) const
{
    std::vector<std::string> out;
    if (!runs_on_this_target(scenario))
        return out; // its mods are never looked for here
    for (auto& m : missing_libraries(scenario.mods, m_options.sources))
        out.push_back(scenario.file + ": " + m);
    for (auto& m : unknown_mod_refs(scenario, m_options.sources))
        out.push_back(scenario.file + ": " + m);
    for (auto& m : unreadable_mod_folders(scenario, m_options.sources))
        out.push_back(scenario.file + ": " + m);
    return out;
}

// A scenario for another target comes back at once with the reason in `skipped`, leaving devices
// and clock untouched.
ScenarioResult Runner::run(const Scenario& scenario)
{
    ScenarioResult result;
    result.name = scenario.name;
    result.file = scenario.file;
    if (!runs_on_this_target(scenario)) {
        result.skipped = skip_reason(scenario);
        return result;
    }
    // Marks are positions in the captured log and start at 0, so entries of an earlier scenario
    // must be gone before the Play begins.
    m_devices.capture().clear();
    {
        // The inner scope ends the Play, with its world, current folder and temporary folder,
        // before the clock is set back and the result is returned.
        Play play(scenario, m_options, m_devices.capture(), m_now, result);
        play.run();
    }
    m_now = 0;
    return result;
}

} // namespace sim::scenario

// ue4ss-sim: loads the native mods of a Mods folder as the host does and plays
// scenarios on a simulated game clock.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "dump/dump_import.hpp"
#include "dump/terminal.hpp"
#include "help.hpp"
#include "sim/utf16.hpp"
#include "scenario/model/targets.hpp"
#include "scenario/model/text.hpp"
#include "scenario/reading/default_story.hpp"
#include "scenario/reading/reader.hpp"
#include "scenario/recording/record.hpp"
#include "scenario/expectations/report.hpp"
#include "scenario/running/runner.hpp"
#include "sim/devices.hpp"
#include "sim/loader.hpp"
#include "sim/verdict.hpp"

namespace {
namespace fs = std::filesystem;
namespace sc = sim::scenario;

// Parses the command line, reads and checks the scenarios, plays them through one runner and turns
// the outcome into an exit status. The main function takes the verdict channel first, then
// run_program picks a command; run and check share one path, where check stops once the scenarios
// are read and preflighted. Results pass from the runner to the summary or, with --record, back
// into the scenario files. Two globals carry state across the functions: the closing text for the
// verdict channel and the first failure of standard output, which finish uses to turn a success
// into a failure.
constexpr int kFailed = 1;
// Returned when the input cannot be worked with: a bad command line, an unreadable scenario, a
// failed preflight or a log file that cannot be opened. Once scenarios have run, a bad outcome
// gives kFailed instead.
constexpr int kUnusable = 2;

// Settings of run and check; import-dump parses its own. The defaults hang on the program's
// folder, not the working directory: for a program in /opt/sim/bin they are /opt/sim/Mods,
// /opt/sim/fixtures and /opt/sim/bin/UE4SS.log.
struct Options {
    std::string command;
    fs::path mods = sim::executable_dir().parent_path() / "Mods";
    fs::path fixtures = sim::executable_dir().parent_path() / "fixtures";
    fs::path log = sim::executable_dir() / "UE4SS.log";
    bool time = false;
    bool quiet = false;
    bool record = false;
    std::vector<fs::path> scenarios;
};

// Returns the status as well as printing, so that a caller can end with a single return statement.
int usage_error(const std::string& message)
{
    std::fprintf(stderr, "ue4ss-sim: %s\nRun 'ue4ss-sim --help' for the options.\n", sim::nul_escaped(message).c_str());
    return kUnusable;
}

void error(const std::string& message)
{
    // The %s conversion stops at the first NUL byte, so the message goes through nul_escaped
    // before it becomes a C string.
    std::fprintf(stderr, "ue4ss-sim: error: %s\n", sim::nul_escaped(message).c_str());
}

bool is_scenario_name(const fs::path& file)
{
    std::string name = sc::path_text(file.filename());
    // The extension alone is not enough: "a.schema.json" also has the extension ".json", so the
    // whole name is searched. "story.json" passes, "a.schema.json" does not.
    return file.extension() == ".json" && name.find(".schema.json") == std::string::npos;
}

// The *.json files of a folder, in name order. Entries of other names are
// not looked at; one that cannot be read or is no file is an error.
bool expand_folder(const fs::path& folder, std::vector<fs::path>& files)
{
    const std::string shown = sc::path_text(folder);
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) {
        error(shown + ": cannot read the folder: " + ec.message());
        return false;
    }
    bool ok = true;
    std::vector<fs::path> found;
    // Stepping with an error code instead of an exception lets a failure in mid-listing end the
    // loop; the check after the loop then rejects the folder and adds none of its files.
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (!is_scenario_name(path))
            continue;
        // Kept apart from the ec of the iteration, so that one bad entry is reported and the
        // remaining entries are still looked at.
        std::error_code entry_ec;
        auto status = fs::status(path, entry_ec);
        if (entry_ec) {
            error(sc::path_text(path) + ": cannot read the file: " + entry_ec.message());
            ok = false;
        } else if (fs::is_regular_file(status)) {
            found.push_back(path);
        } else if (!fs::is_directory(status)) {
            error(sc::path_text(path) + ": not a regular file (" + sc::file_kind(status) +
                  "); scenario files are regular files");
            ok = false;
        }
    }
    if (ec) {
        error(shown + ": cannot read the folder: " + ec.message());
        return false;
    }
    // The order of directory iteration is unspecified; sorting makes the scenarios run in the same
    // order each time.
    std::sort(found.begin(), found.end());
    // Said only if nothing else was reported: a folder whose one *.json entry is unreadable
    // already has its own message.
    if (found.empty() && ok) {
        error(shown + ": no scenario files (*.json) in this folder");
        ok = false;
    }
    files.insert(files.end(), found.begin(), found.end());
    return ok;
}

// Scenario files named on the command line; folders give their *.json files in name order.
bool expand(const std::vector<fs::path>& args, std::vector<fs::path>& files)
{
    bool ok = true;
    for (const auto& arg : args) {
        std::error_code ec;
        auto status = fs::status(arg, ec);
        const std::string shown = sc::path_text(arg);
        // Tested before ec, because a missing path may set ec too and would then get the less
        // exact message below.
        if (status.type() == fs::file_type::not_found) {
            error(shown + ": no such scenario file or folder");
            ok = false;
        } else if (ec) {
            error(shown + ": cannot read: " + ec.message());
            ok = false;
        } else if (fs::is_directory(status)) {
            // The call stands left of && so that this folder is still examined, and its errors
            // shown, after an earlier argument has failed.
            ok = expand_folder(arg, files) && ok;
        } else if (fs::is_regular_file(status)) {
            files.push_back(arg);
        } else {
            error(shown + ": not a scenario file or folder (" + sc::file_kind(status) + ")");
            ok = false;
        }
    }
    return ok;
}

// The closing lines of the run, for the verdict channel; empty without them.
std::string g_closing;

// Why the first failed write to standard output failed; empty while none has.
std::string g_stdout_error;

// Notes a failure of the write to standard output just made.
void watch_stdout()
{
    // Taken before anything else can change errno, so call this right after the write. The error
    // flag of the stream stays set, and only the first failure is kept, so later calls do not
    // replace the original reason.
    int saved = errno;
    if (g_stdout_error.empty() && std::ferror(stdout))
        g_stdout_error = saved ? std::generic_category().message(saved) : "write failed";
}

// Standard output as it stands: false, with a message, if a write to it failed.
bool stdout_written(const std::string& console_error = {})
{
    // Cleared so that a value left by an older call is not reported as the reason for a failed
    // flush.
    errno = 0;
    if (std::fflush(stdout) != 0)
        watch_stdout();
    // The console device's own error comes first, then the first one noted here. If neither has a
    // text but the stream's error flag is set, the message falls back to "write failed".
    std::string why = !console_error.empty() ? console_error : g_stdout_error;
    if (why.empty() && !std::ferror(stdout))
        return true;
    error("could not write the standard output: " + (why.empty() ? std::string("write failed") : why));
    return false;
}

// The exit status, with a failed write to standard output failing the run.
int finish(int status, const std::string& console_error = {})
{
    // The condition groups as (written or unusable) ? status : kFailed. With a failed write, 0
    // becomes 1, 1 stays 1 and 2 stays 2; the write is checked in each case, so its message
    // appears even with status 2.
    return stdout_written(console_error) || status == kUnusable ? status : kFailed;
}

std::string clock_prefix(const sc::Runner& runner)
{
    char buf[32];
    // Eight columns with three decimals keep the lines aligned: 12.5 gives "[  12.500] ".
    std::snprintf(buf, sizeof buf, "[%8.3f] ", runner.now());
    return buf;
}

// --record: the received logs written into the scenario files, for review.
// Never a pass: the status is 1 whatever the run found.
int record(const std::vector<fs::path>& files, const std::vector<sc::ScenarioResult>& results)
{
    std::size_t changed = 0, recorded = 0;
    // Pairs files and results by index. This holds because run stops before playing anything if a
    // file could not be read, so no scenario is missing from the middle of the list.
    for (std::size_t i = 0; i < files.size() && i < results.size(); ++i) {
        if (!results[i].skipped.empty())
            continue;
        // Counted before the attempt: a file that fails to be written is in the second number of
        // the closing line but not in the first. With three files, one skipped and one left
        // unchanged, the line says 1 of 2.
        ++recorded;
        try {
            auto outcome = sc::record_file(files[i], results[i].received);
            changed += outcome.changed ? 1 : 0;
            std::string notes;
            for (const auto& n : outcome.notes)
                notes += (notes.empty() ? "" : "; ") + n;
            std::printf("ue4ss-sim: recorded: %s: %s\n", sc::path_text(files[i]).c_str(),
                        notes.empty() ? "no log expectation was checked" : sim::nul_escaped(notes).c_str());
        } catch (const std::exception& e) {
            // Flushed first so that the error appears after the lines already printed when both
            // streams go to the same place.
            std::fflush(stdout);
            watch_stdout();
            error(e.what());
        }
    }
    std::printf("ue4ss-sim: recorded: the received log is written into %zu of %zu file(s); review every change "
                "before you keep it: it is what the mods did, not what they should do. A recording run never "
                "passes (exit status 1).\n",
                changed, recorded);
    std::fflush(stdout);
    watch_stdout();
    return kFailed;
}

int run(const Options& options)
{
    std::vector<fs::path> files;
    if (!expand(options.scenarios, files))
        return kUnusable;
    // Read and check everything before anything runs.
    std::vector<sc::Scenario> scenarios;
    // Problems only clear this flag at first, so that one run reports the errors of all the files
    // before it gives up.
    bool usable = true;
    // Files can only be empty here if no argument was given, since expand fails for a folder
    // without scenarios. A ReadError from the default story is not caught here but in run_program.
    if (files.empty() && options.command == "run") {
        scenarios.push_back(sc::read_scenario(sc::default_story_text(), "<default story>"));
    }
    for (const auto& file : files) {
        try {
            scenarios.push_back(sc::read_scenario_file(file));
        } catch (const sc::ReadError& e) {
            error(e.what());
            usable = false;
        }
    }
    sc::RunOptions run_options{{options.mods, options.fixtures}, {}, {}};
    run_options.record = options.record;
    run_options.note = [](const std::string& text) {
        std::fflush(stdout);
        watch_stdout();
        std::fprintf(stderr, "ue4ss-sim: note: %s\n", sim::nul_escaped(text).c_str());
    };
    std::vector<sc::ScenarioResult> results;
    std::string console_error;
    {
        // One runner plays all the scenarios. It owns the devices, so the raw device pointers
        // below are valid only inside this block.
        sc::Runner runner(run_options);
        for (const auto& s : scenarios) {
            if (options.command == "check" && !sc::runs_on_this_target(s))
                run_options.note(s.file + ": " + sc::skip_reason(s) + ": its mods were not looked for");
            // Runs for the scenarios that could be read even if another file failed, and for all
            // of them before the first one is played.
            for (const auto& problem : runner.preflight(s)) {
                error(problem);
                usable = false;
            }
        }
        if (!usable)
            return kUnusable;
        if (options.command == "check") {
            std::printf("ue4ss-sim: %zu scenario file(s) are usable\n", scenarios.size());
            std::fflush(stdout);
            watch_stdout();
            return finish(0);
        }

        auto clock = [&runner] { return clock_prefix(runner); };
        sim::ConsoleDevice* console = nullptr;
        if (!options.quiet) {
            // The console gets an empty prefix function unless --time is given; the log file
            // always gets the clock.
            auto device = std::make_unique<sim::ConsoleDevice>(stdout, options.time ? clock : sim::PrefixFn());
            console = device.get();
            runner.add_device(std::move(device));
        }
        sim::FileDevice* log = nullptr;
        // An empty path, as from --log "", turns the log file off.
        if (!options.log.empty()) {
            auto file = std::make_unique<sim::FileDevice>(options.log, clock);
            if (!file->ok())
                return usage_error("cannot write the log file " + sc::path_text(options.log) + ": " +
                                   std::generic_category().message(errno));
            log = file.get();
            runner.add_device(std::move(file));
        }
        for (const auto& s : scenarios) {
            std::printf("== scenario: %s (%s)\n", sim::nul_escaped(s.name).c_str(), sim::nul_escaped(s.file).c_str());
            std::fflush(stdout);
            watch_stdout();
            results.push_back(runner.run(s));
            sc::print_result(stdout, results.back());
            watch_stdout();
        }
        // Asked while the runner still owns the device. By now scenarios have run, so clearing
        // usable leads to kFailed at the end, not kUnusable.
        if (log && !log->write_error().empty()) {
            error("could not write the log file " + sc::path_text(options.log) + ": " + log->write_error());
            usable = false;
        }
        // Copied out of the block because the device is gone when finish needs the text.
        if (console)
            console_error = console->write_error();
    } // the mods are unloaded and the devices closed: the summary is the last word
    sc::print_summary(stdout, results);
    // A recording run leaves the closing text empty, so the verdict channel gets its status
    // without a summary.
    if (!options.record)
        g_closing = sc::summary_text(results);
    watch_stdout();
    bool all = std::all_of(results.begin(), results.end(), [](const auto& r) { return r.ok(); });
    if (options.record)
        return finish(record(files, results), console_error);
    return finish(all && usable ? 0 : kFailed, console_error);
}

// import-dump DUMP [--only PATH_PREFIX ...] [--strict] [-o WORLD.json]: the
// object dump as a world file; the summary on the standard error.
int import_dump(int argc, char** argv)
{
    std::string dump;
    std::string output;
    sim::dump::Options options;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--only" || arg == "-o") {
            if (i + 1 >= argc)
                return usage_error("option " + arg + " needs a value");
            // Steps past the value so that the loop does not read it as an argument of its own. A
            // repeated --only adds a prefix, while a repeated -o replaces the output.
            std::string v = argv[++i];
            if (arg == "-o")
                output = v;
            else if (v.empty())
                return usage_error("--only needs a path prefix, e.g. /Game/Mods/");
            else
                options.only.push_back(v);
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(ue4ss_sim::help_text(), stdout);
            watch_stdout();
            return finish(0);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg + " of import-dump");
        } else if (!dump.empty()) {
            return usage_error("import-dump reads one dump; " + arg + " is a second");
        } else {
            dump = arg;
        }
    }
    if (dump.empty())
        return usage_error("import-dump needs the dump file (UE4SS_ObjectDump.txt)");
    // Progress on a terminal, once an import has taken a second.
    const auto start = std::chrono::steady_clock::now();
    // Remembers whether a progress line is on the terminal; it has no line end, so one must be
    // printed before any other message.
    bool shown = false;
    if (sim::dump::stderr_is_terminal())
        options.progress = [&](const sim::dump::Progress& p) {
            if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
                return;
            shown = true;
            // The carriage return rewrites the same line, and the spaces at its end cover
            // leftovers of a longer one. Shifting by 20 bits turns bytes into units of 1048576:
            // 5242880 bytes show as 5.
            std::fprintf(stderr, "\rue4ss-sim: import: pass %d: %llu lines, %llu of %llu MB, %llu kept   ", p.pass,
                         static_cast<unsigned long long>(p.lines), static_cast<unsigned long long>(p.bytes >> 20),
                         static_cast<unsigned long long>(p.total_bytes >> 20), static_cast<unsigned long long>(p.kept));
        };
    std::string world;
    sim::dump::Summary summary;
    try {
        // The whole world is built in memory before the output is opened, so a dump that cannot be
        // imported leaves an existing output file untouched.
        summary = sim::dump::import_file(sc::utf8_path(dump), options, world);
    } catch (const sim::dump::DumpError& e) {
        if (shown)
            std::fputs("\n", stderr);
        error(e.what());
        return kUnusable;
    }
    if (shown)
        std::fputs("\n", stderr);
    // Goes to the standard error because the standard output may carry the world itself.
    for (const auto& line : summary.text())
        std::fprintf(stderr, "ue4ss-sim: import: %s\n", line.c_str());
    if (output.empty()) {
        std::fwrite(world.data(), 1, world.size(), stdout);
        watch_stdout();
        return finish(0);
    }
    std::ofstream out(sc::utf8_path(output), std::ios::binary | std::ios::trunc);
    out.write(world.data(), static_cast<std::streamsize>(world.size()));
    out.close();
    // Checked after close, which flushes, so this one test covers a failure to open, to write or
    // to flush.
    if (!out) {
        error("cannot write the world file " + output + ": " + std::generic_category().message(errno));
        return kFailed;
    }
    std::fprintf(stderr, "ue4ss-sim: import: wrote %s\n", output.c_str());
    return finish(0);
}

int run_program(int argc, char** argv)
{
    if (argc < 2)
        return usage_error("missing a command (run, check, default-story, import-dump)");
    Options options;
    options.command = argv[1];
    if (options.command == "--help" || options.command == "-h" || options.command == "help") {
        std::fputs(ue4ss_sim::help_text(), stdout);
        watch_stdout();
        return finish(0);
    }
    if (options.command == "default-story") {
        auto text = sim::scenario::default_story_text();
        std::fwrite(text.data(), 1, text.size(), stdout);
        watch_stdout();
        return finish(0);
    }
    if (options.command == "import-dump")
        return import_dump(argc, argv);
    if (options.command != "run" && options.command != "check")
        return usage_error("unknown command '" + options.command + "'");
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it; null if the option is the last argument.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc)
                return nullptr;
            (void)what;
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(ue4ss_sim::help_text(), stdout);
            watch_stdout();
            return finish(0);
        } else if (arg == "--mods" || arg == "--fixtures" || arg == "--log") {
            const char* v = value(arg.c_str());
            if (!v)
                return usage_error("option " + arg + " needs a value");
            (arg == "--mods" ? options.mods : arg == "--fixtures" ? options.fixtures : options.log) = v;
        } else if (arg == "--time") {
            options.time = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--record") {
            // Only noted here. Whether it fits the command and the scenarios is checked after the
            // loop, since the options may come in any order.
            options.record = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else {
            options.scenarios.push_back(arg);
        }
    }
    if (options.command == "check" && options.scenarios.empty())
        return usage_error("check needs at least one scenario file");
    if (options.record && options.command != "run")
        return usage_error("--record is an option of run");
    if (options.record && options.scenarios.empty())
        return usage_error("--record needs scenario files to write into (the default story has none)");
    try {
        return run(options);
    } catch (const sim::scenario::ReadError& e) {
        // Unreadable scenario text counts as unusable input, so it is told apart from other
        // exceptions, which give kFailed.
        error(e.what());
        return kUnusable;
    } catch (const std::exception& e) {
        error(e.what());
        return kFailed;
    } catch (...) {
        error("an exception of unknown type ended the run");
        return kFailed;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Before any mod loads: the mods never see where the verdict goes.
    sim::VerdictChannel verdict = sim::VerdictChannel::take_from_environment();
    if (!verdict.error().empty()) {
        error(verdict.error());
        return kUnusable;
    }
    int status = run_program(argc, argv);
    // A verdict that cannot be delivered makes the program return kFailed, whatever the run itself
    // returned. Without an open channel this step is passed over.
    if (verdict.open() && !verdict.write(status, g_closing)) {
        error(verdict.error());
        return kFailed;
    }
    return status;
}

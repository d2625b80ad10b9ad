// ue4ss-sim: loads the native mods of a Mods folder as the host does and plays
// scenarios on a simulated game clock.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "help.hpp"
#include "scenario/default_story.hpp"
#include "scenario/reader.hpp"
#include "scenario/report.hpp"
#include "scenario/runner.hpp"
#include "sim/devices.hpp"
#include "sim/loader.hpp"

namespace {
namespace fs = std::filesystem;
namespace sc = sim::scenario;

constexpr int kUnusable = 2;

struct Options {
    std::string command;
    fs::path mods = sim::executable_dir().parent_path() / "Mods";
    fs::path fixtures = sim::executable_dir().parent_path() / "fixtures";
    fs::path log = sim::executable_dir() / "UE4SS.log";
    bool time = false;
    bool quiet = false;
    std::vector<fs::path> scenarios;
};

int usage_error(const std::string& message)
{
    std::fprintf(stderr, "ue4ss-sim: %s\nRun 'ue4ss-sim --help' for the options.\n", message.c_str());
    return kUnusable;
}

// Scenario files named on the command line; folders give their *.json files in name order.
bool expand(const std::vector<fs::path>& args, std::vector<fs::path>& files)
{
    bool ok = true;
    for (const auto& arg : args) {
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(arg, ec)) {
                std::string name = entry.path().filename().string();
                if (entry.is_regular_file() && entry.path().extension() == ".json" &&
                    name.find(".schema.json") == std::string::npos)
                    found.push_back(entry.path());
            }
            std::sort(found.begin(), found.end());
            if (found.empty()) {
                std::fprintf(stderr, "ue4ss-sim: error: %s: no scenario files (*.json) in this folder\n",
                             arg.string().c_str());
                ok = false;
            }
            files.insert(files.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(arg, ec)) {
            files.push_back(arg);
        } else {
            std::fprintf(stderr, "ue4ss-sim: error: %s: no such scenario file or folder\n", arg.string().c_str());
            ok = false;
        }
    }
    return ok;
}

std::string clock_prefix(const sc::Runner& runner)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "[%8.3f] ", runner.now());
    return buf;
}

int run(const Options& options)
{
    std::vector<fs::path> files;
    if (!expand(options.scenarios, files))
        return kUnusable;
    // Read and check everything before anything runs.
    std::vector<sc::Scenario> scenarios;
    bool usable = true;
    if (files.empty() && options.command == "run") {
        scenarios.push_back(sc::read_scenario(sc::default_story_text(), "<default story>"));
    }
    for (const auto& file : files) {
        try {
            scenarios.push_back(sc::read_scenario_file(file));
        } catch (const sc::ReadError& e) {
            std::fprintf(stderr, "ue4ss-sim: error: %s\n", e.what());
            usable = false;
        }
    }
    sc::RunOptions run_options{{options.mods, options.fixtures}, {}, {}};
    run_options.note = [](const std::string& text) {
        std::fflush(stdout);
        std::fprintf(stderr, "ue4ss-sim: note: %s\n", text.c_str());
    };
    sc::Runner runner(run_options);
    for (const auto& s : scenarios)
        for (const auto& problem : runner.preflight(s)) {
            std::fprintf(stderr, "ue4ss-sim: error: %s\n", problem.c_str());
            usable = false;
        }
    if (!usable)
        return kUnusable;
    if (options.command == "check") {
        std::printf("ue4ss-sim: %zu scenario file(s) are usable\n", scenarios.size());
        return 0;
    }

    auto clock = [&runner] { return clock_prefix(runner); };
    if (!options.quiet)
        runner.add_device(std::make_unique<sim::ConsoleDevice>(stdout, options.time ? clock : sim::PrefixFn()));
    if (!options.log.empty()) {
        auto file = std::make_unique<sim::FileDevice>(options.log, clock);
        if (!file->ok())
            return usage_error("cannot write the log file " + options.log.string());
        runner.add_device(std::move(file));
    }
    std::vector<sc::ScenarioResult> results;
    for (const auto& s : scenarios) {
        std::printf("== scenario: %s (%s)\n", s.name.c_str(), s.file.c_str());
        std::fflush(stdout);
        results.push_back(runner.run(s));
        sc::print_result(stdout, results.back());
    }
    sc::print_summary(stdout, results);
    bool all = std::all_of(results.begin(), results.end(), [](const auto& r) { return r.ok(); });
    return all ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage_error("missing a command (run, check, default-story)");
    Options options;
    options.command = argv[1];
    if (options.command == "--help" || options.command == "-h" || options.command == "help") {
        std::fputs(ue4ss_sim::help_text(), stdout);
        return 0;
    }
    if (options.command == "default-story") {
        auto text = sim::scenario::default_story_text();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (options.command != "run" && options.command != "check")
        return usage_error("unknown command '" + options.command + "'");
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc)
                return nullptr;
            (void)what;
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(ue4ss_sim::help_text(), stdout);
            return 0;
        } else if (arg == "--mods" || arg == "--fixtures" || arg == "--log") {
            const char* v = value(arg.c_str());
            if (!v)
                return usage_error("option " + arg + " needs a value");
            (arg == "--mods" ? options.mods : arg == "--fixtures" ? options.fixtures : options.log) = v;
        } else if (arg == "--time") {
            options.time = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else {
            options.scenarios.push_back(arg);
        }
    }
    if (options.command == "check" && options.scenarios.empty())
        return usage_error("check needs at least one scenario file");
    try {
        return run(options);
    } catch (const sim::scenario::ReadError& e) {
        std::fprintf(stderr, "ue4ss-sim: error: %s\n", e.what());
        return kUnusable;
    }
}

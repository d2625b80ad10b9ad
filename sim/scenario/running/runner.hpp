#pragma once
// Plays scenarios through the stand-in host: a fresh Mods folder and world per
// scenario, the mods loaded as the host loads them, the clock, the timeline,
// and every expectation checked.
#include <filesystem>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "scenario/model/model.hpp"
#include "scenario/model/result.hpp"
#include "scenario/running/mods_folder.hpp"
#include "sim/session.hpp"

namespace sim::scenario {

struct RunOptions {
    LibrarySources sources;
    std::filesystem::path work_dir; // per-scenario Mods folders go below it; empty: the system's temp folder
    // Receives what the loader skipped or noticed (never the host log); none if empty.
    std::function<void(const std::string&)> note;
    // Keep the lines each log expectation covered (ScenarioResult::received), for --record.
    bool record = false;
};

class Runner {
public:
    explicit Runner(RunOptions options);
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;
    ~Runner(); // restores the default device list

    // A device that receives the host log besides the runner's own capture (console, file).
    void add_device(std::unique_ptr<RC::Output::OutputDevice> device);
    // Problems that make the scenario unusable (missing libraries); empty if none.
    std::vector<std::string> preflight(const Scenario& scenario) const;
    ScenarioResult run(const Scenario& scenario);
    // Simulated seconds of the scenario being played.
    double now() const { return m_now; }

private:
    RunOptions m_options;
    DefaultDevices m_devices;
    double m_now = 0;
};

} // namespace sim::scenario

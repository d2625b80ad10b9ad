#pragma once
// The targets a scenario can be limited to ("targets"), and the one this
// program was built for.
#include <algorithm>
#include <string>

#include "scenario/model/model.hpp"

namespace sim::scenario {

inline constexpr const char* kTargetNames[] = {"linux", "windows"};

constexpr const char* this_target()
{
#if defined(_WIN32)
    return "windows";
#else
    return "linux";
#endif
}

// Whether the scenario runs on this target (a scenario without "targets" runs on every one).
inline bool runs_on_this_target(const Scenario& scenario)
{
    return scenario.targets.empty() ||
           std::find(scenario.targets.begin(), scenario.targets.end(), this_target()) != scenario.targets.end();
}

// Why a scenario for other targets is skipped here: "for windows only; this is linux".
inline std::string skip_reason(const Scenario& scenario)
{
    std::string list;
    for (const auto& t : scenario.targets)
        list += (list.empty() ? "" : ", ") + t;
    return "for " + list + " only; this is " + this_target();
}

} // namespace sim::scenario

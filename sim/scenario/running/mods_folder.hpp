#pragma once
// Lays out a scenario's Mods folder: copies of the mod libraries, each in
// <Mods>/<Name>/dlls/main.dll, with enabled.txt for the enabled ones.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scenario/model/model.hpp"
#include "sim/session.hpp"

namespace sim::scenario {

struct LibrarySources {
    std::filesystem::path mods_dir;     // the Mods folder holding the built mod(s)
    std::filesystem::path fixtures_dir; // fixture libraries: <dir>/<Name>/main.dll
};

// What the scenario's mods need but the sources lack, one message each.
std::vector<std::string> missing_libraries(const std::optional<std::vector<ModSpec>>& mods,
                                           const LibrarySources& sources);
// The mod names a scenario without a "mods" list refers to that are no mod
// folder of the sources' Mods folder, one message each.
std::vector<std::string> unknown_mod_refs(const Scenario& scenario, const LibrarySources& sources);
// For a scenario without a "mods" list: the entries of the sources' Mods
// folder that cannot be read (a link loop, say), one message each.
std::vector<std::string> unreadable_mod_folders(const Scenario& scenario, const LibrarySources& sources);
// Lays out the mods in the Mods folder of `target`. Without a list, copies
// every mod folder of the sources' Mods folder as it is. Throws std::runtime_error.
void lay_out_mods(const std::optional<std::vector<ModSpec>>& mods, const LibrarySources& sources,
                  const ModsFolder& target);

} // namespace sim::scenario

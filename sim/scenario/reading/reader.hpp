#pragma once
// Reads scenario files (JSON) into checked scenarios.
#include <filesystem>
#include <string>
#include <string_view>

#include "scenario/model/model.hpp"
#include "scenario/reading/read_error.hpp"

namespace sim::scenario {

// `label` names the source in messages (normally the file name).
Scenario read_scenario(std::string_view text, const std::string& label);
// Refuses what is no regular file (a folder, a device, a pipe) and files
// larger than kMaxFileBytes, each with a message naming the file.
Scenario read_scenario_file(const std::filesystem::path& file);

// What a file status names: "a device", "a pipe", ...
std::string file_kind(std::filesystem::file_status status);

} // namespace sim::scenario

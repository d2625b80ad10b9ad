#pragma once
// Reads scenario files (JSON) into checked scenarios.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "scenario/model.hpp"

namespace sim::scenario {

// An unusable scenario. what() names the file, the place (line and column,
// or the JSON path) and what was expected.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `label` names the source in messages (normally the file name).
Scenario read_scenario(std::string_view text, const std::string& label);
// Refuses what is no regular file (a folder, a device, a pipe) and files
// larger than kMaxFileBytes, each with a message naming the file.
Scenario read_scenario_file(const std::filesystem::path& file);

// A path as messages show it: UTF-8, any unpaired surrogate as U+FFFD.
std::string path_text(const std::filesystem::path& path);
// A path from UTF-8 text (a scenario's mod or file name).
inline std::filesystem::path utf8_path(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
// What a file status names: "a device", "a pipe", ...
std::string file_kind(std::filesystem::file_status status);

// Longest run the reader accepts, in frames.
constexpr std::size_t kMaxFrames = 10'000'000;
// Longest JSON path a message shows whole, in bytes; a longer one keeps its
// first and last parts.
constexpr std::size_t kMessagePathLimit = 256;
// Largest scenario file the reader accepts, in bytes.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// Longest text the reader accepts, in UTF-16 code units (8 MiB).
constexpr std::size_t kMaxTextUnits = 4u << 20;

} // namespace sim::scenario

#pragma once
// `ue4ss-sim run --record`: writes the log a run received into the log
// expectations of its scenario file, for review. The rest of the file stays
// byte for byte.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/model/result.hpp"
#include "sim/devices.hpp"

namespace sim::scenario {

// A received log text as the JSON of a scenario log line that reads back as
// exactly that text and level: "text" for a text with its line feed at level
// 1, else {"text": ..., "level": ..., "lineFeed": false}; {"utf16": [...]} for
// unpaired surrogates, with long runs of one code unit as {"repeat", "count"}.
std::string line_json(const CaptureDevice::Entry& entry);

// The scenario text with each received log written into the log expectation
// at its `where`: an array, or the array of {"exact": [...]}, is replaced; a
// {"subsequence": [...]} is left as written (noted in `notes`); a final one
// the text lacks is added to "expect". Throws std::runtime_error on a place
// the text does not hold.
std::string record_logs(std::string_view text, const std::vector<ReceivedLog>& logs, std::vector<std::string>& notes);

// What recording did to one file.
struct RecordOutcome {
    bool changed = false;
    std::vector<std::string> notes; // one per log expectation: its place and what was written or why not
};

// Rewrites `file` (UTF-8 JSON, as the reader read it) with the received logs.
// The new text must read as a scenario before it replaces the file. Throws
// std::runtime_error with a message naming the file.
RecordOutcome record_file(const std::filesystem::path& file, const std::vector<ReceivedLog>& logs);

} // namespace sim::scenario

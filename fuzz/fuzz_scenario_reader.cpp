// Fuzz target: the scenario reader, on any bytes as a scenario file.
//
// Checked: the reader either returns a scenario or raises ReadError, whose
// message starts with the file's label and stays short (long input is cut);
// nothing else escapes. A returned scenario has its timeline in frame order,
// every event within the run at a finite time, and only folder paths the
// runner can expand.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scenario/model/folder_path.hpp"
#include "scenario/reading/reader.hpp"

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string label = "fuzz.json";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        sim::scenario::Scenario s = sim::scenario::read_scenario(text, label);
        Check(s.file == label);
        Check(s.deltas.size() <= sim::scenario::kMaxFrames);
        for (std::size_t i = 0; i < s.timeline.size(); ++i) {
            Check(s.timeline[i].frame <= s.deltas.size());
            Check(i == 0 || s.timeline[i - 1].frame <= s.timeline[i].frame);
            Check(std::isfinite(s.timeline[i].time));
        }
        if (s.mods)
            for (const auto& mod : *s.mods)
                Check(!mod.folder_path || sim::scenario::folder_path_problem(*mod.folder_path).empty());
    } catch (const sim::scenario::ReadError& e) {
        std::string_view what(e.what());
        Check(what.substr(0, label.size()) == label);
        // Everything quoted from the input is cut to a few dozen characters;
        // the rest of a message is the reader's own words and JSON paths.
        Check(what.size() < 1024 + 2 * sim::scenario::kMessagePathLimit);
    }
    return 0;
}

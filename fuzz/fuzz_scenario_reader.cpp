// Fuzz target: the scenario reader, on any bytes as a scenario file.
//
// Checked: the reader either returns a scenario or raises ReadError, whose
// message starts with the file's label; nothing else escapes. A returned
// scenario has its timeline in frame order, every event within the run.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scenario/reader.hpp"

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
        }
    } catch (const sim::scenario::ReadError& e) {
        Check(std::string_view(e.what()).substr(0, label.size()) == label);
    }
    return 0;
}

// Fuzz target, end to end: any bytes as a scenario file, through the reader,
// the bind step and the run, with the built mod library (and the Trellis
// fixtures) loaded by the stand-in host, in this one process. The mod
// library and the fixtures are built for it without coverage counters: each
// run loads and unloads them, and libFuzzer reads every library's counters
// after each run. The reader, the runner and the stand-in host are covered.
//
// Checked: nothing the input or the mod does brings the process down: every
// exception is reported by the runner as a failed step, never escapes it;
// AddressSanitizer and UndefinedBehaviorSanitizer catch any memory or
// undefined behaviour of the reader, the stand-in or the mod. A scenario the
// reader refuses, or whose mods are missing, is done. Long runs (more frames
// than kMaxFuzzFrames) are skipped, and so is the fixture made to crash.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "scenario/reading/reader.hpp"
#include "scenario/running/runner.hpp"

namespace sc = sim::scenario;

namespace {
// A run's cost grows with its frames: the fuzzer's time goes to many short runs.
constexpr std::size_t kMaxFuzzFrames = 2000;

sc::Runner& TheRunner()
{
    // Made once: it holds the default devices for the process's life.
    static sc::Runner runner(sc::RunOptions{{MLOAF_FUZZ_MODS_DIR, MLOAF_FUZZ_FIXTURES_DIR}, {}, {}});
    return runner;
}

bool Playable(const sc::Scenario& s)
{
    if (s.deltas.size() > kMaxFuzzFrames)
        return false;
    if (s.mods)
        for (const auto& mod : *s.mods)
            if (mod.fixture && *mod.fixture == "Crash")
                return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sc::Scenario scenario;
    try {
        scenario = sc::read_scenario(text, "fuzz.json");
    } catch (const sc::ReadError&) {
        return 0;
    }
    if (!Playable(scenario))
        return 0;
    sc::Runner& runner = TheRunner();
    if (!runner.preflight(scenario).empty())
        return 0;
    // Failed expectations are the input's business; an exception here is a finding.
    (void)runner.run(scenario);
    return 0;
}

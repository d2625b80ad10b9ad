// Fuzz target: the edits of `ue4ss-sim run --record`, on any scenario file
// the reader accepts.
//
// Every log expectation of the file (final, timeline, call) is recorded as
// failed with two lines, and a final one the file lacks is added. Checked:
// the recorded text reads as a scenario; each array or "exact" now holds
// exactly the two lines, each subsequence is as it was, and the timeline keeps
// its events; record_logs raises nothing for places the reader gave.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

#include "scenario/reading/reader.hpp"
#include "scenario/recording/record.hpp"

namespace sc = sim::scenario;

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

const std::vector<std::string> kLines{R"("a")",
                                      R"({"text": {"utf16": ["b", 55296]}, "level": null, "lineFeed": false})"};

// Every log expectation of a scenario, by its JSON path.
std::map<std::string, const sc::LogExpect*> LogsOf(const sc::Scenario& s)
{
    std::map<std::string, const sc::LogExpect*> logs;
    auto add = [&](const sc::Expectations& x) {
        if (x.log)
            logs[x.log->where] = &*x.log;
    };
    add(s.expect);
    for (const auto& e : s.timeline) {
        add(e.expect);
        add(e.call.expect);
    }
    return logs;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sc::Scenario before;
    try {
        before = sc::read_scenario(text, "fuzz.json");
    } catch (const sc::ReadError&) {
        return 0;
    }
    auto logs = LogsOf(before);
    std::vector<sc::ReceivedLog> received;
    for (const auto& [where, log] : logs)
        received.push_back({where, true, false, kLines});
    if (!before.expect.log)
        received.push_back({"/expect/log", false, false, kLines});
    std::vector<std::string> notes;
    std::string recorded = sc::record_logs(text, received, notes);
    Check(notes.size() == received.size());

    const sc::Scenario after = sc::read_scenario(recorded, "fuzz.json"); // a ReadError here ends the run
    Check(after.timeline.size() == before.timeline.size());
    auto recorded_logs = LogsOf(after);
    Check(recorded_logs.size() == logs.size() + (before.expect.log ? 0 : 1));
    const sc::LogLine a{u"a\n", 1};
    const sc::LogLine b{std::u16string(u"b") + char16_t(0xD800), std::nullopt};
    for (const auto& [where, log] : recorded_logs) {
        auto old = logs.find(where);
        if (old != logs.end() && !old->second->exact) {
            Check(!log->exact && log->lines == old->second->lines);
        } else {
            Check(log->exact && log->lines == (std::vector<sc::LogLine>{a, b}));
        }
    }
    return 0;
}

#pragma once
// The state of one scenario run that expectations read.
#include <functional>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

#include "scenario/model/result.hpp"
#include "scenario/binding/plan.hpp"

namespace sim::scenario {

// Positions in what the host recorded: log entries, FindObject and GetFunctionByName
// lookups, runs of ProcessEvent callbacks (for runs and for preventions).
struct Marks {
    std::size_t log = 0;
    std::size_t find_object = 0;
    std::size_t function_by_name = 0;
    std::size_t absent = 0;
    std::size_t process_event_runs = 0;
    std::size_t process_event_prevented = 0;
};

struct RunContext {
    const Plan* plan = nullptr;
    ModLoader* loader = nullptr;
    const CaptureDevice* capture = nullptr;
    ScenarioResult* result = nullptr;
    Marks mark;          // what lies before it was covered by an earlier expectation of its kind
    bool record = false; // keep the lines each log expectation covered in result->received
    // (first log entry, simulated seconds) of each step that logged, in order.
    std::vector<std::pair<std::size_t, double>> log_times;

    // Where the host's records end now.
    Marks recorded() const;
    // Simulated seconds when log entry `index` was received.
    double time_of_line(std::size_t index) const;
    // A scenario name for a pointer, else null or its address.
    std::string name_of(const void* pointer) const { return plan->name_of(pointer); }
    // One verdict; `detail` (a string, or a callable making one) is made only when it failed.
    template <typename Detail>
    void add(std::string what, const std::string& where, bool passed, Detail&& detail)
    {
        std::string shown;
        if (!passed) {
            if constexpr (std::is_invocable_v<Detail&>)
                shown = detail();
            else
                shown = std::forward<Detail>(detail);
        }
        result->checks.push_back({std::move(what), where, passed, std::move(shown)});
    }
};

// Checks every expectation of `expect`; `context` says when ("at 2.000 s").
// The log and lookup expectations cover what was recorded from `begin` to `end`.
void check_expectations(RunContext& run, const BoundExpectations& expect, const std::string& context,
                        const Marks& begin, const Marks& end);
// Lines of `expect` received from log entry `begin` to `end`: each fails, naming where it was received.
void check_absent(RunContext& run, const AbsentExpect& expect, const std::vector<StringType>& texts,
                  const std::string& context, std::size_t begin, std::size_t end);
// With --record: keeps the log entries from `begin` to `end` as covered by the log expectation at `where`.
void keep_received(RunContext& run, const std::string& where, bool in_file, bool held, std::size_t begin,
                   std::size_t end);
// Moves the marks of the kinds `expect` checks to `end`.
void advance_marks(Marks& mark, const Expectations& expect, const Marks& end);
// The parameter or member values `read` gives against the bound ones.
void check_values(RunContext& run, const std::vector<BoundValue>& expected,
                  const std::function<Value(const BoundValue&)>& read, const std::string& what);

} // namespace sim::scenario

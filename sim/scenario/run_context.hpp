#pragma once
// The state of one scenario run that expectations read.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scenario/model.hpp"
#include "scenario/result.hpp"

namespace sim::scenario {

// Positions in what the host recorded: log entries, FindObject and GetFunctionByName lookups.
struct Marks {
    std::size_t log = 0;
    std::size_t find_object = 0;
    std::size_t function_by_name = 0;
    std::size_t absent = 0;
};

struct RunContext {
    const Scenario* scenario = nullptr;
    std::map<std::string, UObject*> objects; // every scenario name, "Class:Function" included
    ModLoader* loader = nullptr;
    const CaptureDevice* capture = nullptr;
    ScenarioResult* result = nullptr;
    Marks mark; // what lies before it was covered by an earlier expectation of its kind
    bool record = false; // keep the lines each log expectation covered in result->received
    // (first log entry, simulated seconds) of each step that logged, in order.
    std::vector<std::pair<std::size_t, double>> log_times;

    UObject* object(const std::string& name) const
    {
        if (name.empty())
            return nullptr;
        auto it = objects.find(name);
        return it == objects.end() ? nullptr : it->second;
    }
    // Where the host's records end now.
    Marks recorded() const;
    // Simulated seconds when log entry `index` was received.
    double time_of_line(std::size_t index) const;
    // A scenario name for a pointer, else null or its address.
    std::string name_of(const void* pointer) const;
    void add(std::string what, const std::string& where, bool passed, std::string detail = {});
};

// Checks every expectation of `expect`; `context` says when ("at 2.000 s").
// The log and lookup expectations cover what was recorded from `begin` to `end`.
void check_expectations(RunContext& run, const Expectations& expect, const std::string& context, const Marks& begin,
                        const Marks& end);
// Lines of `expect` received from log entry `begin` to `end`: each fails, naming where it was received.
void check_absent(RunContext& run, const AbsentExpect& expect, const std::string& context, std::size_t begin,
                  std::size_t end);
// With --record: keeps the log entries from `begin` to `end` as covered by the log expectation at `where`.
void keep_received(RunContext& run, const std::string& where, bool in_file, bool held, std::size_t begin,
                   std::size_t end);
// Moves the marks of the kinds `expect` checks to `end`.
void advance_marks(Marks& mark, const Expectations& expect, const Marks& end);
// The parameter values of a call, as after it or as its body saw them.
void check_params(RunContext& run, const std::vector<NamedLiteral>& expected,
                  const std::function<Value(const std::string&)>& read, const std::string& what);
// A value read from the world against a scenario literal.
bool literal_matches(const RunContext& run, const Literal& literal, const Value& actual);
std::string show_literal(const RunContext& run, const Literal& literal);

} // namespace sim::scenario

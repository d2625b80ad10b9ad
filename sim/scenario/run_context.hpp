#pragma once
// The state of one scenario run that expectations read.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "scenario/model.hpp"
#include "scenario/result.hpp"

namespace sim::scenario {

struct RunContext {
    const Scenario* scenario = nullptr;
    std::map<std::string, UObject*> objects; // every scenario name, "Class:Function" included
    ModLoader* loader = nullptr;
    const CaptureDevice* capture = nullptr;
    ScenarioResult* result = nullptr;
    std::size_t log_mark = 0; // entries before it were covered by an earlier log expectation
    double now = 0;

    UObject* object(const std::string& name) const
    {
        if (name.empty())
            return nullptr;
        auto it = objects.find(name);
        return it == objects.end() ? nullptr : it->second;
    }
    // A scenario name for a pointer, else null or its address.
    std::string name_of(const void* pointer) const;
    void add(std::string what, const std::string& where, bool passed, std::string detail = {});
};

// Checks every expectation of `expect`; `context` says when ("at 2.000 s").
// The log expectation covers the entries from `log_begin` to `log_end`.
void check_expectations(RunContext& run, const Expectations& expect, const std::string& context, std::size_t log_begin,
                        std::size_t log_end);
// The parameter values of a call, as after it or as its body saw them.
void check_params(RunContext& run, const std::vector<NamedLiteral>& expected,
                  const std::function<Value(const std::string&)>& read, const std::string& what);
// A value read from the world against a scenario literal.
bool literal_matches(const RunContext& run, const Literal& literal, const Value& actual);
std::string show_literal(const RunContext& run, const Literal& literal);

} // namespace sim::scenario

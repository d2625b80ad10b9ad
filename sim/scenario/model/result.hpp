#pragma once
// What running a scenario found: one entry per expectation.
#include <cstddef>
#include <string>
#include <vector>

namespace sim::scenario {

struct Check {
    std::string what;  // e.g. "at 3.000 s: row DT_Zukan/Row_01 ZukanIndex"
    std::string where; // JSON path in the scenario file
    bool passed = false;
    std::string detail; // expected and actual values, or a diff
};

// With --record: the lines a log expectation covered, each as the JSON of a scenario line.
struct ReceivedLog {
    std::string where;   // the log expectation's JSON path; "/expect/log" for a final one the file lacks
    bool in_file = true; // false: the file has no final log expectation, and one is to be added
    bool held = false;   // the expectation held: its lines stay as written
    std::vector<std::string> lines;
};

struct ScenarioResult {
    std::string name;
    std::string file;
    std::vector<Check> checks;
    std::string skipped;               // why it did not run on this target; empty if it ran
    std::vector<ReceivedLog> received; // with --record only

    std::size_t passed() const;
    std::size_t failed() const;
    bool ok() const { return failed() == 0; } // also true of a skipped scenario: nothing failed
    bool passed_all() const { return skipped.empty() && ok(); }
};

} // namespace sim::scenario

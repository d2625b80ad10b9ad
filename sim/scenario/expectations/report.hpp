#pragma once
// The report of a run: each scenario's verdict, each failed expectation with
// its expected and actual values, and the closing counts.
#include <cstdio>
#include <string>
#include <vector>

#include "scenario/model/result.hpp"

namespace sim::scenario {

void print_result(std::FILE* out, const ScenarioResult& result);
// Two closing lines: "scenarios: N passed, N failed", then "expectations: N passed, N failed".
void print_summary(std::FILE* out, const std::vector<ScenarioResult>& results);
// The two closing lines print_summary writes, each ending in a line feed.
std::string summary_text(const std::vector<ScenarioResult>& results);

} // namespace sim::scenario

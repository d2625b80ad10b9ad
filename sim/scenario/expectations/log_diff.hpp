#pragma once
// Differences between the expected and the received log texts, for reports.
#include <string>
#include <vector>

#include "sim/devices.hpp"

namespace sim::scenario {

using Entries = std::vector<CaptureDevice::Entry>;

// True if `actual` equals `expected` (exact) or holds it as a subsequence.
bool log_matches(const Entries& expected, const Entries& actual, bool exact);
// A line diff: "  " for a line in both, "- " expected only, "+ " received only.
std::string diff_exact(const Entries& expected, const Entries& actual);
// Each expected line, marked found or missing, then the received lines.
std::string diff_subsequence(const Entries& expected, const Entries& actual);

} // namespace sim::scenario

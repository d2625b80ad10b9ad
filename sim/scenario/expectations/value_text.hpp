#pragma once
// Readable forms of host texts, log entries and values, for reports.
#include <functional>
#include <string>

#include "sim/devices.hpp"
#include "sim/world.hpp"

namespace sim::scenario {

// A text in double quotes, with \n, \r, \t, \", \\ and \uXXXX for other
// control characters and unpaired surrogates; the rest as UTF-8.
std::string quote(RC::StringViewType text);
// A received log text with its level: "text\n" level 1, or "text" (no level).
std::string show_entry(const CaptureDevice::Entry& entry);
// Names a pointer for a report: a scenario object's name, null, or its address.
using PointerNamer = std::function<std::string(const void*)>;
std::string show_value(const Value& value, const PointerNamer& name_of);

} // namespace sim::scenario

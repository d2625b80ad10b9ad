#pragma once
// The built-in default story: what the host program plays without a scenario.
#include <string_view>

namespace sim::scenario {

// The JSON text of scenarios/default_story.json, built in.
std::string_view default_story_text();

} // namespace sim::scenario

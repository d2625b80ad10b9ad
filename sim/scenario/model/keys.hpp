#pragma once
// The host's keys and modifier keys by name, for the scenario's key presses.
#include <cstdint>
#include <optional>
#include <string_view>

namespace sim::scenario {

// The code of the key the host's RC::Input::Key names so ("L", "NUM_ZERO").
std::optional<std::uint8_t> key_code(std::string_view name);
// The bit of the modifier key ("SHIFT", "CONTROL", "ALT") in the host's modifier key set.
std::optional<std::uint32_t> modifier_key_bit(std::string_view name);

} // namespace sim::scenario

/*
 * Builds ReadError, escaping NULs before the text reaches std::runtime_error.
 */
#include "scenario/reading/read_error.hpp"

#include "sim/utf16.hpp"

namespace sim::scenario {

ReadError::ReadError(const std::string& message) : std::runtime_error(nul_escaped(message)) {}

} // namespace sim::scenario

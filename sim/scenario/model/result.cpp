/*
 * Counts a result's passed checks and derives the failed ones as the remainder, rescanning per
 * call.
 */
#include "scenario/model/result.hpp"

namespace sim::scenario {

std::size_t ScenarioResult::passed() const
{
    std::size_t n = 0;
    for (const auto& c : checks)
        n += c.passed ? 1 : 0;
    return n;
}

std::size_t ScenarioResult::failed() const
{
    return checks.size() - passed();
}

} // namespace sim::scenario

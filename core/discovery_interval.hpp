#pragma once
// The discovery callbacks' clock: the bridge and the animation core each sum
// their engine-tick deltas and run a pass when the sum reaches 0.2 s.
#include <bit>
#include <cmath>
#include <cstdint>

namespace MLoaf {

namespace DiscoveryInterval {
// The smallest float that reaches 0.2 s: the sum is compared as a double.
inline constexpr std::uint32_t kFirstReachingBits = 0x3E4CCCCD;
static_assert(static_cast<double>(std::bit_cast<float>(kFirstReachingBits)) >= 0.2);
static_assert(static_cast<double>(std::bit_cast<float>(kFirstReachingBits - 1)) < 0.2);

// Every case but a sum from 0 up to below 0.2 s.
[[gnu::noinline]] inline bool Other(float& elapsed, float delta, float sum)
{
    // Not a time: a NaN or -infinity would stall the sum for good, +infinity
    // would run a pass at once. Neither is added.
    if (!std::isfinite(delta))
        return false;
    elapsed = sum;
    if (!(static_cast<double>(elapsed) >= 0.2))
        return false;
    elapsed = 0.0f;
    return true;
}
} // namespace DiscoveryInterval

// Adds a tick's delta to `elapsed`; true when that reaches the interval,
// which also sets `elapsed` back to 0. A delta that is no time is not added.
inline bool DiscoveryIntervalReached(float& elapsed, float delta)
{
    const float sum = elapsed + delta;
    // Between passes: one add, one compare and one store. As unsigned bits,
    // a sum from +0 up to below 0.2 s is below the first reaching one; every
    // negative sum, infinity and NaN is above.
    if (std::bit_cast<std::uint32_t>(sum) < DiscoveryInterval::kFirstReachingBits) {
        elapsed = sum;
        return false;
    }
    return DiscoveryInterval::Other(elapsed, delta, sum);
}

} // namespace MLoaf

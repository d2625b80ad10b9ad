#pragma once
// What the bridge holds, as its delete listener sees it: the pointers the
// game thread publishes, and the discovery's state that a noted death
// signals. Shared by the discovery and the proxy registry.
#include <cstddef>

#include "core/death_watch.hpp"
#include "core/discovery.hpp"
#include "host/export.hpp"

namespace MLoaf {

namespace BridgeSlot {
inline constexpr std::size_t kLibrary = 0;
inline constexpr std::size_t kRegisterProxy = 1;
inline constexpr std::size_t kDestroyedProxy = 2;
inline constexpr std::size_t kProxy = 3;
inline constexpr std::size_t kSetZukenIndex = 4;
inline constexpr std::size_t kCount = 5;
} // namespace BridgeSlot

// The refused bits of the bridge's two library functions.
inline constexpr unsigned kRegisterProxyRefused = 1;
inline constexpr unsigned kDestroyedProxyRefused = 2;

class MapleLoaf;

MLOAF_LIBRARY_LOCAL extern Discovery::State BridgeDiscovery;
MLOAF_LIBRARY_LOCAL extern DeathWatch<BridgeSlot::kCount> BridgeWatch;

// Game thread: publishes every pointer the bridge holds.
void PublishHeld(const MapleLoaf& bridge) noexcept;

} // namespace MLoaf

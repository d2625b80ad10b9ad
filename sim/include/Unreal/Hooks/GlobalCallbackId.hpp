#pragma once
#include <cstdint>

namespace RC::Unreal::Hook {
// Handle of a registered callback; never 0 for a registration that was carried out.
using GlobalCallbackId = uint64_t;
inline static constexpr GlobalCallbackId ERROR_ID = 0;
} // namespace RC::Unreal::Hook

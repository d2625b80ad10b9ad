#pragma once
// The engine's heap: what the engine and mods hand each other (arrays, strings,
// table rows) is allocated and freed here, in the host library.
#include <cstddef>

#include <Unreal/Common.hpp>

namespace RC::Unreal {

class RC_UE4SS_API FMemory {
public:
    // Count bytes (at least one), aligned for any type; Alignment 0 means the default.
    static auto Malloc(std::size_t Count, uint32 Alignment = 0) -> void*;
    static auto Realloc(void* Original, std::size_t Count, uint32 Alignment = 0) -> void*;
    static auto Free(void* Original) -> void;
};

} // namespace RC::Unreal

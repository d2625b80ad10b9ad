#pragma once
// The game side the mod expects, built in the stand-in's world: its two
// Blueprint function libraries, a proxy class with MLoaf_CPP_SetZukenIndex and
// a data table whose rows hold ZukanIndex, plus helpers that play the
// Blueprint calls.
#include <cstdint>
#include <string>

#include "sim/world.hpp"

namespace mloaf_test {

struct BlueprintAssets {
    RC::Unreal::UClass* bridge_library = nullptr;
    RC::Unreal::UFunction* register_proxy = nullptr;
    RC::Unreal::UFunction* destroyed_proxy = nullptr;
    RC::Unreal::UClass* proxy_class = nullptr;
    RC::Unreal::UFunction* set_zuken_index = nullptr;
    RC::Unreal::UObject* proxy = nullptr;
    RC::Unreal::UScriptStruct* row_struct = nullptr;
    RC::Unreal::UDataTable* table = nullptr;
    std::uint8_t* row = nullptr; // row "Row_A"
    RC::Unreal::UClass* anim_library = nullptr;
    RC::Unreal::UFunction* get_response = nullptr;

    // Builds everything, loaded, in the world (after a reset).
    static BlueprintAssets Create(sim::World& world);

    // The Blueprint calls; each returns what the call left in its parameter block.
    RC::Unreal::UObject* CallRegisterProxy(sim::World& world, RC::Unreal::UObject* passed) const;
    RC::Unreal::UObject* CallDestroyedProxy(sim::World& world, RC::Unreal::UObject* passed) const;
    void CallSetZukenIndex(sim::World& world, RC::Unreal::UObject* table, RC::StringViewType row_name,
                           std::int32_t value) const;
    RC::StringType CallGetResponse(sim::World& world, RC::StringViewType text) const;

    std::int32_t ZukanIndex() const;
};

} // namespace mloaf_test

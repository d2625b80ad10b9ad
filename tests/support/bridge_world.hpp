#pragma once
// The engine objects the bridge meets: its Blueprint function library with the
// two proxy functions, proxy classes with MLoaf_CPP_SetZukenIndex, and data
// tables whose rows hold ZukanIndex.
#include <cstdint>
#include <vector>

#include "support/mod_session.hpp"

namespace mloaf_test {

inline const RC::StringType kLibraryPath = STR("/Game/Mods/MapleLoaf/MLoaf_FunctionLibrary.MLoaf_FunctionLibrary_C");
inline const RC::StringType kRegisterProxyPath = kLibraryPath + STR(":MLoaf_CPP_RegisterProxy");
inline const RC::StringType kDestroyedProxyPath = kLibraryPath + STR(":MLoaf_CPP_DestroyedProxy");
inline constexpr std::int32_t kZukanIndexOffset = 52;

// The library class (not yet loaded unless `loaded`), without functions.
sim::UClass* CreateBridgeLibrary(sim::World& world, bool loaded = true);
// A library function whose parameter block is one object reference, "Proxy", at offset 0.
sim::UFunction* AddProxyFunction(sim::World& world, sim::UClass* library, RC::StringViewType name);
// The library with both functions, loaded.
struct BridgeLibrary {
    sim::UClass* library;
    sim::UFunction* register_proxy;
    sim::UFunction* destroyed_proxy;
};
BridgeLibrary CreateFullBridgeLibrary(sim::World& world);

// A proxy class, with MLoaf_CPP_SetZukenIndex (DataTable object at 0, RowName
// FName at 8, NewIndex int32 at 16) when `with_function`.
sim::UClass* CreateProxyClass(sim::World& world, RC::StringViewType path, bool with_function = true);

// A row structure holding ZukanIndex as an int32 at offset 52, between other members.
sim::UScriptStruct* CreateZukanRowStruct(sim::World& world, RC::StringViewType path);
struct RowSpec {
    RC::StringType name;
    std::int32_t zukan_index;
};
// A loaded table of that structure, ZukanIndex set in each row.
sim::UDataTable* CreateZukanTable(sim::World& world, RC::StringViewType path, sim::UScriptStruct* row_struct,
                                  const std::vector<RowSpec>& rows);
std::int32_t ReadZukanIndex(const sim::UDataTable* table, RC::StringViewType row);

// A Blueprint call with `proxy` as its one parameter; returns what the
// function's body found in the parameter after the pre-callbacks.
sim::UObject* CallWithProxy(sim::World& world, sim::UFunction* function, sim::UObject* proxy);
// A Blueprint call of MLoaf_CPP_SetZukenIndex on `self`.
void CallSetZukenIndex(sim::World& world, sim::UObject* self, sim::UDataTable* table, RC::StringViewType row,
                       std::int32_t new_index);

// Loads the mod, sends the engine-ready notification, loads a full bridge
// library and ticks until the bridge's discovery has completed. Clears the
// log and the lookups afterwards.
BridgeLibrary StartBridge(ModSession& session);

} // namespace mloaf_test

/*
 * Builds one fixed set of game-side objects in a simulated world and plays Blueprint calls on
 * them, so a test can compare what went into a parameter block with what came out. Create comes
 * first, because the other methods rely on the raw pointers it fills in.
 */
#include "support/blueprint_assets.hpp"

#include <cstring>

#include "support/bridge_world.hpp"

namespace mloaf_test {
namespace {
using Kind = sim::PropertyKind;
} // namespace

BlueprintAssets BlueprintAssets::Create(sim::World& world)
{
    BlueprintAssets a;
    auto bridge = CreateFullBridgeLibrary(world);
    a.bridge_library = bridge.library;
    a.register_proxy = bridge.register_proxy;
    a.destroyed_proxy = bridge.destroyed_proxy;
    a.proxy_class = CreateProxyClass(world, STR("/Game/Mods/MapleLoaf/MLoaf_Proxy.MLoaf_Proxy_C"));
    a.set_zuken_index = sim::function_of(a.proxy_class, STR("MLoaf_CPP_SetZukenIndex"));
    a.proxy = world.create_object(a.proxy_class, STR("/Game/Maps/Main.Main:PersistentLevel.MLoaf_Proxy_C_0"));
    a.row_struct = CreateZukanRowStruct(world, STR("/Game/Data/ZukanRow.ZukanRow"));
    // Row_A starts at 0, so a nonzero ZukanIndex() later shows that a write reached the row.
    a.table = CreateZukanTable(world, STR("/Game/Data/DT_Zukan.DT_Zukan"), a.row_struct, {{STR("Row_A"), 0}});
    a.row = a.table->FindRowUnchecked(RC::Unreal::FName(STR("Row_A")));
    a.anim_library =
        world.create_class(STR("/Game/Mods/Brio_Anim/Brio_Anim_FunctionLibrary.Brio_Anim_FunctionLibrary_C"));
    a.get_response =
        world.add_function(a.anim_library, STR("Brio_Anim_CPP_GetResponse"), {{STR("Response"), Kind::String}});
    return a;
}

RC::Unreal::UObject* BlueprintAssets::CallRegisterProxy(sim::World& world, RC::Unreal::UObject* passed) const
{
    return CallWithProxy(world, register_proxy, passed);
}

RC::Unreal::UObject* BlueprintAssets::CallDestroyedProxy(sim::World& world, RC::Unreal::UObject* passed) const
{
    return CallWithProxy(world, destroyed_proxy, passed);
}

// on_table is a plain UObject, unlike the UDataTable the free CallSetZukenIndex takes, so an
// object of another class can be passed too.
void BlueprintAssets::CallSetZukenIndex(sim::World& world, RC::Unreal::UObject* on_table, RC::StringViewType row_name,
                                        std::int32_t value) const
{
    sim::ParamBlock params(*set_zuken_index);
    params.set(STR("DataTable"), on_table);
    params.set(STR("RowName"), RC::Unreal::FName(row_name));
    params.set(STR("NewIndex"), value);
    world.call(set_zuken_index, proxy, params);
}

RC::StringType BlueprintAssets::CallGetResponse(sim::World& world, RC::StringViewType text) const
{
    sim::ParamBlock params(*get_response);
    params.set(STR("Response"), RC::StringType(text));
    // Runs without a self object. The result is read from the same block afterwards, so a change
    // made to Response during the call is returned.
    world.call(get_response, nullptr, params);
    return std::get<RC::StringType>(params.get(STR("Response")));
}

std::int32_t BlueprintAssets::ZukanIndex() const
{
    std::int32_t value = 0;
    // Reads the bytes at offset 52 of Row_A, whichever table or row the last call named.
    std::memcpy(&value, row + kZukanIndexOffset, sizeof value);
    return value;
}

} // namespace mloaf_test

#include "support/blueprint_assets.hpp"

#include <cstring>

namespace mloaf_test {
namespace {
using Kind = RC::Unreal::FProperty::Kind;
constexpr std::int32_t kZukanIndexOffset = 52;
} // namespace

BlueprintAssets BlueprintAssets::Create(sim::World& world)
{
    BlueprintAssets a;
    a.bridge_library = world.create_class(STR("/Game/Mods/MapleLoaf/MLoaf_FunctionLibrary.MLoaf_FunctionLibrary_C"));
    a.register_proxy = world.add_function(a.bridge_library, STR("MLoaf_CPP_RegisterProxy"), {{STR("Proxy"), Kind::Object}});
    a.destroyed_proxy =
        world.add_function(a.bridge_library, STR("MLoaf_CPP_DestroyedProxy"), {{STR("Proxy"), Kind::Object}});
    a.proxy_class = world.create_class(STR("/Game/Mods/MapleLoaf/MLoaf_Proxy.MLoaf_Proxy_C"));
    a.set_zuken_index = world.add_function(a.proxy_class, STR("MLoaf_CPP_SetZukenIndex"),
                                           {{STR("DataTable"), Kind::Object},
                                            {STR("RowName"), Kind::Name},
                                            {STR("NewIndex"), Kind::Int32}});
    a.proxy = world.create_object(a.proxy_class, STR("/Game/Maps/Main.Main:PersistentLevel.MLoaf_Proxy_C_0"));
    a.row_struct = world.create_struct(STR("/Game/Data/ZukanRow.ZukanRow"),
                                       {{STR("Name"), Kind::String, 0},
                                        {STR("Weight"), Kind::Float, 48},
                                        {STR("ZukanIndex"), Kind::Int32, kZukanIndexOffset},
                                        {STR("Rarity"), Kind::Int32, 56}});
    a.table = world.create_table(STR("/Game/Data/DT_Zukan.DT_Zukan"), a.row_struct);
    a.row = world.add_row(a.table, STR("Row_A"));
    a.anim_library =
        world.create_class(STR("/Game/Mods/Brio_Anim/Brio_Anim_FunctionLibrary.Brio_Anim_FunctionLibrary_C"));
    a.get_response =
        world.add_function(a.anim_library, STR("Brio_Anim_CPP_GetResponse"), {{STR("Response"), Kind::String}});
    return a;
}

namespace {
RC::Unreal::UObject* CallWithProxy(sim::World& world, RC::Unreal::UFunction* function, RC::Unreal::UObject* passed)
{
    sim::ParamBlock params(*function);
    params.set(STR("Proxy"), passed);
    world.call(function, nullptr, params);
    return std::get<RC::Unreal::UObject*>(params.get(STR("Proxy")));
}
} // namespace

RC::Unreal::UObject* BlueprintAssets::CallRegisterProxy(sim::World& world, RC::Unreal::UObject* passed) const
{
    return CallWithProxy(world, register_proxy, passed);
}

RC::Unreal::UObject* BlueprintAssets::CallDestroyedProxy(sim::World& world, RC::Unreal::UObject* passed) const
{
    return CallWithProxy(world, destroyed_proxy, passed);
}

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
    world.call(get_response, nullptr, params);
    return std::get<RC::StringType>(params.get(STR("Response")));
}

std::int32_t BlueprintAssets::ZukanIndex() const
{
    std::int32_t value = 0;
    std::memcpy(&value, row + kZukanIndexOffset, sizeof value);
    return value;
}

} // namespace mloaf_test

/*
 * Creates the classes, functions and tables the bridge works with, and calls those functions the
 * way a Blueprint would. Parameters and row fields sit at fixed byte offsets, which the creating
 * functions declare and ReadZukanIndex relies on when it copies raw row memory. StartBridge ties
 * this to a mod session and leaves it with both proxy functions expected to be hooked once.
 */
#include "support/bridge_world.hpp"

#include <cstring>

#include <gtest/gtest.h>

namespace mloaf_test {

using Kind = sim::PropertyKind;

sim::UClass* CreateBridgeLibrary(sim::World& world, bool loaded)
{
    return world.create_class(kLibraryPath, loaded);
}

sim::UFunction* AddProxyFunction(sim::World& world, sim::UClass* library, RC::StringViewType name)
{
    return world.add_function(library, name, {{STR("Proxy"), Kind::Object, 0}});
}

BridgeLibrary CreateFullBridgeLibrary(sim::World& world)
{
    auto* library = CreateBridgeLibrary(world);
    return {library, AddProxyFunction(world, library, STR("MLoaf_CPP_RegisterProxy")),
            AddProxyFunction(world, library, STR("MLoaf_CPP_DestroyedProxy"))};
}

sim::UClass* CreateProxyClass(sim::World& world, RC::StringViewType path, bool with_function)
{
    auto* cls = world.create_class(path);
    if (with_function)
        world.add_function(
            cls, STR("MLoaf_CPP_SetZukenIndex"),
            {{STR("DataTable"), Kind::Object, 0}, {STR("RowName"), Kind::Name, 8}, {STR("NewIndex"), Kind::Int32, 16}});
    return cls;
}

sim::UScriptStruct* CreateZukanRowStruct(sim::World& world, RC::StringViewType path)
{
    // The offsets are written out by hand and must agree with kZukanIndexOffset: Height at 48
    // takes 4 bytes, so ZukanIndex starts at 52 and SortKey at 56.
    return world.create_struct(path, {{STR("DisplayName"), Kind::String, 0},
                                      {STR("Description"), Kind::String, 16},
                                      {STR("Species"), Kind::Name, 32},
                                      {STR("Rarity"), Kind::Int32, 40},
                                      {STR("Weight"), Kind::Float, 44},
                                      {STR("Height"), Kind::Float, 48},
                                      {STR("ZukanIndex"), Kind::Int32, kZukanIndexOffset},
                                      {STR("SortKey"), Kind::Int32, 56}});
}

sim::UDataTable* CreateZukanTable(sim::World& world, RC::StringViewType path, sim::UScriptStruct* row_struct,
                                  const std::vector<RowSpec>& rows)
{
    auto* table = world.create_table(path, row_struct);
    auto* property = row_struct->FindProperty(RC::Unreal::FName(STR("ZukanIndex")));
    for (const auto& r : rows) {
        auto* data = world.add_row(table, r.name);
        // With a structure that lacks ZukanIndex the rows are still added, but their values are
        // not written.
        if (property)
            sim::write_property(*property, data, r.zukan_index);
    }
    return table;
}

std::int32_t ReadZukanIndex(const sim::UDataTable* table, RC::StringViewType row)
{
    auto* data = table->FindRowUnchecked(RC::Unreal::FName(row));
    // A missing row fails the test and yields 0, which the caller can't tell from a stored 0.
    if (!data) {
        ADD_FAILURE() << "no row " << sim::to_display_utf8(row);
        return 0;
    }
    std::int32_t value = 0;
    std::memcpy(&value, data + kZukanIndexOffset, sizeof value);
    return value;
}

sim::UObject* CallWithProxy(sim::World& world, sim::UFunction* function, sim::UObject* proxy)
{
    // Starts as the argument, so that value is returned if the body never runs.
    sim::UObject* seen = proxy;
    world.set_body(function, [&seen](sim::UObject*, sim::ParamBlock& params) {
        seen = std::get<sim::UObject*>(params.get(STR("Proxy")));
    });
    sim::ParamBlock params(*function);
    params.set(STR("Proxy"), proxy);
    world.call(function, nullptr, params);
    // The body refers to the local variable seen, so it must be gone before this function returns.
    // A body the test had set earlier is not put back.
    world.set_body(function, {});
    return seen;
}

void CallSetZukenIndex(sim::World& world, sim::UObject* self, sim::UDataTable* table, RC::StringViewType row,
                       std::int32_t new_index)
{
    auto* function = sim::function_of(self->GetClassPrivate(), STR("MLoaf_CPP_SetZukenIndex"));
    // A failed assertion leaves only this function, so the calling test carries on although no
    // call was made.
    ASSERT_NE(function, nullptr);
    sim::ParamBlock params(*function);
    params.set(STR("DataTable"), static_cast<sim::UObject*>(table));
    params.set(STR("RowName"), RC::Unreal::FName(row));
    params.set(STR("NewIndex"), new_index);
    world.call(function, self, params);
}

BridgeLibrary StartBridge(ModSession& session)
{
    session.load();
    session.notify(sim::Notification::UnrealInit);
    auto library = CreateFullBridgeLibrary(session.world());
    // The library appears only after UnrealInit, so the mod needs this tick to find it before the
    // hooks are counted.
    session.world().tick(0.2f);
    EXPECT_EQ(session.world().hook_count(library.register_proxy), 1u);
    EXPECT_EQ(session.world().hook_count(library.destroyed_proxy), 1u);
    session.clear_log();
    session.world().clear_lookups();
    return library;
}

} // namespace mloaf_test

/*
 * Prepares what the benchmarks run against: the tick callbacks of the built mod, and a simulated
 * world with the Blueprint objects the mod searches for. Mod loads the library once and keeps the
 * two callback addresses past a world reset, while ForgetBridge and ForgetAnim act on the sources
 * linked into the benchmark itself. The world is one shared object: Mod resets it on its first
 * call and MakeBlueprintWorld on each call, so a first call of Mod has to come before the world
 * that is to be measured.
 */
#include "bench_host.hpp"

#include "anim/Brio_Anim_Core.hpp"
#include "bridge/MapleLoaf.hpp"
#include "bridge/held.hpp"
#include "core/discovery.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Brio_Anim {
// The animation core's discovery state; its source declares it for itself only.
extern MLoaf::Discovery::State AnimDiscovery;
} // namespace Brio_Anim

namespace mloaf_bench {

using namespace RC::Unreal;
using Kind = sim::PropertyKind;

void EmptyTick(Hook::TCallbackIterationData<void>&, UEngine*, float, bool) {}

void ForgetBridge()
{
    auto& b = MLoaf::Bridge;
    b.ScanElapsed = 0.0f;
    b.bInitiated = false;
    b.FunctionLibrary = nullptr;
    b.RegisterProxyFunction = nullptr;
    b.DestroyedProxyFunction = nullptr;
    b.RegisterProxyHookIds = {0, 0};
    b.DestroyedProxyHookIds = {0, 0};
    // A discovery that is over stays idle; the next pass looks again.
    MLoaf::BridgeDiscovery.idle = false;
}

void ForgetAnim()
{
    auto& a = Brio_Anim::AnimCore;
    a.ScanElapsed = 0.0f;
    a.bComponentsValid = false;
    a.FunctionLibrary = nullptr;
    a.GetResponseFunction = nullptr;
    a.GetResponseHookIds = {0, 0};
    Brio_Anim::AnimDiscovery.idle = false;
}

const LoadedMod& Mod()
{
    // Runs once for the process; if the lambda throws, the static stays unset and the next call
    // tries the load again.
    static const LoadedMod mod = [] {
        auto built = sim::executable_dir().parent_path() / "Mods" / "MLoaf_AnimFramework";
        sim::ModsFolder folder(sim::temp_base(), "mloaf-bench-");
        folder.place("MLoaf_AnimFramework", built / "dlls" / sim::kModLibraryFile);

        OnlyDevice quiet(std::make_unique<NullDevice>());
        sim::World::get().reset();
        // Kept for the life of the process: the callbacks live in its library.
        auto* loader = new sim::ModLoader(folder.mods_dir());
        if (!loader->load_mods())
            throw std::runtime_error("the built mod did not load: " +
                                     (loader->errors().empty() ? std::string("?") : loader->errors().front()));
        loader->notify(sim::Notification::UnrealInit);
        LoadedMod out;
        // The owner names are the ones the mod registers with, such as kOwner in
        // anim/anim_core.cpp; a renamed owner leaves its pointer null and ends in the throw below.
        for (const auto& t : sim::World::get().tick_callbacks()) {
            if (t.owner == STR("Brio_Anim_Core"))
                out.anim_scan = reinterpret_cast<EngineTickCallback>(const_cast<void*>(t.code));
            else if (t.owner == STR("MLoaf"))
                out.bridge_scan = reinterpret_cast<EngineTickCallback>(const_cast<void*>(t.code));
        }
        if (!out.anim_scan || !out.bridge_scan)
            throw std::runtime_error("the mod registered no tick callbacks");
        // Empties the world of what this load registered; the addresses in out stay callable
        // because the loader is not deleted.
        sim::World::get().reset();
        return out;
    }();
    return mod;
}

// The raw pointer is read here, before the body moves the device into the list, and stays valid as
// long as the list holds the device.
OnlyDevice::OnlyDevice(std::unique_ptr<RC::Output::OutputDevice> device) : m_device(device.get())
{
    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    devices.clear();
    devices.push_back(std::move(device));
}

OnlyDevice::~OnlyDevice()
{
    RC::Output::DefaultTargets::get_default_devices_ref().clear();
}

BlueprintWorld MakeBlueprintWorld()
{
    auto& world = sim::World::get();
    world.reset();
    BlueprintWorld w{};
    w.bridge_library = world.create_class(STR("/Game/Mods/MapleLoaf/MLoaf_FunctionLibrary.MLoaf_FunctionLibrary_C"));
    w.register_proxy =
        world.add_function(w.bridge_library, STR("MLoaf_CPP_RegisterProxy"), {{STR("Proxy"), Kind::Object}});
    w.destroyed_proxy =
        world.add_function(w.bridge_library, STR("MLoaf_CPP_DestroyedProxy"), {{STR("Proxy"), Kind::Object}});
    w.anim_library =
        world.create_class(STR("/Game/Mods/Brio_Anim/Brio_Anim_FunctionLibrary.Brio_Anim_FunctionLibrary_C"));
    w.get_response =
        world.add_function(w.anim_library, STR("Brio_Anim_CPP_GetResponse"), {{STR("Response"), Kind::String, 0}});
    w.proxy_class = world.create_class(STR("/Game/Mods/MapleLoaf/MLoaf_Proxy.MLoaf_Proxy_C"));
    // The offsets lay the parameters out without gaps: an 8-byte pointer at 0, the name from 8 to
    // 16, then the integer.
    w.set_zuken_index = world.add_function(
        w.proxy_class, STR("MLoaf_CPP_SetZukenIndex"),
        {{STR("DataTable"), Kind::Object, 0}, {STR("RowName"), Kind::Name, 8}, {STR("NewIndex"), Kind::Int32, 16}});
    auto* row = world.create_struct(STR("/Game/Data/CreatureRow"),
                                    {{STR("Name"), Kind::String, 0}, {STR("ZukanIndex"), Kind::Int32, 52}});
    w.table = world.create_table(STR("/Game/Data/DT_Creatures"), row);
    world.add_row(w.table, STR("Slime"));
    return w;
}

} // namespace mloaf_bench

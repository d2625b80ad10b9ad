#include "mod/MLoaf_UE4SSMod.hpp"

#include "anim/Brio_Anim_Core.hpp"
#include "bridge/MapleLoaf.hpp"
#include "core/sibling_link.hpp"
#include "host/boundary.hpp"
#include "host/log.hpp"
#include "host/registrations.hpp"

namespace MLoaf {

MLoaf_UE4SSMod::MLoaf_UE4SSMod()
{
    ModName = STR("MLoaf_AnimFramework");
    ModVersion = STR("0.2.2 TEST");
    ModDescription = STR("Maple Loaf - Animation Framework for Wildmere");
    ModAuthors = STR("Maple Loaf");
}

// Hooks and tick callbacks stay registered (until the library is unloaded);
// the library-wide objects outlive this object.
MLoaf_UE4SSMod::~MLoaf_UE4SSMod() = default;

void MLoaf_UE4SSMod::on_unreal_init() noexcept
{
    ContainExceptions("MLoaf : on_unreal_init", [] {
        Brio_Anim::AnimCore.initialize(Bridge.Core);
        {
            RC::Unreal::Hook::FCallbackOptions options{false, false, STR("MLoaf"), STR("MLoaf_EngineBPScan")};
            RegisterEngineTickPreCallbackAndRecord(&EngineBPScan, std::move(options));
        }
        LogMessage(STR("MapleLoaf Started on C++ Side!"), false);
    });
}

void MLoaf_UE4SSMod::on_cpp_mods_loaded() noexcept
{
    ContainExceptions("MLoaf : on_cpp_mods_loaded", [] { Brio::LinkSiblingCore(Bridge.Core); });
}

} // namespace MLoaf

#include "mod/MLoaf_UE4SSMod.hpp"

#include "anim/Brio_Anim_Core.hpp"
#include "bridge/MapleLoaf.hpp"
#include "core/sibling_link.hpp"
#include "host/boundary.hpp"
#include "host/log.hpp"
#include "host/registrations.hpp"
#include "mod/object_watch.hpp"

namespace MLoaf {

MLoaf_UE4SSMod::MLoaf_UE4SSMod()
{
    ModName = STR("MLoaf_AnimFramework");
    ModVersion = STR("0.2.2 TEST");
    ModDescription = STR("Maple Loaf - Animation Framework for Wildmere");
    ModAuthors = STR("Maple Loaf");
}

// Hooks and tick callbacks stay registered (until the library is unloaded);
// the library-wide objects outlive this object. The link to the sibling's
// core is dropped: the host uninstalls every mod before it unloads them.
MLoaf_UE4SSMod::~MLoaf_UE4SSMod()
{
    // Nothing starts again once the mod is uninstalled.
    Bridge.Uninstalled();
    Brio_Anim::AnimCore.Uninstalled();
    Bridge.Core = nullptr;
    Brio_Anim::AnimCore.Core = nullptr;
}

void MLoaf_UE4SSMod::on_unreal_init() noexcept
{
    ContainExceptions("MLoaf : on_unreal_init", [] {
        // First: every pointer that discovery finds is dropped when its object dies.
        WatchObjects();
        Brio_Anim::AnimCore.initialize(Bridge.Core);
        Bridge.StartDiscovery();
        LogMessage(STR("MapleLoaf Started on C++ Side!"), false);
    });
}

void MLoaf_UE4SSMod::on_cpp_mods_loaded() noexcept
{
    ContainExceptions("MLoaf : on_cpp_mods_loaded", [] {
        Brio::LinkSiblingCore(Bridge.Core);
        // A link that failed leaves no copy pointing into a sibling that may be gone.
        if (!Bridge.Core)
            Brio_Anim::AnimCore.Core = nullptr;
    });
}

} // namespace MLoaf

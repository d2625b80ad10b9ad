#include "mod/object_watch.hpp"

#include "anim/Brio_Anim_Core.hpp"
#include "bridge/MapleLoaf.hpp"
#include "core/death_watch.hpp"
#include "host/boundary.hpp"
#include "host/registrations.hpp"

namespace MLoaf {

namespace {
// Before the hooks are unregistered at unload: the hooks of functions noted
// dead went with them.
void TakeAllDeaths() noexcept
{
    ContainExceptions("MLoaf : ObjectDeleted", [] { Bridge.TakeDeaths(); });
    ContainExceptions("Brio_Anim : ObjectDeleted", [] { Brio_Anim::AnimCore.TakeDeaths(); });
}
} // namespace

void ObjectWatch::NotifyUObjectDeleted(const RC::Unreal::UObjectBase* Object, RC::Unreal::int32) noexcept
{
    // Off the game thread (the collector's purge), only a note for the game
    // thread's next tick or hooked call (core/death_watch.hpp).
    if (!OnGameThread()) {
        Bridge.NoteDeleted(Object);
        Brio_Anim::AnimCore.NoteDeleted(Object);
        return;
    }
    // Each drops what it holds even when the other's fails.
    ContainExceptions("MLoaf : ObjectDeleted", [&] { Bridge.ObjectDeleted(Object); });
    ContainExceptions("Brio_Anim : ObjectDeleted", [&] { Brio_Anim::AnimCore.ObjectDeleted(Object); });
}

void ObjectWatch::OnUObjectArrayShutdown() noexcept
{
    Registrations.forget_delete_listener();
    Bridge.DropAll();
    Brio_Anim::AnimCore.DropAll();
}

void WatchObjects()
{
    AddDeleteListenerAndRecord(&Watch);
    Registrations.set_before_release(&TakeAllDeaths);
}

} // namespace MLoaf

/*
 * Passes engine deletions on to the bridge and the animation core, each call in its own exception
 * guard. When the object array shuts down, the listener's record is forgotten and both drop
 * everything. WatchObjects must run before notifications can arrive.
 */
#include "mod/object_watch.hpp"

#include "anim/Brio_Anim_Core.hpp"
#include "bridge/MapleLoaf.hpp"
#include "host/boundary.hpp"
#include "host/registrations.hpp"

namespace MLoaf {

void ObjectWatch::NotifyUObjectDeleted(const RC::Unreal::UObjectBase* Object, RC::Unreal::int32) noexcept
{
    // Each drops what it holds even when the other's restart fails.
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
}

} // namespace MLoaf

// The library-wide objects, defined together so that they are built in this
// order at load and destroyed in the reverse order at unload. The record of
// host registrations comes last, so that it is destroyed first: every hook,
// tick callback and the delete listener are removed before anything else of
// the library goes away.
#include "anim/Brio_Anim_Core.hpp"
#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "host/registrations.hpp"
#include "mod/object_watch.hpp"

Brio_Anim::Brio_Anim_Core Brio_Anim::AnimCore;
Brio_Core SharedCore;
MLoaf::MapleLoaf MLoaf::Bridge;
MLoaf::ObjectWatch MLoaf::Watch;
MLoaf::HostRegistrations MLoaf::Registrations;

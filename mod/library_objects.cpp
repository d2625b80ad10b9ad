// The library-wide objects, defined together so that they are built in this
// order at load and destroyed in the reverse order at unload. The record of
// host registrations comes last, so that it is destroyed first: every hook and
// tick callback is removed before anything else of the library goes away.
#include "anim/Brio_Anim_Core.hpp"
#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "host/registrations.hpp"

Brio_Anim::Brio_Anim_Core Brio_Anim::AnimCore;
Brio_Core SharedCore;
MLoaf::MapleLoaf MLoaf::Bridge;
MLoaf::HostRegistrations MLoaf::Registrations;

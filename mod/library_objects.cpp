// The library-wide objects, defined together so that they are built in this
// order at load and destroyed in the reverse order at unload.
#include "anim/Brio_Anim_Core.hpp"
#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"

Brio_Anim::Brio_Anim_Core Brio_Anim::AnimCore;
Brio_Core SharedCore;
MLoaf::MapleLoaf MLoaf::Bridge;

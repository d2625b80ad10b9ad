// Exports of the animation core, as brio/sibling_api.hpp declares them.
// Neither can raise.
#include "anim/Brio_Anim_Core.hpp"
#include "brio/sibling_api.hpp"
#include "host/export.hpp"

MLOAF_EXPORT Brio_Anim::Brio_Anim_Core* Get_Brio_Anim_CORE() noexcept
{
    return &Brio_Anim::AnimCore;
}

// Kept for other mods of the family; does nothing.
MLOAF_EXPORT void Brio_Anim_FunctionYo() noexcept {}

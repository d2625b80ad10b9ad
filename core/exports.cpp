// Exports of this library's shared core, as brio/sibling_api.hpp declares
// them. No exception leaves them.
#include "brio/sibling_api.hpp"
#include "core/Brio_Core.hpp"
#include "host/boundary.hpp"
#include "host/export.hpp"
#include "host/log.hpp"

MLOAF_EXPORT Brio_Core* Get_Brio_CORE() noexcept
{
    return &SharedCore;
}

MLOAF_EXPORT void Brio_FunctionYo() noexcept
{
    MLoaf::ContainExceptions("Brio_Core : Brio_FunctionYo",
                             [] { MLoaf::SendToDefaultDevices(STR("Brio_FunctionYo Was Called!"), 2); });
}

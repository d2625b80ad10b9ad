// Exports of this library's shared core.
#include "core/Brio_Core.hpp"
#include "mod/host/export.hpp"
#include "mod/host/log.hpp"

MLOAF_EXPORT Brio_Core* Get_Brio_CORE()
{
    return &SharedCore;
}

MLOAF_EXPORT void Brio_FunctionYo()
{
    MLoaf::SendToDefaultDevices(STR("Brio_FunctionYo Was Called!"), 2);
}

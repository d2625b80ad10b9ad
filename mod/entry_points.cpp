// The host's entry points into the mod library.
#include <memory>

#include "mod/MLoaf_UE4SSMod.hpp"
#include "mod/host/export.hpp"
#include "mod/host/log.hpp"

MLOAF_EXPORT RC::CppUserModBase* start_mod()
{
    auto mod = std::make_unique<MLoaf::MLoaf_UE4SSMod>();
    MLoaf::LogMessage(RC::StringType(STR("Maple Loaf C++ Side Initialized!")), false);
    return mod.release();
}

MLOAF_EXPORT void uninstall_mod(RC::CppUserModBase* mod)
{
    delete mod; // null is ignored
}

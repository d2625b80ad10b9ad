// The host's entry points into the mod library. No exception leaves them.
#include <memory>

#include "mod/MLoaf_UE4SSMod.hpp"
#include "host/boundary.hpp"
#include "host/export.hpp"
#include "host/log.hpp"

MLOAF_EXPORT RC::CppUserModBase* start_mod() noexcept
{
    try {
        auto mod = std::make_unique<MLoaf::MLoaf_UE4SSMod>();
        MLoaf::LogMessage(STR("Maple Loaf C++ Side Initialized!"), false);
        return mod.release();
    } catch (...) {
        // As after a failure at that point: no mod object; the host sees the mod as not started.
        MLoaf::ReportContainedException("MLoaf : start_mod");
        return nullptr;
    }
}

MLOAF_EXPORT void uninstall_mod(RC::CppUserModBase* mod) noexcept
{
    delete mod; // null is ignored; the destructor logs nothing and raises nothing
}

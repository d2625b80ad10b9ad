#include "core/sibling_link.hpp"

#include <system_error>

#include "core/Brio_Core.hpp"
#include "core/module_path.hpp"
#include "host/os.hpp"
#include "host/log.hpp"

namespace Brio {

void LinkSiblingCore(Brio_Core*& core)
{
    // The value 1 of both filters: No, so neither is applied.
    RC::CppMod* sibling =
        MLoaf::Host::FindModRecord(STR("Trellis"), RC::UE4SSProgram::IsInstalled::No, RC::UE4SSProgram::IsStarted::No);
    if (!sibling) {
        // A sibling that was linked before may be gone with its library.
        core = nullptr;
        MLoaf::LogMessage(STR("Trellis C++ was not found! Trellis may not be installed correctly!"), false);
        return;
    }
    std::string narrow;
    try {
        // Reading the folder converts it on some targets (a Linux path that is not
        // UTF-8 raises a filesystem_error); both conversions end the link alike.
        RC::StringType path = JoinModulePath(MLoaf::Host::ModFolder(*sibling), MLoaf::Host::kModLibrary);
        narrow = Os::ToFileApiPath(path);
    } catch (const std::system_error&) {
        // A path the file functions cannot take names no module we could find.
        core = nullptr;
        MLoaf::LogMessage(STR("Brio_Core : Link : Trellis module path cannot be converted to the "
                              "file-API code page; not linked"),
                          false);
        return;
    }
    void* module = Os::FindLoadedModule(narrow);
    auto getCore = module ? reinterpret_cast<Exported::GetSharedCoreFn>(Os::FindExport(module, "Get_Brio_CORE"))
                          : nullptr;
    if (!getCore) {
        core = nullptr;
        return;
    }
    RC::Output::send(STR("Get_Brio_CORE called from MapleLoaf"));
    core = getCore();
    // Static: reads nothing of Core, which may be null.
    Brio_Core::LogMessage(STR("Sending message through Brio_Core via MapleLoaf"), false);
}

} // namespace Brio

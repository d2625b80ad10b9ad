#include "core/sibling_link.hpp"

#include <system_error>

#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "core/os.hpp"
#include "mod/log.hpp"

namespace Brio {
namespace {
using GetCoreFn = Brio_Core* (*)();

bool IsSeparator(RC::CharType c)
{
    return c == STR('\\') || c == STR('/');
}

bool IsDriveOnly(const RC::StringType& path)
{
    return path.size() == 2 && path[1] == STR(':') &&
           ((path[0] >= STR('A') && path[0] <= STR('Z')) || (path[0] >= STR('a') && path[0] <= STR('z')));
}
} // namespace

RC::StringType JoinModulePath(const RC::StringType& folder, const RC::StringType& relative)
{
    RC::StringType joined = folder;
    if (!folder.empty() && !IsSeparator(folder.back()) && !IsDriveOnly(folder))
        joined.push_back(STR('\\'));
    joined += relative;
    for (auto& c : joined)
        if (c == STR('/'))
            c = STR('\\');
    return joined;
}

void LinkSiblingCore()
{
    RC::CppMod* sibling = RC::UE4SSProgram::find_mod_by_name<RC::CppMod>(STR("Trellis"), true, true);
    if (!sibling) {
        MLoaf::LogMessage(RC::StringType(STR("Trellis C++ was not found! Trellis may not be installed correctly!")),
                          false);
        return;
    }
    std::string narrow;
    try {
        // Reading the folder converts it on some targets (a Linux path that is not
        // UTF-8 raises a filesystem_error); both conversions end the link alike.
        RC::StringType path = JoinModulePath(MLoaf::Host::ModFolder(*sibling), STR("dlls/main.dll"));
        narrow = Os::ToFileApiPath(path);
    } catch (const std::system_error&) {
        MLoaf::LogMessage(RC::StringType(STR("Brio_Core : Link : Trellis module path cannot be converted to the "
                                             "file-API code page; not linked")),
                          false);
        return;
    }
    void* module = Os::FindLoadedModule(narrow);
    if (!module)
        return;
    auto getCore = reinterpret_cast<GetCoreFn>(Os::FindExport(module, "Get_Brio_CORE"));
    if (!getCore)
        return;
    RC::Output::send(STR("Get_Brio_CORE called from MapleLoaf"));
    MLoaf::Bridge.Core = getCore();
    // Static: Core may be null.
    Brio_Core::LogMessage(RC::StringType(STR("Sending message through Brio_Core via MapleLoaf")), false);
}

} // namespace Brio

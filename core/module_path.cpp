#include "core/module_path.hpp"

namespace Brio {
namespace {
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

} // namespace Brio

/*
 * Joins a folder and a relative path, adding a separator only where one is needed.
 */
#include "core/module_path.hpp"

namespace Brio {
namespace {
bool IsSeparator(RC::CharType c)
{
    return c == STR('\\') || c == STR('/');
}

bool IsDriveOnly(RC::StringViewType path)
{
    return path.size() == 2 && path[1] == STR(':') &&
           ((path[0] >= STR('A') && path[0] <= STR('Z')) || (path[0] >= STR('a') && path[0] <= STR('z')));
}
} // namespace

RC::StringType JoinModulePath(RC::StringViewType folder, RC::StringViewType relative)
{
    RC::StringType joined;
    joined.reserve(folder.size() + 1 + relative.size());
    joined.append(folder);
    // "C:" and "a.dll" give "C:a.dll", which is relative to the drive's current folder; a
    // backslash would point at its root.
    if (!folder.empty() && !IsSeparator(folder.back()) && !IsDriveOnly(folder))
        joined.push_back(STR('\\'));
    joined += relative;
    for (auto& c : joined)
        if (c == STR('/'))
            c = STR('\\');
    return joined;
}

} // namespace Brio

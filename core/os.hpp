#pragma once
// Platform seam of the cross-mod link: modules already loaded in the process.
#include <string>

#include "mod/host.hpp"

namespace Brio::Os {

// The already-loaded module with that full narrow path, or null. Never loads one.
void* FindLoadedModule(const std::string& path);
// The module's export of that name, or null.
void* FindExport(void* module, const char* name);
// The path in the file-API code page, exactly; std::system_error when a
// character cannot be represented or the text is too long.
std::string ToFileApiPath(const RC::StringType& path);

} // namespace Brio::Os

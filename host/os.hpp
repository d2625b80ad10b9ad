#pragma once
// The mod's platform seam: modules already loaded in the process, and how
// this library's own unload is told from process exit.
#include <string>

#include "host/host.hpp"

namespace Brio::Os {

// The already-loaded module with that full narrow path, or null. Never loads one.
void* FindLoadedModule(const std::string& path);
// The module's export of that name, or null.
void* FindExport(void* module, const char* name);
// The path in the file-API code page, exactly; std::system_error when a
// character cannot be represented or the text is too long.
std::string ToFileApiPath(RC::StringViewType path);

// Asked only while the library's static objects are being destroyed: true
// when the library is being unloaded and the process keeps running (the host
// frees it; hot reload), false at process exit, when the host may already be
// shutting down.
bool UnloadingWhileProcessRuns();

} // namespace Brio::Os

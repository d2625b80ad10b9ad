#pragma once
// Platform seam: how the library tells being unloaded while the process goes
// on (the host frees it; hot reload) from the process exiting with it loaded.
// Asked only while the library's static objects are being destroyed.
namespace MLoaf::Os {

// True when the library is being unloaded and the process keeps running;
// false at process exit, when the host may already be shutting down.
bool UnloadingWhileProcessRuns();

} // namespace MLoaf::Os

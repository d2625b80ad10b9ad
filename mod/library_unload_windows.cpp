#include "mod/library_unload.hpp"

#include <windows.h>

namespace {
bool g_unloading = false;
}

// The runtime calls this before it destroys the library's static objects.
// At DLL_PROCESS_DETACH the reserved argument is null for FreeLibrary and
// non-null when the process is terminating. Nothing is done on attach.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_DETACH)
        g_unloading = reserved == nullptr;
    return TRUE;
}

namespace MLoaf::Os {

bool UnloadingWhileProcessRuns()
{
    return g_unloading;
}

} // namespace MLoaf::Os

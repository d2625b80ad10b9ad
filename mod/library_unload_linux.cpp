#include "mod/library_unload.hpp"

namespace {
bool g_fini_ran = false;

// An ELF finalizer of this library. On dlclose the loader runs the library's
// finalizers first, and they destroy its static objects (through
// __cxa_finalize) last; at exit() the static objects are destroyed first, by
// the exit handlers, and the finalizers run after them. So while the static
// objects are being destroyed, this has run exactly when the library is being
// unloaded and the process goes on.
__attribute__((destructor)) void NoteUnload()
{
    g_fini_ran = true;
}
} // namespace

namespace MLoaf::Os {

bool UnloadingWhileProcessRuns()
{
    return g_fini_ran;
}

} // namespace MLoaf::Os

#include "host/os.hpp"

#include <cerrno>
#include <system_error>

#include <dlfcn.h>

#include "host/utf8_converter.hpp"

namespace Brio::Os {

void* FindLoadedModule(const std::string& path)
{
    // The link writes Windows paths: backslashes are separators here.
    std::string native = path;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    void* module = dlopen(native.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
    if (module)
        dlclose(module); // drop the reference NOLOAD took; the host keeps its own
    return module;
}

void* FindExport(void* module, const char* name)
{
    return dlsym(module, name);
}

std::string ToFileApiPath(RC::StringViewType path)
{
    try {
        return MLoaf::SharedUtf8Converter().to_bytes(path.data(), path.size());
    } catch (const std::range_error&) {
        throw std::system_error(EILSEQ, std::generic_category(), "file-API path conversion");
    }
}

} // namespace Brio::Os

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

namespace Brio::Os {

bool UnloadingWhileProcessRuns()
{
    return g_fini_ran;
}

} // namespace Brio::Os

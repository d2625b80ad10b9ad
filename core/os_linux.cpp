#include "core/os.hpp"

#include <cerrno>
#include <system_error>

#include <dlfcn.h>

#include "mod/utf8_converter.hpp"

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

std::string ToFileApiPath(const RC::StringType& path)
{
    try {
        return MLoaf::SharedUtf8Converter().to_bytes(path.data(), path.size());
    } catch (const std::range_error&) {
        throw std::system_error(EILSEQ, std::generic_category(), "file-API path conversion");
    }
}

} // namespace Brio::Os

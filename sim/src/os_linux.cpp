/*
 * Serves the platform seam through the dynamic linker. The handle from load_library is what the
 * symbol, range and unload functions take, while the folders come from /proc and from the linker's
 * record of the host library. Exit detection is a flag raised by an atexit handler, so
 * process_exiting stays false until a handler registered by watch_exit has run.
 */
#include "os.hpp"

#include <cstdlib>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace sim::os {

void* load_library(const std::filesystem::path& path)
{
    // RTLD_NOW resolves undefined functions here, so a missing one fails the load, not a later
    // call.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* find_symbol(void* library, const char* name)
{
    return dlsym(library, name);
}

bool free_library(void* library)
{
    return dlclose(library) == 0;
}

CodeRange library_range(void* library)
{
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return {};
    struct Query {
        ElfW(Addr) base;
        CodeRange range;
    } query{map->l_addr, {}};
    // The link map gives a load base but no size, so the loaded objects are walked until one has
    // the same base; returning 1 ends the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* q = static_cast<Query*>(data);
            if (info->dlpi_addr != q->base)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD)
                    continue;
                // The range spans from the lowest segment start to the highest end, gaps included:
                // base 0x1000 with segments at 0 (size 0x500) and 0x2000 (size 0x100) gives 0x1000
                // to 0x3100.
                auto lo = info->dlpi_addr + ph.p_vaddr;
                auto hi = lo + ph.p_memsz;
                if (q->range.begin == 0 || lo < q->range.begin)
                    q->range.begin = lo;
                if (hi > q->range.end)
                    q->range.end = hi;
            }
            return 1;
        },
        &query);
    return query.range;
}

std::string last_error()
{
    // Reading the message also clears it, so a second call in a row yields "unknown error".
    const char* error = dlerror();
    return error ? error : "unknown error";
}

std::filesystem::path executable_dir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::filesystem::path host_library_dir()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&host_library_dir), &info) || !info.dli_fname)
        return executable_dir();
    return std::filesystem::absolute(info.dli_fname).parent_path();
}

namespace {
bool g_exiting = false;
void mark_exiting()
{
    g_exiting = true;
}
} // namespace

// Exit handlers run newest first: one registered after a library's load runs
// before that library's static objects are destroyed at exit.
void watch_exit()
{
    std::atexit(&mark_exiting);
}

bool process_exiting()
{
    return g_exiting;
}

} // namespace sim::os

#pragma once
// Platform seam of the stand-in host: dynamic libraries and the program's own location.
#include <cstdint>
#include <filesystem>
#include <string>

namespace sim::os {

struct CodeRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    bool contains(const void* address) const
    {
        auto a = reinterpret_cast<std::uintptr_t>(address);
        return a >= begin && a < end;
    }
};

// Loads a library by full path; null on failure (see last_error()).
void* load_library(const std::filesystem::path& path);
void* find_symbol(void* library, const char* name);
bool free_library(void* library);
// Address range of a loaded library's image.
CodeRange library_range(void* library);
std::string last_error();
// Folder of the running executable.
std::filesystem::path executable_dir();
// Folder of the host library (UE4SS.dll, libUE4SS.so) itself.
std::filesystem::path host_library_dir();
// Called after each library load: lets process_exiting() see the process exit
// begin before the loaded libraries' own teardown.
void watch_exit();
// True once the process has begun to exit.
bool process_exiting();

} // namespace sim::os

#pragma once
// Platform seam of the stand-in host: dynamic libraries, the program's own
// location, its environment, and what it says when a mod ends it.
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <optional>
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

// Writes into `out` (NUL-terminated, at most `capacity` bytes) which call into
// a mod is running, without allocating or locking; 0 outside every call.
using CallDescriber = std::size_t (*)(char* out, std::size_t capacity) noexcept;
// From the first call on (later calls change nothing): a fault of this process
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT on Linux; an unhandled exception
// or abort() on Windows) first writes one line to standard error that names
// the fault, the call `describe` gives and the faulting code's module and
// offset; then the process ends as it would have without it.
void report_faults(CallDescriber describe);
// From the first call on: an exit() while `describe` names a call writes one
// line naming it to standard error and ends the process with status 1.
void report_exit_during_call(CallDescriber describe);

// The value of an environment variable, which is then removed from the
// process's environment; nullopt when it is not set.
std::optional<std::string> take_environment(const char* name);

} // namespace sim::os

/*
 * Serves the platform seam through the Windows loader. The library pointer handed out is the
 * HMODULE itself, which is also the address where the image is mapped, so the range can be read
 * from the headers in memory. Exit detection asks the loader directly and keeps no flag.
 */
#include "os.hpp"

#include <windows.h>

namespace sim::os {

void* load_library(const std::filesystem::path& path)
{
    // The altered search path makes the loader look for the library's own dependencies in that
    // library's folder, which is why a full path is needed.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* find_symbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool free_library(void* library)
{
    return FreeLibrary(static_cast<HMODULE>(library)) != 0;
}

CodeRange library_range(void* library)
{
    auto base = reinterpret_cast<std::uintptr_t>(library);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // e_lfanew is the offset from the image base to the NT headers. A base of 0x10000000 with
    // SizeOfImage 0x5000 gives the range 0x10000000 to 0x10005000, end excluded.
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return {base, base + nt->OptionalHeader.SizeOfImage};
}

std::string last_error()
{
    // Read before anything else, since later system calls may overwrite the thread's error code.
    DWORD code = GetLastError();
    char buffer[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                             sizeof buffer, nullptr);
    std::string text = n ? std::string(buffer, n) : std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return "error " + std::to_string(code) + (text.empty() ? "" : ": " + text);
}

std::filesystem::path executable_dir()
{
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return std::filesystem::path(std::wstring(buffer, n)).parent_path();
}

std::filesystem::path host_library_dir()
{
    HMODULE self = nullptr;
    // The address of this function identifies the module that holds it. The reference count is
    // left unchanged, so there is nothing to release afterwards.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&host_library_dir), &self))
        return executable_dir();
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(self, buffer, static_cast<DWORD>(std::size(buffer)));
    return std::filesystem::path(std::wstring(buffer, n)).parent_path();
}

void watch_exit()
{
    // Windows knows by itself: libraries are detached at exit with the loader's
    // shutdown flag set.
}

bool process_exiting()
{
    using Query = BOOLEAN(WINAPI*)();
    // Looked up on the first call and kept; if the export is not found, the answer is false.
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress")));
    return query && query();
}

} // namespace sim::os

#include "host/os.hpp"

#include <climits>
#include <clocale>
#include <locale.h>
#include <system_error>

#include <windows.h>

namespace Brio::Os {
namespace {
// UTF-8 when the runtime's current locale is UTF-8; else the code page the
// process's file functions use, as a number: a system whose ANSI or OEM code
// page is itself UTF-8 needs UTF-8's conversion flags.
UINT FileApiCodePage()
{
    if (___lc_codepage_func() == CP_UTF8)
        return CP_UTF8;
    return AreFileApisANSI() ? GetACP() : GetOEMCP();
}

[[noreturn]] void Fail(DWORD code)
{
    throw std::system_error(static_cast<int>(code), std::system_category(), "file-API path conversion");
}
} // namespace

void* FindLoadedModule(const std::string& path)
{
    return GetModuleHandleA(path.c_str());
}

void* FindExport(void* module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

std::string ToFileApiPath(RC::StringViewType path)
{
    if (path.empty())
        return {};
    if (path.size() > static_cast<std::size_t>(INT_MAX))
        throw std::system_error(std::make_error_code(std::errc::value_too_large), "file-API path conversion");
    UINT cp = FileApiCodePage();
    int units = static_cast<int>(path.size());
    // Exact: no best-fit mapping, no default character.
    DWORD flags = cp == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = cp == CP_UTF8 ? nullptr : &usedDefault;
    int bytes = WideCharToMultiByte(cp, flags, path.data(), units, nullptr, 0, nullptr, usedDefaultOut);
    if (bytes <= 0)
        Fail(GetLastError());
    if (usedDefault)
        Fail(ERROR_NO_UNICODE_TRANSLATION);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(cp, flags, path.data(), units, out.data(), bytes, nullptr, usedDefaultOut) != bytes)
        Fail(GetLastError());
    if (usedDefault)
        Fail(ERROR_NO_UNICODE_TRANSLATION);
    return out;
}

} // namespace Brio::Os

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

namespace Brio::Os {

bool UnloadingWhileProcessRuns()
{
    return g_unloading;
}

} // namespace Brio::Os

/*
 * Implements the platform seam with the Windows loader, an unhandled-exception filter and a
 * SIGABRT handler. Both fault paths build one line in a FaultLine, add the running call through
 * describe_call, write it and end the process with TerminateProcess, so no exit handler follows.
 * The describer pointers also serve as "already installed" flags and are set before the hooks that
 * read them. Exits during a call are caught by a separate atexit handler.
 */
#include "os.hpp"
#include "fault_line.hpp"

#include <csignal>
#include <cstdlib>

#include <windows.h>

namespace sim::os {

void* load_library(const std::filesystem::path& path)
{
    // The flag makes the search for the library's own dependencies start in its folder and not in
    // the executable's; it needs a full path to work.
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
    // A module handle is the address its image is loaded at, so the headers can be read straight
    // from it: e_lfanew leads from the DOS header to the NT headers, which hold the image size. A
    // base of 0x180000000 and a size of 0x5000 give an end of 0x180005000, itself outside the
    // range.
    auto base = reinterpret_cast<std::uintptr_t>(library);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return {base, base + nt->OptionalHeader.SizeOfImage};
}

std::string last_error()
{
    // Read before anything else, since later system calls may overwrite it.
    DWORD code = GetLastError();
    char buffer[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                             sizeof buffer, nullptr);
    std::string text = n ? std::string(buffer, n) : std::string();
    // System messages end in a line break, which would split the caller's line. Code 126 becomes
    // "error 126: " and its text, or just "error 126" when the system has no text for it.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return "error " + std::to_string(code) + (text.empty() ? "" : ": " + text);
}

std::filesystem::path executable_dir()
{
    wchar_t buffer[MAX_PATH * 4];
    // The returned length leaves out the terminator; a failure returns 0 and so gives an empty
    // path.
    DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return std::filesystem::path(std::wstring(buffer, n)).parent_path();
}

std::filesystem::path host_library_dir()
{
    // Finds the module by the address of this very function. The unchanged reference count means
    // there is no handle to release afterwards.
    HMODULE self = nullptr;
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
    // Looked up by name once and kept. If ntdll does not export it, the answer is false for good.
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress")));
    return query && query();
}

void FaultLine::write_out()
{
    m_buffer[m_length++] = '\n';
    DWORD written = 0;
    // A failed write is ignored: there is no other place to report to.
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), m_buffer, static_cast<DWORD>(m_length), &written, nullptr);
}

namespace {

CallDescriber g_fault_describe = nullptr;
CallDescriber g_exit_describe = nullptr;

// Null for a code not listed here; on_unhandled then prints the number instead.
const char* exception_name(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        return "EXCEPTION_ACCESS_VIOLATION";
    case EXCEPTION_IN_PAGE_ERROR:
        return "EXCEPTION_IN_PAGE_ERROR";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case EXCEPTION_PRIV_INSTRUCTION:
        return "EXCEPTION_PRIV_INSTRUCTION";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case EXCEPTION_STACK_OVERFLOW:
        return "EXCEPTION_STACK_OVERFLOW";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    }
    return nullptr;
}

void describe_call(FaultLine& line, CallDescriber describe)
{
    char call[1024];
    if (describe && describe(call, sizeof call) > 0) {
        line.text(" in ");
        line.text(call);
    } else {
        line.text(" outside every call into a mod");
    }
}

// The module holding an address and the offset in it.
void describe_code(FaultLine& line, const void* code)
{
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(code), &module) &&
        module) {
        wchar_t wide[MAX_PATH * 4];
        DWORD n = GetModuleFileNameW(module, wide, static_cast<DWORD>(std::size(wide)));
        // One UTF-16 unit takes at most three bytes in UTF-8, so 1040 units (MAX_PATH * 4) fit in
        // 3120 bytes. The conversion gets a given length and adds no terminator, hence the byte
        // held back and the NUL set below.
        char name[MAX_PATH * 12];
        int bytes =
            n ? WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), name, sizeof name - 1, nullptr, nullptr) : 0;
        name[bytes > 0 ? bytes : 0] = '\0';
        line.text(bytes > 0 ? name : "a module without a file name");
        line.text("+");
        // The handle is the load address, so the difference is an offset that does not depend on
        // where the module was loaded.
        line.hex(reinterpret_cast<std::uintptr_t>(code) - reinterpret_cast<std::uintptr_t>(module));
    } else {
        line.hex(reinterpret_cast<std::uintptr_t>(code));
        line.text(" (in no loaded module)");
    }
}

// Runs only for exceptions that no handler took, on the thread that raised them.
LONG WINAPI on_unhandled(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    FaultLine line;
    line.text("ue4ss-sim: crash: ");
    if (const char* name = exception_name(record->ExceptionCode)) {
        line.text(name);
    } else {
        line.text("exception ");
        line.hex(record->ExceptionCode);
    }
    // An access violation carries the kind of access first and the address second: {1, 0x10} reads
    // as a write to 0x10. The count is checked because an exception raised by hand may carry no
    // parameters.
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        line.text(record->ExceptionInformation[0] == 1 ? " writing address " : " reading address ");
        line.hex(record->ExceptionInformation[1]);
    }
    describe_call(line, g_fault_describe);
    line.text("; the faulting code is at ");
    describe_code(line, record->ExceptionAddress);
    line.write_out();
    // Ends here, with the exception's code as the exit status (no debugger).
    TerminateProcess(GetCurrentProcess(), record->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Names no code address: a signal handler gets only the signal's number, with no exception record.
void on_abort(int)
{
    FaultLine line;
    line.text("ue4ss-sim: crash: abort()");
    describe_call(line, g_fault_describe);
    line.write_out();
    TerminateProcess(GetCurrentProcess(), 3); // abort's status, with no exit handler after it
}

void on_exit_during_call()
{
    char call[1024];
    // A length of 0 means no call is running: this is an ordinary exit and goes on undisturbed.
    if (!g_exit_describe || g_exit_describe(call, sizeof call) == 0)
        return;
    FaultLine line;
    // A library's exit handlers run when it is detached: after exit() and ExitProcess alike.
    line.text("ue4ss-sim: the process was ended by exit() or ExitProcess in ");
    line.text(call);
    line.text(": the run fails");
    line.write_out();
    // Ends at once with status 1, so that no further exit handlers run and the status passed to
    // exit() does not count.
    TerminateProcess(GetCurrentProcess(), 1);
}
} // namespace

void report_faults(CallDescriber describe)
{
    if (g_fault_describe)
        return;
    g_fault_describe = describe;
    // Two hooks are needed: abort() raises SIGABRT and not an exception that the filter would see.
    SetUnhandledExceptionFilter(&on_unhandled);
    std::signal(SIGABRT, &on_abort);
}

void report_exit_during_call(CallDescriber describe)
{
    if (g_exit_describe)
        return;
    g_exit_describe = describe;
    std::atexit(&on_exit_during_call);
}

std::optional<std::string> take_environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    // Copied while the pointer is good: it leads into the environment that the next calls change.
    std::string taken = value;
    // Both copies: the C runtime's and the process's own block.
    _putenv_s(name, "");
    // A null value deletes the variable from the block that child processes inherit.
    SetEnvironmentVariableA(name, nullptr);
    return taken;
}

} // namespace sim::os

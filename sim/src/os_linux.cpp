/*
 * Implements the platform seam with the dl* calls, /proc, atexit handlers and signals.
 * report_faults keeps the former handler of each signal it takes over; on_fault writes one line
 * from stack buffers, then puts that handler back, so the process still ends by the signal. The
 * two describer pointers double as "already installed" flags, which is why the first call wins.
 * They are set before their handlers are registered, so a handler finds its describer in place.
 */
#include "os.hpp"
#include "fault_line.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <dlfcn.h>
#include <link.h>
#include <ucontext.h>
#include <unistd.h>

namespace sim::os {

void* load_library(const std::filesystem::path& path)
{
    // RTLD_NOW makes an unresolved symbol fail here, where last_error() can tell of it, and not at
    // some later call. RTLD_LOCAL keeps one library's symbols out of the lookup of libraries
    // loaded later.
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
    // Walks the loaded images to the one with the same load base and joins its PT_LOAD segments
    // into one range, gaps included; returning 1 ends the walk. With base 0x10000 and segments at
    // 0 (0x1000 long) and 0x3000 (0x500 long), the range is 0x10000 to 0x13500, end excluded.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* q = static_cast<Query*>(data);
            if (info->dlpi_addr != q->base)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD)
                    continue;
                auto lo = info->dlpi_addr + ph.p_vaddr;
                auto hi = lo + ph.p_memsz;
                // A begin of 0 stands for "no segment seen yet", so the first one sets it.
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
    // dlerror() clears the error as it returns it: a second call in a row gives "unknown error".
    const char* error = dlerror();
    return error ? error : "unknown error";
}

std::filesystem::path executable_dir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::filesystem::path host_library_dir()
{
    // Looks up this function's own address, which gives the library the code is linked into and
    // not the executable. The name may be relative to the current folder, hence absolute().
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

void FaultLine::write_out()
{
    // Needs one free byte in the buffer after the text.
    m_buffer[m_length++] = '\n';
    std::size_t done = 0;
    while (done < m_length) {
        ssize_t n = ::write(STDERR_FILENO, m_buffer + done, m_length - done);
        // A partial write goes on from where it stopped and an interrupted one is tried again.
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
}

namespace {

CallDescriber g_fault_describe = nullptr;
CallDescriber g_exit_describe = nullptr;
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[sizeof kFaults / sizeof kFaults[0]];
// Static memory for the handler to run on: after a stack overflow the normal stack has no room for
// it.
alignas(16) char g_alternate_stack[64 * 1024];

const char* fault_name(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic fault)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    }
    return "a fatal signal";
}

// Reads the program counter saved at the signal. Null on other processors, which leaves the code's
// place out of the line.
const void* fault_code(void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the saved register holds the faulting code's address
    return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return nullptr;
#endif
}

void on_fault(int signal, siginfo_t* info, void* context)
{
    const int saved_errno = errno;
    FaultLine line;
    line.text("ue4ss-sim: crash: ");
    line.text(fault_name(signal));
    if (signal == SIGSEGV || signal == SIGBUS) {
        line.text(" at address ");
        line.hex(reinterpret_cast<std::uintptr_t>(info->si_addr));
    }
    char call[1024];
    if (g_fault_describe && g_fault_describe(call, sizeof call) > 0) {
        line.text(" in ");
        line.text(call);
    } else {
        line.text(" outside every call into a mod");
    }
    // An abort's program counter lies in the C library's own raising code, so no place is given
    // for it.
    if (const void* code = signal == SIGABRT ? nullptr : fault_code(context)) {
        line.text("; the faulting code is at ");
        Dl_info where{};
        if (dladdr(code, &where) && where.dli_fname && *where.dli_fname) {
            line.text(where.dli_fname);
            line.text("+");
            // Offset from the module's load base: code at 0x7f0000001234 in a module loaded at
            // 0x7f0000000000 gives 0x1234, which stays the same from run to run.
            line.hex(reinterpret_cast<std::uintptr_t>(code) - reinterpret_cast<std::uintptr_t>(where.dli_fbase));
        } else {
            line.hex(reinterpret_cast<std::uintptr_t>(code));
            line.text(" (in no loaded module)");
        }
    }
    line.write_out();
    // The handler that was there before takes over: the fault happens again
    // when this returns; a signal sent (abort's) is sent again.
    for (std::size_t i = 0; i < sizeof kFaults / sizeof kFaults[0]; ++i)
        if (kFaults[i] == signal)
            sigaction(signal, &g_previous[i], nullptr);
    // A si_code of 0 or less marks a signal sent by a process, which would not come back by
    // itself. The signal is blocked while its handler runs, so this one waits until the return and
    // then meets the restored handler.
    if (info->si_code <= 0)
        raise(signal);
    errno = saved_errno;
}

void on_exit_during_call()
{
    char call[1024];
    if (!g_exit_describe || g_exit_describe(call, sizeof call) == 0)
        return;
    FaultLine line;
    line.text("ue4ss-sim: the process was ended by exit() in ");
    line.text(call);
    line.text(": the run fails");
    line.write_out();
    // _exit skips the remaining exit handlers and static destructors, which must not run under a
    // call that is still in progress.
    _exit(1);
}
} // namespace

void report_faults(CallDescriber describe)
{
    if (g_fault_describe)
        return;
    g_fault_describe = describe;
    stack_t current{};
    // Set only when the calling thread has no alternate stack, so one that is already there stays
    // in use.
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t ours{};
        ours.ss_sp = g_alternate_stack;
        ours.ss_size = sizeof g_alternate_stack;
        sigaltstack(&ours, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = &on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < sizeof kFaults / sizeof kFaults[0]; ++i)
        sigaction(kFaults[i], &action, &g_previous[i]);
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
    // Copied first: the pointer from getenv leads into the environment that unsetenv changes.
    std::string taken = value;
    unsetenv(name);
    return taken;
}

} // namespace sim::os

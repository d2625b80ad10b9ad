#pragma once
// The calls the stand-in is making into mods' code right now, innermost last:
// what a crash, an exit during the run, a refused call or a violation names.
// One stack per thread; each entry lives as long as its ModCall.
#include <cstddef>
#include <string>

#include <Common.hpp>
#include <String/StringType.hpp>

namespace sim {

class RC_UE4SS_API ModCall {
public:
    // A call into mod `mod` (start_mod, a notification, ...). `what` and the
    // names must outlive the call; `detail` is a narrow text (a key's name).
    ModCall(const char* what, RC::StringViewType mod, RC::StringViewType owner = {}, RC::StringViewType hook = {},
            const char* detail = nullptr) noexcept;
    // A call of a callback: the mod is the one whose library holds `code`
    // (loaded or unloaded), as the active loader knows it.
    ModCall(const char* what, const void* code, RC::StringViewType owner = {}, RC::StringViewType hook = {},
            const char* detail = nullptr) noexcept;
    ModCall(const ModCall&) = delete;
    ModCall& operator=(const ModCall&) = delete;
    ~ModCall();

    // Whether this thread is inside a call into a mod.
    static bool active() noexcept;
    // "mod Crash, in start_mod" for the innermost call that names a mod, or
    // empty outside every call.
    static std::string describe();
    // The same into `out` (NUL-terminated, cut to fit), without allocating or
    // locking: for a signal handler. Returns the length written.
    static std::size_t describe(char* out, std::size_t capacity) noexcept;
};

// The text of a call as messages show it: "<what> <owner>/<hook> <detail>",
// leaving out what was not given.
RC_UE4SS_API std::string call_text(const char* what, RC::StringViewType owner, RC::StringViewType hook,
                                   const char* detail = nullptr);

} // namespace sim

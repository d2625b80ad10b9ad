#pragma once
// What the hook and tick tables share: a callable as the stand-in keeps it,
// and the gate every call into a mod's callback passes.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <Common.hpp>

#include "sim/mod_calls.hpp"

namespace sim {

// Decides whether code at an address may still be called (e.g. its library is loaded).
using CodeCheck = std::function<bool(const void* code)>;

// A callable as the stand-in keeps it: one that holds a plain function is
// rebuilt in the stand-in's library, so that neither copying nor destroying it
// runs code of the mod's library (which may be unloaded by then); `code` is
// that function, checked before each call. Other callables (lambdas) are kept
// as they came, `foreign`: their code is that of the registering call, and they
// are dropped before the library that made them is unloaded.
template <typename Signature>
struct Callable {
    std::function<Signature> call;
    const void* code = nullptr;
    bool foreign = false;

    // Destroys a foreign callable made in code that `in_library` holds (its
    // library is about to go); its calls are refused from then on.
    template <typename InLibrary>
    void drop_if(const InLibrary& in_library)
    {
        if (foreign && call && in_library(code))
            call = nullptr;
    }
};

// A call the stand-in makes into a mod's callback: what it is, its code, and
// the names the mod gave it (FCallbackOptions), where it gave them. `what`
// and the names must outlive the call.
struct CallSite {
    const char* what;
    const void* code;
    RC::StringViewType owner = {};
    RC::StringViewType hook = {};
    const char* detail = nullptr; // a narrow text: a key's name, say
};

// The gate of every call into a hook or tick callback: refuses code that fails
// the check (recording a violation that names the mod, the owner and the hook
// names) and counts the callbacks running, so that what a callback may not do
// can be seen.
class RC_UE4SS_API CallGate {
public:
    void set_check(CodeCheck check) { m_check = std::move(check); }
    bool may_call(const CallSite& site)
    {
        if (!m_check || m_check(site.code))
            return true;
        refuse(site);
        return false;
    }
    // Read while no other thread (event loop, collector) runs.
    const std::vector<std::string>& violations() const { return m_violations; }
    // A violation, from any thread; the call into a mod that is running on
    // that thread (ModCall) is named after it.
    void report(std::string text);
    void clear_violations() { m_violations.clear(); }
    // Whether a callback is running right now, on this thread.
    bool in_callback() const { return running().depth > 0; }
    // Whether the hook or tick callback registered with this id is running
    // on this thread (also further out, when a callback's own call runs others).
    bool is_running(std::uint64_t id) const
    {
        const auto& ids = running().ids;
        return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    // Marks a callback as running for its lifetime, and as the call into its
    // mod that a crash or a violation names; `id` is a registered callback's
    // id, 0 for others (hooks, keys).
    class Running {
    public:
        Running(CallGate&, const CallSite& site, std::uint64_t id = 0)
            : m_call(site.what, site.code, site.owner, site.hook, site.detail)
        {
            ++running().depth;
            running().ids.push_back(id);
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        ~Running()
        {
            --running().depth;
            running().ids.pop_back();
        }

    private:
        ModCall m_call;
    };

private:
    void refuse(const CallSite& site);
    // The callbacks running on the calling thread: the host's event loop
    // and the collector run beside the game thread.
    struct Stack {
        int depth = 0;
        std::vector<std::uint64_t> ids;
    };
    static Stack& running();
    CodeCheck m_check;
    std::mutex m_mutex;
    std::vector<std::string> m_violations;
};

} // namespace sim

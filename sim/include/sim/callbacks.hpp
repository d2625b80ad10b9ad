#pragma once
// What the hook and tick tables share: a callable as the stand-in keeps it,
// and the gate every call into a mod's callback passes.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <Common.hpp>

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

// The gate of every call into a hook or tick callback: refuses code that fails
// the check (recording a violation) and counts the callbacks running, so that
// what a callback may not do can be seen.
class RC_UE4SS_API CallGate {
public:
    void set_check(CodeCheck check) { m_check = std::move(check); }
    bool may_call(const void* code, const char* what)
    {
        if (!m_check || m_check(code))
            return true;
        refuse(what);
        return false;
    }
    const std::vector<std::string>& violations() const { return m_violations; }
    void report(std::string text) { m_violations.push_back(std::move(text)); }
    void clear_violations() { m_violations.clear(); }
    // Whether a callback is running right now.
    bool in_callback() const { return m_depth > 0; }
    // Whether the hook or tick callback registered with this id is running
    // (also further out, when a callback's own call runs others).
    bool is_running(std::uint64_t id) const
    {
        return id != 0 && std::find(m_running.begin(), m_running.end(), id) != m_running.end();
    }

    // Marks a callback as running for its lifetime; `id` is a registered
    // callback's id, 0 for others (hooks, keys).
    class Running {
    public:
        explicit Running(CallGate& gate, std::uint64_t id = 0) : m_gate(gate)
        {
            ++m_gate.m_depth;
            m_gate.m_running.push_back(id);
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        ~Running()
        {
            --m_gate.m_depth;
            m_gate.m_running.pop_back();
        }

    private:
        CallGate& m_gate;
    };

private:
    void refuse(const char* what);
    CodeCheck m_check;
    std::vector<std::string> m_violations;
    std::vector<std::uint64_t> m_running;
    int m_depth = 0;
};

} // namespace sim

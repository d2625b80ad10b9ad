#pragma once
// Every hook and engine-tick callback this library has registered with the
// host. Before the library's code is unloaded they are all removed again, so
// that no later Blueprint call or tick runs code that is gone. At process exit
// nothing is removed: the host may already be shutting down.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "mod/host.hpp"

namespace MLoaf {

class HostRegistrations {
public:
    HostRegistrations() = default;
    HostRegistrations(const HostRegistrations&) = delete;
    HostRegistrations& operator=(const HostRegistrations&) = delete;
    // Releases everything when the library is unloaded while the process goes on.
    ~HostRegistrations();

    void add_hook(RC::Unreal::UFunction* function, Host::HookIds ids);
    void add_tick(std::uint64_t handle);
    // Unregisters every hook and tick callback still recorded. A failure of
    // the host for one entry does not stop the others. Never throws.
    void release() noexcept;

    std::size_t hook_count() const { return m_hooks.size(); }
    std::size_t tick_count() const { return m_ticks.size(); }

private:
    std::vector<std::pair<RC::Unreal::UFunction*, Host::HookIds>> m_hooks;
    // Callbacks that removed themselves stay listed: the host answers false
    // for them, and handles are never reused.
    std::vector<std::uint64_t> m_ticks;
};

// The library's registrations.
extern HostRegistrations Registrations;

} // namespace MLoaf

#pragma once
// Every hook and engine-tick callback this library has registered with the
// host. Before the library's code is unloaded they are all removed again, so
// that no later Blueprint call or tick runs code that is gone. At process exit
// nothing is removed: the host may already be shutting down.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/host.hpp"

namespace MLoaf {

// The pair RegisterHook returns; (0, 0) marks a function as not hooked.
using HookIds = std::pair<int, int>;

class HostRegistrations {
public:
    HostRegistrations() = default;
    HostRegistrations(const HostRegistrations&) = delete;
    HostRegistrations& operator=(const HostRegistrations&) = delete;
    // Releases everything when the library is unloaded while the process goes on.
    ~HostRegistrations();

    void add_hook(RC::Unreal::UFunction* function, HookIds ids);
    void add_tick(RC::Unreal::Hook::GlobalCallbackId id);
    // Unregisters every hook and tick callback still recorded. A failure of
    // the host for one entry does not stop the others. Never throws.
    void release() noexcept;

    std::size_t hook_count() const { return m_hooks.size(); }
    std::size_t tick_count() const { return m_ticks.size(); }

private:
    std::vector<std::pair<RC::Unreal::UFunction*, HookIds>> m_hooks;
    // Callbacks that removed themselves stay listed: the host answers false
    // for them, and ids are never reused.
    std::vector<RC::Unreal::Hook::GlobalCallbackId> m_ticks;
};

// The library's registrations.
extern HostRegistrations Registrations;

// The host's registrations, recorded in Registrations. The bridge and the
// animation core register only through these two.
HookIds RegisterHookAndRecord(RC::Unreal::UFunction* function, const RC::Unreal::UnrealScriptFunctionCallable& pre,
                              const RC::Unreal::UnrealScriptFunctionCallable& post, void* customData);
RC::Unreal::Hook::GlobalCallbackId RegisterEngineTickPreCallbackAndRecord(
    const RC::Unreal::Hook::EngineTickCallbackWithData& callback, RC::Unreal::Hook::FCallbackOptions&& options);

} // namespace MLoaf

#pragma once
// Every hook, engine-tick callback and delete listener this library has
// registered with the host. Before the library's code is unloaded they are all
// removed again, so that no later Blueprint call, tick or object deletion runs
// code that is gone. At process exit nothing is removed: the host may already
// be shutting down.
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
    // The function was destroyed, and its hooks with it: nothing to remove.
    void forget_hooks(const RC::Unreal::UObjectBase* function);
    void set_delete_listener(RC::Unreal::FUObjectDeleteListener* listener) { m_delete_listener = listener; }
    // The host no longer holds it (its object array shut down).
    void forget_delete_listener() { m_delete_listener = nullptr; }
    RC::Unreal::FUObjectDeleteListener* delete_listener() const { return m_delete_listener; }
    // Runs in release(), once the delete listener is removed and before any
    // hook is: it forgets the hooks of functions that died unseen.
    void set_before_release(void (*step)() noexcept) { m_before_release = step; }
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
    RC::Unreal::FUObjectDeleteListener* m_delete_listener = nullptr;
    void (*m_before_release)() noexcept = nullptr;
};

// The library's registrations.
extern HostRegistrations Registrations;

// The host's registrations, recorded in Registrations. The bridge and the
// animation core register only through these two.
HookIds RegisterHookAndRecord(RC::Unreal::UFunction* function, const RC::Unreal::UnrealScriptFunctionCallable& pre,
                              const RC::Unreal::UnrealScriptFunctionCallable& post, void* customData);
RC::Unreal::Hook::GlobalCallbackId RegisterEngineTickPreCallbackAndRecord(
    const RC::Unreal::Hook::EngineTickCallbackWithData& callback, RC::Unreal::Hook::FCallbackOptions&& options);
// Adds the library's delete listener, once.
void AddDeleteListenerAndRecord(RC::Unreal::FUObjectDeleteListener* listener);

} // namespace MLoaf

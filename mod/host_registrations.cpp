/*
 * Records the hooks and tick callbacks that go through the two Host wrappers, so that they can be
 * taken back when the library leaves a running process. A wrapper registers with the host first
 * and records the result second; if recording throws, it undoes the registration and passes the
 * exception on.
 */
#include "mod/host_registrations.hpp"

#include "core/os.hpp"

namespace MLoaf {

HostRegistrations::~HostRegistrations()
{
    if (Brio::Os::UnloadingWhileProcessRuns())
        release();
}

void HostRegistrations::add_hook(RC::Unreal::UFunction* function, Host::HookIds ids)
{
    // A pair of zeros counts as no hook, so nothing is recorded for it.
    if (ids != Host::HookIds{0, 0})
        m_hooks.emplace_back(function, ids);
}

void HostRegistrations::add_tick(std::uint64_t handle)
{
    if (handle != 0)
        m_ticks.push_back(handle);
}

void HostRegistrations::release() noexcept
{
    // Newest first, the reverse of registration.
    for (auto it = m_hooks.rbegin(); it != m_hooks.rend(); ++it) {
        // The guard sits inside the loop, so an entry that throws does not keep the remaining ones
        // registered.
        try {
            Host::UnregisterHook(it->first, it->second);
        } catch (...) {
            // Nothing may leave a library that is being unloaded.
        }
    }
    for (auto it = m_ticks.rbegin(); it != m_ticks.rend(); ++it) {
        try {
            Host::UnregisterEngineTickPreCallback(*it);
        } catch (...) {
        }
    }
    // With the lists empty, a second call does nothing.
    m_hooks.clear();
    m_ticks.clear();
}

namespace Host {

HookIds RegisterHook(RC::Unreal::UFunction* function, RC::Unreal::UnrealScriptFunctionCallable pre,
                     RC::Unreal::UnrealScriptFunctionCallable post, void* customData)
{
    HookIds ids = RC::Unreal::UObjectGlobals::RegisterHook(function, pre, post, customData);
    try {
        Registrations.add_hook(function, ids);
    } catch (...) {
        // Out of memory: a hook that cannot be recorded cannot be removed at unload.
        UnregisterHook(function, ids);
        throw;
    }
    return ids;
}

std::uint64_t RegisterEngineTickPreCallback(RC::Unreal::Hook::EngineTickCallback callback,
                                            RC::Unreal::Hook::FCallbackOptions&& options)
{
    std::uint64_t handle = RC::Unreal::Hook::RegisterEngineTickPreCallback(callback, std::move(options));
    try {
        Registrations.add_tick(handle);
    } catch (...) {
        UnregisterEngineTickPreCallback(handle);
        throw;
    }
    return handle;
}

} // namespace Host
} // namespace MLoaf

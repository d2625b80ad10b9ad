/*
 * Registers hooks, tick callbacks and a delete listener with the host and records them in the
 * shared Registrations object, so that they can be undone. The two registering functions that
 * return ids call the host first and record second, and take the registration back if recording
 * throws. The destructor calls release() only when the process outlives the library.
 */
#include "host/registrations.hpp"

#include "host/os.hpp"

namespace MLoaf {

HostRegistrations::~HostRegistrations()
{
    if (Brio::Os::UnloadingWhileProcessRuns())
        release();
}

void HostRegistrations::add_hook(RC::Unreal::UFunction* function, HookIds ids)
{
    // Only a pair with both ids zero is dropped: (0, 5) is still recorded.
    if (ids != HookIds{0, 0})
        m_hooks.emplace_back(function, ids);
}

void HostRegistrations::add_tick(RC::Unreal::Hook::GlobalCallbackId id)
{
    if (id != RC::Unreal::Hook::ERROR_ID)
        m_ticks.push_back(id);
}

void HostRegistrations::forget_hooks(const RC::Unreal::UObjectBase* function)
{
    // add_hook does not look for duplicates, so one function can have several entries; all of them
    // go.
    std::erase_if(m_hooks, [&](const auto& hook) { return hook.first == function; });
}

void HostRegistrations::release() noexcept
{
    if (m_delete_listener) {
        try {
            RC::Unreal::UObjectArray::RemoveUObjectDeleteListener(m_delete_listener);
        } catch (...) {
        }
        m_delete_listener = nullptr;
    }
    // Must come before the loop: a step that erases from m_hooks during it would invalidate the
    // iterators.
    if (m_before_release)
        m_before_release();
    // Newest first, the reverse of registration.
    for (auto it = m_hooks.rbegin(); it != m_hooks.rend(); ++it) {
        try {
            RC::Unreal::UObjectGlobals::UnregisterHook(it->first, it->second);
        } catch (...) {
            // Nothing may leave a library that is being unloaded.
        }
    }
    for (auto it = m_ticks.rbegin(); it != m_ticks.rend(); ++it) {
        try {
            RC::Unreal::Hook::UnregisterCallback(*it);
        } catch (...) {
        }
    }
    // With the lists empty and the listener null, a second call unregisters nothing.
    m_hooks.clear();
    m_ticks.clear();
}

HookIds RegisterHookAndRecord(RC::Unreal::UFunction* function, const RC::Unreal::UnrealScriptFunctionCallable& pre,
                              const RC::Unreal::UnrealScriptFunctionCallable& post, void* customData)
{
    HookIds ids = RC::Unreal::UObjectGlobals::RegisterHook(function, pre, post, customData);
    try {
        Registrations.add_hook(function, ids);
    } catch (...) {
        // Out of memory: a hook that cannot be recorded cannot be removed at unload.
        RC::Unreal::UObjectGlobals::UnregisterHook(function, ids);
        throw;
    }
    return ids;
}

RC::Unreal::Hook::GlobalCallbackId RegisterEngineTickPreCallbackAndRecord(
    const RC::Unreal::Hook::EngineTickCallbackWithData& callback, RC::Unreal::Hook::FCallbackOptions&& options)
{
    auto id = RC::Unreal::Hook::RegisterEngineTickPreCallback(callback, std::move(options));
    try {
        Registrations.add_tick(id);
    } catch (...) {
        // The id is valid here: for ERROR_ID add_tick stores nothing, so it cannot throw.
        RC::Unreal::Hook::UnregisterCallback(id);
        throw;
    }
    return id;
}

void AddDeleteListenerAndRecord(RC::Unreal::FUObjectDeleteListener* listener)
{
    // A different listener is ignored too, until forget_delete_listener() clears the recorded one.
    if (Registrations.delete_listener())
        return;
    RC::Unreal::UObjectArray::AddUObjectDeleteListener(listener);
    Registrations.set_delete_listener(listener);
}

} // namespace MLoaf

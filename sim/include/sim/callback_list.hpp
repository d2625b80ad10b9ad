#pragma once
// The callbacks of one hook the mods registered (engine tick, ProcessEvent):
// each with its handle, options and phase, in registration order, and the run
// of one phase of a call, as the host's hook system runs it.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <Unreal/Hooks/Hooks.hpp>

#include "sim/callbacks.hpp"

namespace sim {

// What the callback lists set in a call's iteration data, and the host's lines
// about them (defined in callbacks.cpp).
struct RC_UE4SS_API IterationAccess {
    using Data = RC::Unreal::Hook::TCallbackIterationData<void>;
    // Points the data at the callback about to run; what an earlier callback
    // of the call prevented stays.
    static void select(Data& data, std::uint64_t handle, const RC::Unreal::Hook::FCallbackOptions& options);
    static bool removed_self(const Data& data);
    static bool prevented(const Data& data);
    // Empty names become the host's defaults (UnknownMod, PreHook/PostHook).
    static void fill_defaults(RC::Unreal::Hook::FCallbackOptions& options, bool post);
    // The host's Verbose line of a registration.
    static void log_registration(RC::StringViewType detour, const RC::Unreal::Hook::FCallbackOptions& options,
                                 bool post, std::uint64_t handle);
    // The host's Error line of a callback that threw.
    static void log_exception(const char* what);
};

template <typename Signature>
class CallbackList {
public:
    struct Entry {
        std::uint64_t handle;
        Callable<Signature> callback;
        // Shared, so that a run reads the names without copying them.
        std::shared_ptr<const RC::Unreal::Hook::FCallbackOptions> options;
        bool post;
    };

    // `detour`: the name the host gives the hooked function ("ProcessEvent").
    CallbackList(std::uint64_t first_handle, RC::StringViewType detour) : m_next_handle(first_handle), m_detour(detour)
    {
    }
    RC::StringViewType detour() const { return m_detour; }

    // Removes every callback; handles go on counting.
    void clear() { m_entries.clear(); }
    // The callback's handle, or Hook::ERROR_ID for an empty callable; logged
    // at Verbose, with empty names given the host's defaults. Defined with
    // adopt_callable, in the stand-in's own sources.
    std::uint64_t add(const std::function<Signature>& callback, RC::Unreal::Hook::FCallbackOptions options, bool post);
    bool remove(std::uint64_t handle)
    {
        auto found =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.handle == handle; });
        if (found == m_entries.end())
            return false;
        m_entries.erase(found);
        return true;
    }
    // The entry of a handle, or null once it is removed.
    const Entry* find(std::uint64_t handle) const
    {
        auto found =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.handle == handle; });
        return found == m_entries.end() ? nullptr : &*found;
    }
    // Appends the handles of the pre- or post-callbacks, in registration order
    // with the read-only ones last.
    void handles(bool post, std::vector<std::uint64_t>& out) const
    {
        for (int readonly = 0; readonly < 2; ++readonly)
            for (const auto& e : m_entries)
                if (e.post == post && e.options->bReadonly == (readonly == 1))
                    out.push_back(e.handle);
    }
    const std::vector<Entry>& entries() const { return m_entries; }

    // Runs the pre- or post-callbacks of one call, all with the call's one
    // iteration data, in registration order with the read-only ones last, each
    // through the gate; `invoke(callable, data)` makes the call. A callback
    // registered meanwhile first runs on the next call, one removed meanwhile
    // (UnregisterCallback) does not run. A once-callback is removed as it
    // starts, so a call it makes itself does not run it again. A callback that
    // throws is logged at Error and removed, and the rest of the phase is
    // skipped. `handles` is a buffer of the caller's.
    template <typename Invoke>
    void run(IterationAccess::Data& data, bool post, CallGate& gate, const char* what,
             std::vector<std::uint64_t>& handles, const Invoke& invoke)
    {
        handles.clear();
        this->handles(post, handles);
        for (auto handle : handles) {
            const Entry* e = find(handle);
            if (!e)
                continue;
            // The names the data and the call site point at live as long as this.
            std::shared_ptr<const RC::Unreal::Hook::FCallbackOptions> options = e->options;
            const CallSite site{what, e->callback.code, options->OwnerModName, options->HookName};
            if (!gate.may_call(site))
                continue;
            auto callback = e->callback.call; // the list may change while it runs
            if (!callback)
                continue;
            IterationAccess::select(data, handle, *options);
            if (options->bOnce)
                remove(handle);
            try {
                CallGate::Running running(gate, site, handle);
                invoke(callback, data);
            } catch (const std::exception& thrown) {
                IterationAccess::log_exception(thrown.what());
                remove(handle);
                break;
            }
            if (IterationAccess::removed_self(data))
                remove(handle);
        }
    }
    // Destroys the foreign callables made in code `in_library` holds (Callable::drop_if).
    void drop_callables(const CodeCheck& in_library)
    {
        for (auto& e : m_entries)
            e.callback.drop_if(in_library);
    }

private:
    std::vector<Entry> m_entries;
    std::uint64_t m_next_handle;
    RC::StringViewType m_detour;
};

} // namespace sim

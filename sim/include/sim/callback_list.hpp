#pragma once
// The callbacks of one hook the mods registered (engine tick, ProcessEvent):
// each with its handle, options and phase, in registration order.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <Unreal/Hooks/Hooks.hpp>

#include "sim/callbacks.hpp"

namespace sim {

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

    explicit CallbackList(std::uint64_t first_handle) : m_next_handle(first_handle) {}

    // Removes every callback; handles go on counting.
    void clear() { m_entries.clear(); }
    // The callback's handle, or Hook::ERROR_ID for an empty callable. Defined
    // with adopt_callable, in the stand-in's own sources.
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
    // Destroys the foreign callables made in code `in_library` holds (Callable::drop_if).
    void drop_callables(const CodeCheck& in_library)
    {
        for (auto& e : m_entries)
            e.callback.drop_if(in_library);
    }

private:
    std::vector<Entry> m_entries;
    std::uint64_t m_next_handle;
};

} // namespace sim

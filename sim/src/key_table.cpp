#include "sim/key_table.hpp"

#include <algorithm>

#include "adopt_callable.hpp"
#include "sim/key_names.hpp"
#include "sim/utf16.hpp"

namespace sim {

using namespace RC::Input;

void KeyTable::clear()
{
    m_events.clear();
}

void KeyTable::add(const void* owner, RC::StringViewType owner_name, Key key, ModifierKeys modifiers,
                   const EventCallbackCallable& callback)
{
    Entry entry{key, modifiers.keys, owner, RC::StringType(owner_name), {}, m_next_id++};
    adopt_callable(callback, entry.callback);
    m_events.push_back(std::move(entry));
}

void KeyTable::owner_gone(const void* owner)
{
    // As ~CppUserModBase in the host: the mod's events are erased (their
    // callables destroyed while the mod's library is loaded).
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(), [&](const Entry& e) { return e.owner == owner; }),
                   m_events.end());
}

std::size_t KeyTable::press(Key key, ModifierKeys modifiers, CallGate& gate)
{
    std::vector<std::uint64_t> due;
    for (const auto& e : m_events)
        if (e.key == key && e.modifiers == modifiers.keys)
            due.push_back(e.id);
    std::size_t ran = 0;
    for (auto id : due) {
        // An event erased while the press runs (its mod deleted) does not run.
        auto found = std::find_if(m_events.begin(), m_events.end(), [&](const Entry& e) { return e.id == id; });
        if (found == m_events.end())
            continue;
        const std::string key_name = key_text(key, modifiers);
        // A lambda's code is its mod object's: the class of that object is the mod's.
        const void* code = found->callback.code ? found->callback.code : *static_cast<const void* const*>(found->owner);
        const CallSite site{"key-down callback", code, {}, {}, key_name.c_str()};
        if (!gate.may_call(site))
            continue;
        auto callback = found->callback.call; // the table may change while it runs
        CallGate::Running running(gate, site);
        if (callback)
            callback();
        ++ran;
    }
    return ran;
}

std::vector<KeyEventInfo> KeyTable::events() const
{
    std::vector<KeyEventInfo> out;
    for (const auto& e : m_events)
        out.push_back({e.key, e.modifiers, e.owner_name});
    return out;
}

std::string key_text(Key key, ModifierKeys modifiers)
{
    std::string out;
    for (const auto& m : kModifierKeyNames)
        if (modifiers.keys & ModifierKeys(m.key).keys)
            out.append(m.name).append("+");
    // A key without a name is shown by number, such as "key 7".
    const char* name = key_name(key);
    return out + (name ? std::string(name) : "key " + std::to_string(static_cast<int>(key)));
}

} // namespace sim

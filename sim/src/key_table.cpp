#include "sim/key_table.hpp"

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
    Entry entry{key, modifiers.keys, owner, RC::StringType(owner_name), {}};
    adopt_callable(callback, entry.callback);
    m_events.push_back(std::move(entry));
}

void KeyTable::owner_gone(const void* owner)
{
    for (auto& e : m_events)
        if (e.owner == owner) {
            e.owner = nullptr;
            e.callback = {}; // destroyed while the mod's library is loaded
        }
}

std::size_t KeyTable::press(Key key, ModifierKeys modifiers, CallGate& gate)
{
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < m_events.size(); ++i)
        if (m_events[i].key == key && m_events[i].modifiers == modifiers.keys)
            due.push_back(i);
    std::size_t ran = 0;
    for (std::size_t i : due) {
        const Entry& e = m_events[i];
        if (!e.owner) {
            gate.report("refused a key-down callback of a deleted mod object: " + key_text(key, modifiers) +
                        ", registered by " + nul_escaped(RC::StringViewType(e.owner_name)));
            continue;
        }
        const std::string key_name = key_text(key, modifiers);
        // A lambda's code is its mod object's: the class of that object is the mod's.
        const void* code = e.callback.code ? e.callback.code : *static_cast<const void* const*>(e.owner);
        const CallSite site{"key-down callback", code, {}, {}, key_name.c_str()};
        if (!gate.may_call(site))
            continue;
        auto callback = e.callback.call; // the table may grow while it runs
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
        out.push_back({e.key, e.modifiers, e.owner_name, e.owner != nullptr});
    return out;
}

std::string key_text(Key key, ModifierKeys modifiers)
{
    std::string out;
    for (const auto& m : kModifierKeyNames)
        if (modifiers.keys & ModifierKeys(m.key).keys)
            out.append(m.name).append("+");
    const char* name = key_name(key);
    return out + (name ? std::string(name) : "key " + std::to_string(static_cast<int>(key)));
}

} // namespace sim

#pragma once
// The key-down events the mods registered, and the key presses that run them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <Input/Handler.hpp>
#include <String/StringType.hpp>

#include "sim/callbacks.hpp"

namespace sim {

struct KeyEventInfo {
    RC::Input::Key key;
    std::uint32_t modifiers; // RC::Input::ModifierKeys bits
    RC::StringType owner;    // the registering mod's ModName
};

// As the host's input handler: a press of a key with a set of modifier keys
// runs every event of that key whose required modifier keys are exactly
// that set (an event registered without modifier keys needs none held), in
// registration order. A mod's events are erased when its mod object is
// deleted (as ~CppUserModBase does in the host), so a later press of their
// key runs nothing and is no error.
class RC_UE4SS_API KeyTable {
public:
    void clear();
    void add(const void* owner, RC::StringViewType owner_name, RC::Input::Key key, RC::Input::ModifierKeys modifiers,
             const RC::Input::EventCallbackCallable& callback);
    // The mod object `owner` is being deleted: its events are erased.
    void owner_gone(const void* owner);
    // The callbacks of this press, through the gate; a callback registered
    // during the press first runs on the next one. Returns how many ran.
    std::size_t press(RC::Input::Key key, RC::Input::ModifierKeys modifiers, CallGate& gate);
    std::vector<KeyEventInfo> events() const;

private:
    struct Entry {
        RC::Input::Key key;
        std::uint32_t modifiers;
        const void* owner;
        RC::StringType owner_name;
        Callable<void()> callback;
        std::uint64_t id;
    };
    std::vector<Entry> m_events;
    std::uint64_t m_next_id = 1;
};

// The text of a key for messages: its name ("F", "NUM_ZERO") with the
// modifier keys held ("CONTROL+F"), or its number for a key without a name.
RC_UE4SS_API std::string key_text(RC::Input::Key key, RC::Input::ModifierKeys modifiers = {});

} // namespace sim

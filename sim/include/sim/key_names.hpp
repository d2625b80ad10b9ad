/*
 * Translates between key values and their spelled names through two constant tables, one for keys
 * and one for modifier keys. Each lookup scans its table from the front and stops at the first
 * match, so table order decides which name a shared value gets. The tables live for the whole
 * program, so the returned pointers stay valid and are not the caller's to free. A failed lookup
 * gives null, which callers must check before use.
 */
#pragma once
// The names of the host's keys and modifier keys (RC::Input), for texts that
// name a key: the scenario language's key presses and the stand-in's messages.
// Header-only: the scenario reader uses it without the host library.
#include <string_view>

#include <Input/KeyDef.hpp>

namespace sim {

// Pairs a name with its value; the name points to a string literal, so copying an entry copies no
// text.
struct KeyName {
    const char* name;
    RC::Input::Key key;
};
// Kept apart from KeyName because modifiers have their own enum; "SHIFT" is found only by the
// modifier lookup, not by key_by_name.
struct ModifierKeyName {
    const char* name;
    RC::Input::ModifierKey key;
};

namespace key_names_detail {
using namespace RC::Input;
// Every enumerator of RC::Input::Key but RESERVED_START_OF_ENUM, in its order
// (several names may share a value: IME_KANA, IME_HANGUEL, IME_HANGUL).
// clang-format off
inline constexpr KeyName keys[] = {
    {"LEFT_MOUSE_BUTTON", LEFT_MOUSE_BUTTON}, {"RIGHT_MOUSE_BUTTON", RIGHT_MOUSE_BUTTON}, {"CANCEL", CANCEL},
    {"MIDDLE_MOUSE_BUTTON", MIDDLE_MOUSE_BUTTON}, {"XBUTTON_ONE", XBUTTON_ONE}, {"XBUTTON_TWO", XBUTTON_TWO},
    {"BACKSPACE", BACKSPACE}, {"TAB", TAB}, {"CLEAR", CLEAR}, {"RETURN", RETURN}, {"PAUSE", PAUSE},
    {"CAPS_LOCK", CAPS_LOCK}, {"IME_KANA", IME_KANA}, {"IME_HANGUEL", IME_HANGUEL}, {"IME_HANGUL", IME_HANGUL},
    {"IME_ON", IME_ON}, {"IME_JUNJA", IME_JUNJA}, {"IME_FINAL", IME_FINAL}, {"IME_HANJA", IME_HANJA},
    {"IME_KANJI", IME_KANJI}, {"IME_OFF", IME_OFF}, {"ESCAPE", ESCAPE}, {"IME_CONVERT", IME_CONVERT},
    {"IME_NONCONVERT", IME_NONCONVERT}, {"IME_ACCEPT", IME_ACCEPT}, {"IME_MODECHANGE", IME_MODECHANGE},
    {"SPACE", SPACE}, {"PAGE_UP", PAGE_UP}, {"PAGE_DOWN", PAGE_DOWN}, {"END", END}, {"HOME", HOME},
    {"LEFT_ARROW", LEFT_ARROW}, {"UP_ARROW", UP_ARROW}, {"RIGHT_ARROW", RIGHT_ARROW}, {"DOWN_ARROW", DOWN_ARROW},
    {"SELECT", SELECT}, {"PRINT", PRINT}, {"EXECUTE", EXECUTE}, {"PRINT_SCREEN", PRINT_SCREEN}, {"INS", INS},
    {"DEL", DEL}, {"HELP", HELP}, {"ZERO", ZERO}, {"ONE", ONE}, {"TWO", TWO}, {"THREE", THREE}, {"FOUR", FOUR},
    {"FIVE", FIVE}, {"SIX", SIX}, {"SEVEN", SEVEN}, {"EIGHT", EIGHT}, {"NINE", NINE}, {"A", A}, {"B", B}, {"C", C},
    {"D", D}, {"E", E}, {"F", F}, {"G", G}, {"H", H}, {"I", I}, {"J", J}, {"K", K}, {"L", L}, {"M", M}, {"N", N},
    {"O", O}, {"P", P}, {"Q", Q}, {"R", R}, {"S", S}, {"T", T}, {"U", U}, {"V", V}, {"W", W}, {"X", X}, {"Y", Y},
    {"Z", Z}, {"LEFT_WIN", LEFT_WIN}, {"RIGHT_WIN", RIGHT_WIN}, {"APPS", APPS}, {"SLEEP", SLEEP},
    {"NUM_ZERO", NUM_ZERO}, {"NUM_ONE", NUM_ONE}, {"NUM_TWO", NUM_TWO}, {"NUM_THREE", NUM_THREE},
    {"NUM_FOUR", NUM_FOUR}, {"NUM_FIVE", NUM_FIVE}, {"NUM_SIX", NUM_SIX}, {"NUM_SEVEN", NUM_SEVEN},
    {"NUM_EIGHT", NUM_EIGHT}, {"NUM_NINE", NUM_NINE}, {"MULTIPLY", MULTIPLY}, {"ADD", ADD},
    {"SEPARATOR", SEPARATOR}, {"SUBTRACT", SUBTRACT}, {"DECIMAL", DECIMAL}, {"DIVIDE", DIVIDE}, {"F1", F1},
    {"F2", F2}, {"F3", F3}, {"F4", F4}, {"F5", F5}, {"F6", F6}, {"F7", F7}, {"F8", F8}, {"F9", F9}, {"F10", F10},
    {"F11", F11}, {"F12", F12}, {"F13", F13}, {"F14", F14}, {"F15", F15}, {"F16", F16}, {"F17", F17}, {"F18", F18},
    {"F19", F19}, {"F20", F20}, {"F21", F21}, {"F22", F22}, {"F23", F23}, {"F24", F24}, {"NUM_LOCK", NUM_LOCK},
    {"SCROLL_LOCK", SCROLL_LOCK}, {"BROWSER_BACK", BROWSER_BACK}, {"BROWSER_FORWARD", BROWSER_FORWARD},
    {"BROWSER_REFRESH", BROWSER_REFRESH}, {"BROWSER_STOP", BROWSER_STOP}, {"BROWSER_SEARCH", BROWSER_SEARCH},
    {"BROWSER_FAVORITES", BROWSER_FAVORITES}, {"BROWSER_HOME", BROWSER_HOME}, {"VOLUME_MUTE", VOLUME_MUTE},
    {"VOLUME_DOWN", VOLUME_DOWN}, {"VOLUME_UP", VOLUME_UP}, {"MEDIA_NEXT_TRACK", MEDIA_NEXT_TRACK},
    {"MEDIA_PREV_TRACK", MEDIA_PREV_TRACK}, {"MEDIA_STOP", MEDIA_STOP}, {"MEDIA_PLAY_PAUSE", MEDIA_PLAY_PAUSE},
    {"LAUNCH_MAIL", LAUNCH_MAIL}, {"LAUNCH_MEDIA_SELECT", LAUNCH_MEDIA_SELECT}, {"LAUNCH_APP1", LAUNCH_APP1},
    {"LAUNCH_APP2", LAUNCH_APP2}, {"OEM_ONE", OEM_ONE}, {"OEM_PLUS", OEM_PLUS}, {"OEM_COMMA", OEM_COMMA},
    {"OEM_MINUS", OEM_MINUS}, {"OEM_PERIOD", OEM_PERIOD}, {"OEM_TWO", OEM_TWO}, {"OEM_THREE", OEM_THREE},
    {"OEM_FOUR", OEM_FOUR}, {"OEM_FIVE", OEM_FIVE}, {"OEM_SIX", OEM_SIX}, {"OEM_SEVEN", OEM_SEVEN},
    {"OEM_EIGHT", OEM_EIGHT}, {"OEM_102", OEM_102}, {"IME_PROCESS", IME_PROCESS}, {"PACKET", PACKET},
    {"ATTN", ATTN}, {"CRSEL", CRSEL}, {"EXSEL", EXSEL}, {"EREOF", EREOF}, {"PLAY", PLAY}, {"ZOOM", ZOOM},
    {"NONAME", NONAME}, {"PA1", PA1}, {"OEM_CLEAR", OEM_CLEAR},
};
// clang-format on
inline constexpr ModifierKeyName modifiers[] = {{"SHIFT", SHIFT}, {"CONTROL", CONTROL}, {"ALT", ALT}};
} // namespace key_names_detail

// A reference to the array, not a pointer, so the type keeps the element count and range-for loops
// work on it.
inline constexpr const auto& kKeyNames = key_names_detail::keys;
inline constexpr const auto& kModifierKeyNames = key_names_detail::modifiers;

// The first name of a key, or null for a value without one.
inline const char* key_name(RC::Input::Key key)
{
    // With a shared value the earliest entry wins: IME_HANGUL comes back as "IME_KANA", so a name
    // turned into a key and back may change.
    for (const auto& k : kKeyNames)
        if (k.key == key)
            return k.name;
    // Reached for a value cast to Key that matches no entry; do not build a string from the result
    // unchecked.
    return nullptr;
}

// The key of that name, or null.
inline const KeyName* key_by_name(std::string_view name)
{
    // The comparison covers the whole text and its case: "F1" does not match "F10", and "a" does
    // not match "A". The view need not end in a null character.
    for (const auto& k : kKeyNames)
        if (name == k.name)
            return &k;
    // An empty name also ends here, as no entry has one.
    return nullptr;
}

// Returns the entry and not just the value, so that null can mean an unknown name without setting
// aside a modifier value for it.
inline const ModifierKeyName* modifier_key_by_name(std::string_view name)
{
    // Only the exact spellings in the table count: "CONTROL" is found, while "CTRL" runs through
    // all three entries and yields null.
    for (const auto& m : kModifierKeyNames)
        if (name == m.name)
            return &m;
    return nullptr;
}

} // namespace sim

/*
 * Gives keyboard and mouse keys byte-sized codes and packs a combination of modifier keys into one
 * 32-bit mask. A modifier's code doubles as its bit position, so sets can be built, compared and
 * tested for emptiness with plain integer operations. The bound that closes the modifier enum
 * serves both the validity check and the length of the modifier array in Input/Handler.hpp.
 */
#pragma once
// Keys and modifier keys as the host names them (the values are Windows'
// virtual-key codes).
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

#include <Input/Common.hpp>
#include <String/StringType.hpp>

namespace RC::Input {

static constexpr uint32_t max_callbacks_per_event = 30;
static constexpr uint8_t max_keys = 0xFF;

// clang-format off
enum Key : uint8_t {
    RESERVED_START_OF_ENUM = 0x00,
    LEFT_MOUSE_BUTTON = 0x01, RIGHT_MOUSE_BUTTON = 0x02, CANCEL = 0x03, MIDDLE_MOUSE_BUTTON = 0x04,
    XBUTTON_ONE = 0x05, XBUTTON_TWO = 0x06,
    BACKSPACE = 0x08, TAB = 0x09, CLEAR = 0x0C, RETURN = 0x0D,
    PAUSE = 0x13, CAPS_LOCK = 0x14,
    // Several names may share one code, as the three at 0x15 do, so a switch can have a case for
    // just one of them.
    IME_KANA = 0x15, IME_HANGUEL = 0x15, IME_HANGUL = 0x15, IME_ON = 0x16, IME_JUNJA = 0x17, IME_FINAL = 0x18,
    IME_HANJA = 0x19, IME_KANJI = 0x19, IME_OFF = 0x1A,
    ESCAPE = 0x1B,
    IME_CONVERT = 0x1C, IME_NONCONVERT = 0x1D, IME_ACCEPT = 0x1E, IME_MODECHANGE = 0x1F,
    SPACE = 0x20, PAGE_UP = 0x21, PAGE_DOWN = 0x22, END = 0x23, HOME = 0x24,
    LEFT_ARROW = 0x25, UP_ARROW = 0x26, RIGHT_ARROW = 0x27, DOWN_ARROW = 0x28,
    SELECT = 0x29, PRINT = 0x2A, EXECUTE = 0x2B, PRINT_SCREEN = 0x2C, INS = 0x2D, DEL = 0x2E, HELP = 0x2F,
    // Names without a value count up from the one before: ONE is 0x31 and NINE 0x39. A name
    // inserted in such a run shifts the rest.
    ZERO = 0x30, ONE, TWO, THREE, FOUR, FIVE, SIX, SEVEN, EIGHT, NINE,
    A = 0x41, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    LEFT_WIN = 0x5B, RIGHT_WIN = 0x5C, APPS = 0x5D, SLEEP = 0x5F,
    NUM_ZERO = 0x60, NUM_ONE, NUM_TWO, NUM_THREE, NUM_FOUR, NUM_FIVE, NUM_SIX, NUM_SEVEN, NUM_EIGHT, NUM_NINE,
    MULTIPLY = 0x6A, ADD = 0x6B, SEPARATOR = 0x6C, SUBTRACT = 0x6D, DECIMAL = 0x6E, DIVIDE = 0x6F,
    F1 = 0x70, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
    NUM_LOCK = 0x90, SCROLL_LOCK = 0x91,
    BROWSER_BACK = 0xA6, BROWSER_FORWARD, BROWSER_REFRESH, BROWSER_STOP, BROWSER_SEARCH, BROWSER_FAVORITES,
    BROWSER_HOME,
    VOLUME_MUTE = 0xAD, VOLUME_DOWN, VOLUME_UP,
    MEDIA_NEXT_TRACK = 0xB0, MEDIA_PREV_TRACK, MEDIA_STOP, MEDIA_PLAY_PAUSE,
    LAUNCH_MAIL = 0xB4, LAUNCH_MEDIA_SELECT, LAUNCH_APP1, LAUNCH_APP2,
    OEM_ONE = 0xBA, OEM_PLUS, OEM_COMMA, OEM_MINUS, OEM_PERIOD, OEM_TWO, OEM_THREE = 0xC0,
    OEM_FOUR = 0xDB, OEM_FIVE, OEM_SIX, OEM_SEVEN, OEM_EIGHT = 0xDF,
    OEM_102 = 0xE2, IME_PROCESS = 0xE5, PACKET = 0xE7,
    ATTN = 0xF6, CRSEL, EXSEL, EREOF, PLAY, ZOOM, NONAME, PA1, OEM_CLEAR = 0xFE,
};
// clang-format on

// The modifier keys by their virtual-key codes, between two bounds.
// clang-format off
enum ModifierKey : uint8_t { MOD_KEY_START_OF_ENUM = 0x0, SHIFT = 0x10, CONTROL = 0x11, ALT = 0x12, MODIFIER_KEYS_MAX };
// clang-format on

// A key strictly between the bounds: SHIFT, CONTROL or ALT.
static inline bool is_modify_key_valid(ModifierKey key)
{
    return key > MOD_KEY_START_OF_ENUM && key < MODIFIER_KEYS_MAX;
}

// A set of modifier keys, one bit per key.
struct ModifierKeys {
    uint32_t keys;

    ModifierKeys() : keys{0} {}
    // The range check comes before the shift and keeps the count at 18 or less, within the 32
    // bits. SHIFT (0x10) gives 0x10000; a rejected key gives the empty set.
    ModifierKeys(const ModifierKey key) : keys{is_modify_key_valid(key) ? (1u << key) : 0u} {}
    ModifierKeys(const ModifierKeys& other) = default;
    ModifierKeys& operator=(const ModifierKeys& other) = default;
    // Order and duplicates do not matter, since bits are OR-ed: {SHIFT, ALT} gives 0x10000 |
    // 0x40000 = 0x50000.
    ModifierKeys(std::initializer_list<ModifierKey> list) : keys{0}
    {
        for (ModifierKey key : list)
            keys |= ModifierKeys(key).keys;
    }

    auto operator==(const ModifierKeys& other) const -> bool { return keys == other.keys; }
    auto operator!=(const ModifierKeys& other) const -> bool { return keys != other.keys; }
    bool empty() const { return keys == 0; }
};

// One past ALT (0x12), so 0x13, or 19 array slots.
static constexpr uint8_t max_modifier_keys = MODIFIER_KEYS_MAX;

} // namespace RC::Input

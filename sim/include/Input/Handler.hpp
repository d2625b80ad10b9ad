#pragma once
// Key events: the callable of a key-down event and the modifier keys it needs.
// The stand-in has no input source: a scenario presses the keys.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <Input/Common.hpp>
#include <Input/KeyDef.hpp>

namespace RC::Input {

using EventCallbackCallable = std::function<void()>;

using ModifierKeyArray = std::array<Input::ModifierKey, max_modifier_keys>;

class Handler {
public:
    using ModifierKeyArray = Input::ModifierKeyArray;
};

} // namespace RC::Input

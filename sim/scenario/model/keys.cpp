/*
 * Turns key and modifier names into the host's numeric codes through the lookups of
 * sim/key_names.hpp; an unknown name gives nullopt, not an error.
 */
#include "scenario/model/keys.hpp"

#include "sim/key_names.hpp"

namespace sim::scenario {

std::optional<std::uint8_t> key_code(std::string_view name)
{
    if (const KeyName* key = key_by_name(name))
        return key->key;
    return std::nullopt;
}

std::optional<std::uint32_t> modifier_key_bit(std::string_view name)
{
    if (const ModifierKeyName* modifier = modifier_key_by_name(name))
        return RC::Input::ModifierKeys(modifier->key).keys;
    return std::nullopt;
}

} // namespace sim::scenario

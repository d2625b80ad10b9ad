/*
 * Turns a message into one line of host text and hands it to the default devices in list order.
 * Both LogMessage overloads build the whole line before sending, so a device gets it in a single
 * call.
 */
#include "host/log.hpp"

#include <algorithm>
#include <stdexcept>

namespace MLoaf {
namespace {
constexpr const char* kNoDefaultDevices =
    "[Output::send] Attempted to send but there were no default devices. Please specify at least one default device "
    "or construct a Targets object and supply your own devices.";

std::int32_t LevelFor(bool useLevelTwo)
{
    return useLevelTwo ? 2 : 1;
}
} // namespace

void SendToDefaultDevices(RC::StringViewType text, std::int32_t level)
{
    for (const auto& device : RC::Output::DefaultTargets::get_default_devices_ref()) {
        // The throw ends the loop, so devices after a null entry get nothing.
        if (!device)
            throw std::runtime_error(kNoDefaultDevices);
        // The level is dropped for a device that takes no optional argument.
        if (device->has_optional_arg())
            device->receive_with_optional_arg(text, level);
        else
            device->receive(text);
    }
}

void LogMessage(RC::StringViewType message, bool useLevelTwo)
{
    RC::StringType line;
    line.reserve(message.size() + 1);
    line.append(message);
    line.push_back(STR('\n'));
    SendToDefaultDevices(line, LevelFor(useLevelTwo));
}

RC::CharType WidenByte(char byte)
{
    // Going through signed char gives the same result whether plain char is signed or not: byte
    // 0xE9 becomes -23, then the unit 0xFFE9. UTF-8 is not decoded, so a two-byte character
    // becomes two units.
    return static_cast<RC::CharType>(static_cast<std::int16_t>(static_cast<signed char>(byte)));
}

void LogMessage(std::string_view message, bool useLevelTwo)
{
    // Allocated once, the line feed already last.
    RC::StringType line(message.size() + 1, STR('\n'));
    std::transform(message.begin(), message.end(), line.begin(), WidenByte);
    SendToDefaultDevices(line, LevelFor(useLevelTwo));
}

std::string ToDecimal(std::int32_t value)
{
    return std::to_string(value);
}

} // namespace MLoaf

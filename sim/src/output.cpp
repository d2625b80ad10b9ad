#include "ue4ss/output.hpp"

#include <stdexcept>

namespace RC::Output {

OutputDevice::OutputDevice() = default;
OutputDevice::~OutputDevice() = default;

bool OutputDevice::has_optional_arg() const
{
    return false;
}

void OutputDevice::receive_with_optional_arg(StringViewType text, std::int32_t) const
{
    receive(text);
}

const char* no_default_devices_message()
{
    return "[Output::send] Attempted to send but there were no default devices. Please specify at least one default "
           "device or construct a Targets object and supply your own devices.";
}

DeviceList& DefaultTargets::get_default_devices_ref()
{
    static DeviceList devices;
    return devices;
}

void send(StringViewType text)
{
    for (const auto& device : DefaultTargets::get_default_devices_ref()) {
        if (!device)
            throw std::runtime_error(no_default_devices_message());
        device->receive(text);
    }
}

} // namespace RC::Output

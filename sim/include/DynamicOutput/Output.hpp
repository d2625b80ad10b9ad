#pragma once
// The host's log: default devices and the send operations over them.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include <Common.hpp>
#include <DynamicOutput/OutputDevice.hpp>
#include <File/Macros.hpp>

namespace RC::Output {

using OutputDevicesContainerType = std::vector<std::unique_ptr<OutputDevice>>;

class DefaultTargets {
public:
    RC_UE4SS_API static auto set_default_log_level(int32_t log_level) -> void;
    RC_UE4SS_API static auto get_default_log_level() -> int32_t;
    RC_UE4SS_API static auto get_default_devices_ref() -> OutputDevicesContainerType&;
    RC_UE4SS_API static auto close_all_default_devices() -> void;
};

namespace Internal {
[[noreturn]] RC_UE4SS_API auto throw_no_default_devices() -> void;
}

// Every default device gets the text: with 0 those that take an extra integer,
// alone the rest. A null entry raises std::runtime_error; devices before it
// got the text. An empty list sends nothing.
RC_UE4SS_API auto send(File::StringViewType content) -> void;

// The same at a level: devices that take an extra integer get the level.
template <int32_t Level>
auto send(File::StringViewType content) -> void
{
    for (const auto& device : DefaultTargets::get_default_devices_ref()) {
        if (!device)
            Internal::throw_no_default_devices();
        if (device->has_optional_arg())
            device->receive_with_optional_arg(content, Level);
        else
            device->receive(content);
    }
}

} // namespace RC::Output

#pragma once
// The host's log: default devices and the send operations over them, formatted
// with {fmt} ("{}" fields) as the host formats them.
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/core.h>
#include <fmt/xchar.h>

#include <DynamicOutput/Common.hpp>
#include <DynamicOutput/OutputDevice.hpp>
#include <File/Macros.hpp>

// The format arguments of a send, for host text (fmt 11 names the context buffered_context).
#if FMT_VERSION >= 110000
#define RC_STD_MAKE_FORMAT_ARGS fmt::make_format_args<fmt::buffered_context<CharType>>
#else
#define RC_STD_MAKE_FORMAT_ARGS fmt::make_format_args<fmt::buffer_context<CharType>>
#endif

namespace RC::Output {

template <typename SupposedEnum>
concept EnumType = std::is_enum_v<SupposedEnum>;

using OutputDevicesContainerType = std::vector<std::unique_ptr<OutputDevice>>;

// Whether a send found no default device to send to (and threw).
RC_DYNOUT_API auto has_internal_error() -> bool;

class DefaultTargets {
public:
    RC_DYNOUT_API static auto set_default_log_level(int32_t log_level) -> void;
    RC_DYNOUT_API static auto get_default_log_level() -> int32_t;
    RC_DYNOUT_API static auto get_default_devices_ref() -> OutputDevicesContainerType&;
    RC_DYNOUT_API static auto close_all_default_devices() -> void;
};

namespace Internal {
// Sets the internal-error flag and throws std::runtime_error with the host's text.
[[noreturn]] RC_DYNOUT_API auto throw_no_default_devices() -> void;
} // namespace Internal

template <typename DeviceType>
auto set_default_devices() -> DeviceType&
{
    return *static_cast<DeviceType*>(
        DefaultTargets::get_default_devices_ref().emplace_back(std::make_unique<DeviceType>()).get());
}

inline auto clear_all_default_devices() -> void
{
    DefaultTargets::get_default_devices_ref().clear();
}

template <int32_t log_level>
auto set_default_log_level() -> void
{
    DefaultTargets::set_default_log_level(log_level);
}

// Each default device in turn gets the text: those that take an extra integer
// with it (0 unless a level is given), the rest alone. Arguments after the text
// (or after an enum value, the level) are formatted into it, for each device;
// without arguments the text goes as it is. A null entry raises
// std::runtime_error and the devices before it got the text; an empty list
// sends nothing.

template <typename... FmtArgs>
auto send(File::StringViewType content, FmtArgs... fmt_args) -> void
{
    for (const auto& device : DefaultTargets::get_default_devices_ref()) {
        if (DefaultTargets::get_default_devices_ref().empty() || !device)
            Internal::throw_no_default_devices();
        if (device->has_optional_arg())
            device->receive_with_optional_arg(
                fmt::vformat(fmt::detail::to_string_view(content), RC_STD_MAKE_FORMAT_ARGS(fmt_args...)), 0);
        else
            device->receive(fmt::vformat(fmt::detail::to_string_view(content), RC_STD_MAKE_FORMAT_ARGS(fmt_args...)));
    }
}

template <EnumType OptionalArg, typename... FmtArgs>
auto send(File::StringViewType content, OptionalArg optional_arg, FmtArgs... fmt_args) -> void
{
    for (const auto& device : DefaultTargets::get_default_devices_ref()) {
        if (DefaultTargets::get_default_devices_ref().empty() || !device)
            Internal::throw_no_default_devices();
        if (device->has_optional_arg())
            device->receive_with_optional_arg(
                fmt::vformat(fmt::detail::to_string_view(content), RC_STD_MAKE_FORMAT_ARGS(fmt_args...)),
                static_cast<int32_t>(optional_arg));
        else
            device->receive(fmt::vformat(fmt::detail::to_string_view(content), RC_STD_MAKE_FORMAT_ARGS(fmt_args...)));
    }
}

RC_DYNOUT_API auto send(File::StringViewType content) -> void;

template <EnumType OptionalArg>
auto send(File::StringViewType content, OptionalArg optional_arg) -> void
{
    for (const auto& device : DefaultTargets::get_default_devices_ref()) {
        if (DefaultTargets::get_default_devices_ref().empty() || !device)
            Internal::throw_no_default_devices();
        if (device->has_optional_arg())
            device->receive_with_optional_arg(content, static_cast<int32_t>(optional_arg));
        else
            device->receive(content);
    }
}

template <int32_t optional_arg, typename... FmtArgs>
auto send(File::StringViewType content, FmtArgs... fmt_args) -> void
{
    for (const auto& device : DefaultTargets::get_default_devices_ref()) {
        if (DefaultTargets::get_default_devices_ref().empty() || !device)
            Internal::throw_no_default_devices();
        if (device->has_optional_arg())
            device->receive_with_optional_arg(
                fmt::vformat(fmt::detail::to_string_view(content), RC_STD_MAKE_FORMAT_ARGS(fmt_args...)), optional_arg);
        else
            device->receive(fmt::vformat(fmt::detail::to_string_view(content), RC_STD_MAKE_FORMAT_ARGS(fmt_args...)));
    }
}

template <int32_t optional_arg>
auto send(File::StringViewType content) -> void
{
    for (const auto& device : DefaultTargets::get_default_devices_ref()) {
        if (DefaultTargets::get_default_devices_ref().empty() || !device)
            Internal::throw_no_default_devices();
        if (device->has_optional_arg())
            device->receive_with_optional_arg(content, optional_arg);
        else
            device->receive(content);
    }
}

RC_DYNOUT_API auto close_all_default_devices() -> void;

// Locks the default devices (or one device) until it goes out of scope, for
// several sends without interruption.
class Lock {
public:
    Lock()
    {
        for (const auto& device : DefaultTargets::get_default_devices_ref())
            device->lock();
    }
    Lock(OutputDevice* output_device) : m_output_device(output_device) { m_output_device->lock(); }
    Lock(const OutputDevice* output_device) : m_output_device(output_device) { m_output_device->lock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock()
    {
        if (m_output_device)
            m_output_device->unlock();
        else
            for (const auto& device : DefaultTargets::get_default_devices_ref())
                device->unlock();
    }

private:
    const OutputDevice* m_output_device{};
};

} // namespace RC::Output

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

// The text with its arguments formatted into it.
template <typename... FmtArgs>
auto formatted(File::StringViewType content, FmtArgs&... fmt_args) -> File::StringType
{
    return fmt::vformat(fmt::detail::to_string_view(content), RC_STD_MAKE_FORMAT_ARGS(fmt_args...));
}

// Every send ends here. Each default device in turn gets the text (text() is
// made for each device) and, when it takes one, the extra integer; a null
// entry raises std::runtime_error after the devices before it got the text.
template <typename MakeText>
auto deliver(const MakeText& text, int32_t extra) -> void
{
    for (const auto& device : DefaultTargets::get_default_devices_ref()) {
        if (!device)
            throw_no_default_devices();
        if (!device->has_optional_arg()) {
            device->receive(text());
            continue;
        }
        device->receive_with_optional_arg(text(), extra);
    }
}
} // namespace Internal

template <int32_t log_level>
auto set_default_log_level() -> void
{
    DefaultTargets::set_default_log_level(log_level);
}

template <typename DeviceType>
auto set_default_devices() -> DeviceType&
{
    auto& added = DefaultTargets::get_default_devices_ref().emplace_back(std::make_unique<DeviceType>());
    return static_cast<DeviceType&>(*added);
}

inline auto clear_all_default_devices() -> void
{
    DefaultTargets::get_default_devices_ref().clear();
}

// The shapes of send. Arguments after the text (or after an enum value or a
// template integer, which is the level) are formatted into it, for each
// device; without arguments the text goes as it is. The extra integer a
// device may take is the level, else 0. An empty list of devices sends nothing.
RC_DYNOUT_API auto send(File::StringViewType content) -> void;

template <typename... FmtArgs>
auto send(File::StringViewType content, FmtArgs... fmt_args) -> void
{
    Internal::deliver([&] { return Internal::formatted(content, fmt_args...); }, 0);
}

template <EnumType OptionalArg>
auto send(File::StringViewType content, OptionalArg optional_arg) -> void
{
    Internal::deliver([&] { return content; }, static_cast<int32_t>(optional_arg));
}

template <EnumType OptionalArg, typename... FmtArgs>
auto send(File::StringViewType content, OptionalArg optional_arg, FmtArgs... fmt_args) -> void
{
    Internal::deliver([&] { return Internal::formatted(content, fmt_args...); }, static_cast<int32_t>(optional_arg));
}

template <int32_t optional_arg>
auto send(File::StringViewType content) -> void
{
    Internal::deliver([&] { return content; }, optional_arg);
}

template <int32_t optional_arg, typename... FmtArgs>
auto send(File::StringViewType content, FmtArgs... fmt_args) -> void
{
    Internal::deliver([&] { return Internal::formatted(content, fmt_args...); }, optional_arg);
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
        if (!m_output_device) {
            for (const auto& each : DefaultTargets::get_default_devices_ref())
                each->unlock();
            return;
        }
        m_output_device->unlock();
    }

private:
    const OutputDevice* m_output_device{};
};

} // namespace RC::Output

#pragma once
// A destination for log text.
#include <cstdint>

#include <DynamicOutput/Common.hpp>
#include <File/Macros.hpp>

namespace RC {
namespace Color {
enum Color { Default, NoColor, Cyan, Yellow, Red, Green, Blue, Purple };
}
namespace LogLevel {
// Unscoped on purpose: a level converts to the int32_t that devices receive.
// clang-format off
enum LogLevel { Default = Color::Default, Normal = Color::NoColor, Verbose = Color::Cyan, Warning = Color::Yellow,
                Error = Color::Red };
// clang-format on
} // namespace LogLevel
} // namespace RC

namespace RC::Output {

// A device either takes an extra integer with the text (has_optional_arg) or
// receives the text alone.
class RC_DYNOUT_API OutputDevice {
public:
    // What set_formatter takes: the text as the device will write it.
    using Formatter = File::StringType (*)(File::StringViewType);

protected:
    // The device's state, in the host's layout.
    mutable bool m_is_device_ready = false;
    Formatter m_formatter = &default_format_string;

public:
    virtual ~OutputDevice() = default;

    virtual auto has_optional_arg() const -> bool;
    virtual auto receive(File::StringViewType fmt) const -> void = 0;
    virtual auto receive_with_optional_arg(File::StringViewType fmt, int32_t optional_arg = 0) const -> void;
    virtual auto lock() const -> void {}
    virtual auto unlock() const -> void {}

    auto set_formatter(Formatter new_formatter) -> void;

protected:
    static auto default_format_string(File::StringViewType text) -> File::StringType;
};

} // namespace RC::Output

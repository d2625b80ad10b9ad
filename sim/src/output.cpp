/*
 * Keeps the process-wide output state: the list of default devices, the default log level and the
 * internal error flag. The plain send and close functions forward to the templated send and to
 * DefaultTargets.
 */
#include <DynamicOutput/Output.hpp>

#include <stdexcept>

namespace RC::Output {

bool OutputDevice::has_optional_arg() const
{
    return false;
}

void OutputDevice::receive_with_optional_arg(File::StringViewType text, int32_t) const
{
    // The argument is dropped here, so a device without its own override still gets the text
    // through receive.
    receive(text);
}

void OutputDevice::set_formatter(Formatter new_formatter)
{
    m_formatter = new_formatter;
}

File::StringType OutputDevice::default_format_string(File::StringViewType text)
{
    return File::StringType(text);
}

namespace {
int32_t g_default_log_level = LogLevel::Normal;
}

void DefaultTargets::set_default_log_level(int32_t log_level)
{
    g_default_log_level = log_level;
}

int32_t DefaultTargets::get_default_log_level()
{
    return g_default_log_level;
}

OutputDevicesContainerType& DefaultTargets::get_default_devices_ref()
{
    // Built on first use, so static initialisers elsewhere can add devices without depending on
    // initialisation order.
    static OutputDevicesContainerType devices;
    return devices;
}

void DefaultTargets::close_all_default_devices()
{
    get_default_devices_ref().clear();
}

namespace {
bool g_internal_error = false;
}

bool has_internal_error()
{
    return g_internal_error;
}

void Internal::throw_no_default_devices()
{
    // Set before throwing, so the failure stays visible even if a caller swallows the exception.
    g_internal_error = true;
    throw std::runtime_error("[Output::send] Attempted to send but there were no default devices. Please specify at "
                             "least one default device or construct a Targets object and supply your own devices.");
}

void send(File::StringViewType content)
{
    send<0>(content);
}

void close_all_default_devices()
{
    DefaultTargets::close_all_default_devices();
}

} // namespace RC::Output

#pragma once
// The host's log output: default devices and the host's own send.
#include <cstdint>
#include <memory>
#include <vector>

#include "ue4ss/api.hpp"
#include "ue4ss/chars.hpp"

namespace RC::Output {

// A destination for log text. A device either takes an extra integer with
// the text (has_optional_arg) or receives the text alone.
class RC_UE4SS_API OutputDevice {
public:
    OutputDevice();
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;
    virtual ~OutputDevice();

    virtual bool has_optional_arg() const;
    virtual void receive(StringViewType text) const = 0;
    virtual void receive_with_optional_arg(StringViewType text, std::int32_t optional_arg) const;
};

using DeviceList = std::vector<std::unique_ptr<OutputDevice>>;

namespace DefaultTargets {
// The default device list. Entries may be null; senders decide what that means.
RC_UE4SS_API DeviceList& get_default_devices_ref();
} // namespace DefaultTargets

// The host's own send: every default device receives the text alone.
// A null entry raises std::runtime_error; devices before it got the text.
RC_UE4SS_API void send(StringViewType text);

// Text raised for a null entry in the default device list.
RC_UE4SS_API const char* no_default_devices_message();

} // namespace RC::Output

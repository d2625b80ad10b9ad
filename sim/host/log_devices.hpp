#pragma once
// The host program's log devices: the console and the log file, each text as
// received, with the simulated time at the start of each line if asked.
#include <cstdio>
#include <functional>
#include <string>

#include "sim/devices.hpp"

namespace ue4ss_sim {

class StreamDevice : public RC::Output::OutputDevice {
public:
    // `clock` gives the text put at the start of each line; empty for none.
    // With `owned`, the stream is closed with the device.
    StreamDevice(std::FILE* stream, bool owned, std::function<std::string()> clock);
    ~StreamDevice() override;
    bool has_optional_arg() const override { return true; }
    void receive(RC::StringViewType text) const override;
    void receive_with_optional_arg(RC::StringViewType text, std::int32_t level) const override;

private:
    std::FILE* m_stream;
    bool m_owned;
    std::function<std::string()> m_clock;
    mutable bool m_line_start = true;
};

} // namespace ue4ss_sim

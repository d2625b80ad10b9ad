/*
 * Writes log texts to a C stream, with the clock's text before each line if a clock was given. A
 * text may hold several lines or only part of one, so m_line_start remembers between calls whether
 * the next one begins a line.
 */
#include "log_devices.hpp"

namespace ue4ss_sim {

StreamDevice::StreamDevice(std::FILE* stream, bool owned, std::function<std::string()> clock)
    : m_stream(stream), m_owned(owned), m_clock(std::move(clock))
{
}

StreamDevice::~StreamDevice()
{
    if (m_owned && m_stream)
        std::fclose(m_stream);
}

void StreamDevice::receive(RC::StringViewType text) const
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(STR('\n'), start);
        std::size_t stop = end == RC::StringViewType::npos ? text.size() : end + 1;
        if (m_line_start && m_clock)
            out += m_clock();
        out += sim::to_display_utf8(text.substr(start, stop - start));
        // Receiving "a" and then "b\n" gives one prefix, before the a.
        m_line_start = end != RC::StringViewType::npos;
        start = stop;
    }
    std::fwrite(out.data(), 1, out.size(), m_stream);
    std::fflush(m_stream);
}

void StreamDevice::receive_with_optional_arg(RC::StringViewType text, std::int32_t) const
{
    receive(text);
}

} // namespace ue4ss_sim

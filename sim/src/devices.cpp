/*
 * Passes host log text on to a stream, a file or a list in memory. Each receiving method first
 * offers its text to EventLoop::hold_line(): on a loop's thread the text is queued, and
 * EventLoop::finish() sends it through the same method again later. Streams therefore get their
 * prefix when the text is really written.
 */
#include "sim/devices.hpp"
#include "sim/event_loop.hpp"

#include <cerrno>
#include <system_error>

#include "sim/utf16.hpp"

namespace sim {

std::string to_display_utf8(RC::StringViewType text)
{
    return display_utf8_of(text);
}

RC::StringType from_utf8(std::string_view text)
{
    return utf16_from_utf8<RC::CharType>(text);
}

StreamDevice::StreamDevice(std::FILE* stream, bool owned, PrefixFn prefix)
    : m_stream(stream), m_owned(owned), m_prefix(std::move(prefix))
{
}

StreamDevice::~StreamDevice()
{
    if (m_owned && m_stream)
        std::fclose(m_stream);
}

void StreamDevice::receive(RC::StringViewType text) const
{
    // A null stream, as from a file that did not open, drops the text before it can be queued.
    if (!m_stream || EventLoop::hold_line(this, text, std::nullopt))
        return;
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(STR('\n'), start);
        std::size_t stop = end == RC::StringViewType::npos ? text.size() : end + 1;
        if (m_line_start && m_prefix)
            out += m_prefix();
        out += to_display_utf8(text.substr(start, stop - start));
        // Kept between calls, as a line may arrive in pieces: "a\nb" and then "c\n" give a prefix
        // before a and b, but none before c.
        m_line_start = end != RC::StringViewType::npos;
        start = stop;
    }
    // Reset so that an older error is not reported as this write's.
    errno = 0;
    bool written = std::fwrite(out.data(), 1, out.size(), m_stream) == out.size();
    // The flush comes first in the condition, so it runs even after a short write.
    written = std::fflush(m_stream) == 0 && written;
    // The first failure is kept; later ones do not replace it.
    if (!written && m_write_error.empty())
        m_write_error = errno ? std::generic_category().message(errno) : "write failed";
}

void StreamDevice::receive_with_optional_arg(RC::StringViewType text, std::int32_t level) const
{
    if (!EventLoop::hold_line(this, text, level))
        receive(text);
}

ConsoleDevice::ConsoleDevice(std::FILE* stream, PrefixFn prefix) : StreamDevice(stream, false, std::move(prefix)) {}

namespace {
std::FILE* open_for_writing(const std::filesystem::path& path)
{
#if defined(_WIN32)
    // Binary mode keeps each newline a single byte on Windows; an existing file is emptied.
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}
} // namespace

FileDevice::FileDevice(const std::filesystem::path& path, PrefixFn prefix)
    : StreamDevice(open_for_writing(path), true, std::move(prefix))
{
}

void CaptureDevice::receive(RC::StringViewType text) const
{
    if (EventLoop::hold_line(this, text, std::nullopt))
        return;
    m_entries.push_back({RC::StringType(text), std::nullopt});
}

void CaptureDevice::receive_with_optional_arg(RC::StringViewType text, std::int32_t level) const
{
    if (EventLoop::hold_line(this, text, level))
        return;
    m_entries.push_back({RC::StringType(text), level});
}

} // namespace sim

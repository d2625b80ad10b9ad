#include "sim/devices.hpp"

#include <cerrno>
#include <system_error>

namespace sim {

std::string to_display_utf8(RC::StringViewType text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

RC::StringType from_utf8(std::string_view text)
{
    RC::StringType out;
    std::size_t i = 0;
    auto unit = [&](char32_t c) { out += static_cast<RC::CharType>(c); };
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        char32_t c;
        std::size_t extra;
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            unit(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (std::size_t k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (!ok) {
            unit(0xFFFD);
            ++i;
            continue;
        }
        i += extra + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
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
    if (!m_stream)
        return;
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(STR('\n'), start);
        std::size_t stop = end == RC::StringViewType::npos ? text.size() : end + 1;
        if (m_line_start && m_prefix)
            out += m_prefix();
        out += to_display_utf8(text.substr(start, stop - start));
        m_line_start = end != RC::StringViewType::npos;
        start = stop;
    }
    errno = 0;
    bool written = std::fwrite(out.data(), 1, out.size(), m_stream) == out.size();
    written = std::fflush(m_stream) == 0 && written;
    if (!written && m_write_error.empty())
        m_write_error = errno ? std::generic_category().message(errno) : "write failed";
}

void StreamDevice::receive_with_optional_arg(RC::StringViewType text, std::int32_t) const
{
    receive(text);
}

ConsoleDevice::ConsoleDevice(std::FILE* stream, PrefixFn prefix) : StreamDevice(stream, false, std::move(prefix)) {}

namespace {
std::FILE* open_for_writing(const std::filesystem::path& path)
{
#if defined(_WIN32)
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
    m_entries.push_back({RC::StringType(text), std::nullopt});
}

void CaptureDevice::receive_with_optional_arg(RC::StringViewType text, std::int32_t level) const
{
    m_entries.push_back({RC::StringType(text), level});
}

} // namespace sim

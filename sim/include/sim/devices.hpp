#pragma once
// Output devices of the stand-in host.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <Common.hpp>
#include <DynamicOutput/Output.hpp>

namespace sim {

// Lenient UTF-16 to UTF-8 for display: an unpaired surrogate becomes U+FFFD.
RC_UE4SS_API std::string to_display_utf8(RC::StringViewType text);
RC_UE4SS_API RC::StringType from_utf8(std::string_view text);

// Text put at the start of each line (e.g. the simulated time); empty for none.
using PrefixFn = std::function<std::string()>;

// Writes each text as received to a stdio stream as UTF-8, with the prefix at
// the start of every line. A text without a line feed leaves the line open.
class RC_UE4SS_API StreamDevice : public RC::Output::OutputDevice {
public:
    StreamDevice(std::FILE* stream, bool owned, PrefixFn prefix);
    ~StreamDevice() override;
    bool has_optional_arg() const override { return true; }
    void receive(RC::StringViewType text) const override;
    void receive_with_optional_arg(RC::StringViewType text, std::int32_t level) const override;
    // Why the first write that failed failed (e.g. "No space left on device"); empty while none has.
    const std::string& write_error() const { return m_write_error; }

protected:
    std::FILE* stream() const { return m_stream; }

private:
    std::FILE* m_stream;
    bool m_owned;
    PrefixFn m_prefix;
    mutable bool m_line_start = true;
    mutable std::string m_write_error;
};

// The console: standard output unless told otherwise.
class RC_UE4SS_API ConsoleDevice : public StreamDevice {
public:
    explicit ConsoleDevice(std::FILE* stream = stdout, PrefixFn prefix = {});
};

// A log file, created anew.
class RC_UE4SS_API FileDevice : public StreamDevice {
public:
    explicit FileDevice(const std::filesystem::path& path, PrefixFn prefix = {});
    bool ok() const { return stream() != nullptr; }
};

// Records each received text with its level, or no level when it had none.
class RC_UE4SS_API CaptureDevice : public RC::Output::OutputDevice {
public:
    struct Entry {
        RC::StringType text;
        std::optional<std::int32_t> level;
        bool operator==(const Entry&) const = default;
    };

    explicit CaptureDevice(bool takes_level = true) : m_takes_level(takes_level) {}
    bool has_optional_arg() const override { return m_takes_level; }
    void receive(RC::StringViewType text) const override;
    void receive_with_optional_arg(RC::StringViewType text, std::int32_t level) const override;

    const std::vector<Entry>& entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    bool m_takes_level;
    mutable std::vector<Entry> m_entries;
};

} // namespace sim

#pragma once
// UTF-8 and the UTF-16 texts of scenarios, and paths as UTF-8, without the
// host's library.
#include <filesystem>
#include <string>
#include <string_view>

namespace sim::scenario {

// UTF-8 to UTF-16: a byte that starts no valid sequence becomes U+FFFD.
std::u16string text_from_utf8(std::string_view text);
// UTF-16 to UTF-8 for display: an unpaired surrogate becomes U+FFFD.
std::string display_utf8(std::u16string_view text);

// A path as messages show it: UTF-8, any unpaired surrogate as U+FFFD.
std::string path_text(const std::filesystem::path& path);
// A path from UTF-8 text (a scenario's mod or file name).
inline std::filesystem::path utf8_path(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace sim::scenario

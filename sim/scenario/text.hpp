#pragma once
// UTF-8 and the UTF-16 texts of scenarios, without the host's library.
#include <string>
#include <string_view>

namespace sim::scenario {

// UTF-8 to UTF-16: a byte that starts no valid sequence becomes U+FFFD.
std::u16string text_from_utf8(std::string_view text);
// UTF-16 to UTF-8 for display: an unpaired surrogate becomes U+FFFD.
std::string display_utf8(std::u16string_view text);

} // namespace sim::scenario

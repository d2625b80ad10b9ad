/*
 * Forwards the text and path conversions to the helpers of sim/utf16.hpp, which text.hpp thus need
 * not include.
 */
#include "scenario/model/text.hpp"

#include "sim/utf16.hpp"

namespace sim::scenario {

std::u16string text_from_utf8(std::string_view text)
{
    return utf16_from_utf8<char16_t>(text);
}

std::string display_utf8(std::u16string_view text)
{
    return display_utf8_of(text);
}

std::string path_text(const std::filesystem::path& path)
{
    return display_path(path);
}

} // namespace sim::scenario

/*
 * Looks up an exported object's layout by name in the header's own tables, instantiated for the
 * host's string size, and joins their names for messages.
 */
#include "scenario/model/exported_layouts.hpp"

#include <string>

#include <String/StringType.hpp>

namespace sim::scenario {
namespace {
namespace Exported = Brio::Exported;
constexpr std::size_t S = sizeof(RC::StringType);
} // namespace

const Exported::Layout* exported_layout(std::string_view export_name)
{
    for (const Exported::Layout* layout : Exported::kLayouts<S>)
        if (layout->export_name == export_name)
            return layout;
    return nullptr;
}

const char* exported_layout_names()
{
    // Static, so the returned pointer stays valid after the call; the separator is left out before
    // the first name.
    static const std::string names = [] {
        std::string text;
        for (const Exported::Layout* layout : Exported::kLayouts<S>)
            text.append(text.empty() ? "" : ", ").append(layout->export_name);
        return text;
    }();
    return names.c_str();
}

} // namespace sim::scenario

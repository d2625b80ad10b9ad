#pragma once
// Field layouts of the objects the mod exports to other mods, as another mod
// reads them: Get_Brio_Anim_CORE (the animation core) and Get_Brio_CORE (the
// shared core). They come from the mod's public header for sibling mods.
#include <cstddef>
#include <string_view>

// Standard headers only, and the one header of the mod the stand-in includes.
#include "brio/sibling_api.hpp"

namespace sim::scenario {

using FieldKind = Brio::Exported::FieldKind;
using ExportedField = Brio::Exported::Field;

// The layout behind an export, at the host's string size, or null for an
// export without a known layout.
const Brio::Exported::Layout* exported_layout(std::string_view export_name);
// "Get_Brio_Anim_CORE, Get_Brio_CORE", for messages.
const char* exported_layout_names();
// Number of words in a Words field.
inline constexpr std::size_t kWordsCount = Brio::Exported::kWordsCount;

} // namespace sim::scenario

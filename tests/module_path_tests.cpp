// The sibling's module path: a Windows path join, then backslashes only.
#include <gtest/gtest.h>

#include "core/module_path.hpp"
#include "sim/devices.hpp"

namespace {

// A folder that already ends in a slash of either kind gets no second one, and an empty folder
// adds nothing in front.
TEST(ModulePath, JoinsWithOneBackslashAndTurnsEveryForwardSlashIntoABackslash)
{
    struct Case {
        const RC::CharType* folder;
        const RC::CharType* joined;
    };
    // A lone drive letter such as "C:" takes no separator, because "C:dlls" and "C:\dlls" are
    // different places on Windows. "1:" is not a drive, so it is joined like an ordinary folder.
    const Case cases[] = {
        {STR("C:\\Game\\Mods\\Trellis"), STR("C:\\Game\\Mods\\Trellis\\dlls\\main.dll")},
        {STR("C:\\Game\\Mods\\Trellis\\"), STR("C:\\Game\\Mods\\Trellis\\dlls\\main.dll")},
        {STR("C:/Game/Mods/Trellis"), STR("C:\\Game\\Mods\\Trellis\\dlls\\main.dll")},
        {STR("C:/Game/Mods/Trellis/"), STR("C:\\Game\\Mods\\Trellis\\dlls\\main.dll")},
        {STR("/srv/Mods/Trellis"), STR("\\srv\\Mods\\Trellis\\dlls\\main.dll")},
        {STR(""), STR("dlls\\main.dll")},
        {STR("C:"), STR("C:dlls\\main.dll")},
        {STR("z:"), STR("z:dlls\\main.dll")},
        {STR("1:"), STR("1:\\dlls\\main.dll")},
        {STR("\\"), STR("\\dlls\\main.dll")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Brio::JoinModulePath(c.folder, STR("dlls/main.dll")), RC::StringType(c.joined))
            << "folder \"" << sim::to_display_utf8(c.folder) << '"';
}

} // namespace

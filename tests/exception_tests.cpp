// Which errors reach the host: only the null default device's runtime_error
// and allocation failure. Everything else is contained inside the mod.
#include <fstream>

#include <gtest/gtest.h>

#include "support/blueprint_assets.hpp"
#include "support/mod_session.hpp"

using mloaf_test::BlueprintAssets;
using mloaf_test::Line;
using mloaf_test::ModSession;

namespace {
const RC::StringType kMod = STR("MLoaf_AnimFramework");

bool Logged(const ModSession& session, RC::StringViewType text)
{
    for (const auto& t : session.texts())
        if (t == RC::StringType(text) + STR("\n"))
            return true;
    return false;
}
} // namespace

TEST(Exceptions, ANullDefaultDeviceStillRaisesIntoTheHostAfterTheDevicesBeforeIt)
{
    ModSession session;
    RC::Output::DefaultTargets::get_default_devices_ref().push_back(nullptr);
    auto& loader = session.loader();
    EXPECT_FALSE(loader.load_mods());
    ASSERT_EQ(loader.errors().size(), 1u);
    EXPECT_NE(loader.errors()[0].find("start_mod threw: [Output::send] Attempted to send"), std::string::npos);
    EXPECT_EQ(session.entries(), (std::vector{Line(STR("Maple Loaf C++ Side Initialized!"))}));
    RC::Output::DefaultTargets::get_default_devices_ref().pop_back();
}

TEST(Exceptions, ARejectedResponseTextIsContainedAndStillAnswered)
{
    ModSession session;
    auto assets = BlueprintAssets::Create(session.world());
    auto& loader = session.load();
    session.notify(sim::Notification::UnrealInit);
    session.world().tick(0.25f);
    session.clear_log();
    RC::StringType text = STR("A");
    text.push_back(static_cast<RC::CharType>(0xD800));
    text += STR("B");
    EXPECT_EQ(assets.CallGetResponse(session.world(), text), STR("CPPResponse"));
    ASSERT_EQ(session.entries().size(), 1u);
    EXPECT_TRUE(loader.errors().empty());
}

TEST(Exceptions, ASiblingFolderTheFileApiCannotTakeIsContainedInTheLink)
{
    ModSession session;
    // Linux: a folder name that is not UTF-8 cannot be read as UTF-16.
    // Windows: a character outside the ANSI code page (unless the code page is UTF-8).
#if defined(_WIN32)
    auto root = session.mods_dir().parent_path() / std::filesystem::path(L"\u4E2D\u6587");
#else
    auto root = session.mods_dir().parent_path() / std::filesystem::path("bad\xFF");
#endif
    auto mods = root / "Mods";
    for (const char* name : {"MLoaf_AnimFramework", "Trellis"}) {
        std::filesystem::create_directories(mods / name / "dlls");
        std::filesystem::copy_file(mloaf_test::BuiltModLibrary(), mods / name / "dlls" / sim::kModLibraryFile);
        std::ofstream(mods / name / "enabled.txt").flush();
    }
    {
        sim::ModLoader loader(mods);
        EXPECT_TRUE(loader.load_mods());
        loader.notify(sim::Notification::CppModsLoaded);
        for (const auto& e : loader.errors())
            ADD_FAILURE() << e;
#if !defined(_WIN32)
        EXPECT_TRUE(Logged(session, STR("Brio_Core : Link : Trellis module path cannot be converted to the file-API "
                                        "code page; not linked")));
#endif
    }
    std::filesystem::remove_all(root);
}

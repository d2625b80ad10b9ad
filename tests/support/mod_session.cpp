/*
 * Runs a simulated host for one test: resets the shared world, copies built libraries into a
 * temporary Mods folder, and loads them through a loader made on demand. Libraries are found
 * relative to the test executable's directory. Sessions share one world, so a second one alive at
 * the same time would wipe the first one's state. The free functions build expected log entries
 * and tick names to compare with what was recorded.
 */
#include "support/mod_session.hpp"

#include <gtest/gtest.h>

namespace mloaf_test {

std::filesystem::path BuiltModsDir()
{
    return sim::executable_dir().parent_path() / "Mods";
}

std::filesystem::path BuiltModLibrary()
{
    return BuiltModsDir() / "MLoaf_AnimFramework" / "dlls" / sim::kModLibraryFile;
}

std::filesystem::path BuiltFixture(const std::string& name)
{
    return sim::executable_dir().parent_path() / "fixtures" / name / sim::kModLibraryFile;
}

ModSession::ModSession(bool with_mod) : m_folder(sim::temp_base(), "mloaf-test-")
{
    sim::World::get().reset();
    if (with_mod)
        add_mod("MLoaf_AnimFramework", BuiltModLibrary());
}

ModSession::~ModSession()
{
    // Mods unload while the world still holds what they registered; only then is it emptied for
    // the next test.
    shutdown();
    sim::World::get().reset();
}

void ModSession::add_mod(const std::string& name, const std::filesystem::path& library, bool enabled)
{
    m_folder.place(name, library, enabled);
}

sim::ModLoader& ModSession::loader()
{
    // Also makes a new loader, on the same folder, after shutdown() has dropped the old one.
    if (!m_loader)
        m_loader = std::make_unique<sim::ModLoader>(m_folder.mods_dir());
    return *m_loader;
}

sim::ModLoader& ModSession::load()
{
    auto& l = loader();
    bool ok = l.load_mods();
    // Does not stop here, so the loader's own errors below are reported too.
    EXPECT_TRUE(ok);
    for (const auto& e : l.errors())
        ADD_FAILURE() << e;
    return l;
}

void ModSession::shutdown()
{
    // Null when nothing was loaded or on a second call, as when a test shuts down before the
    // destructor does.
    if (m_loader)
        m_loader->shutdown();
    m_loader.reset();
}

std::vector<RC::StringType> ModSession::texts() const
{
    std::vector<RC::StringType> out;
    for (const auto& e : entries())
        out.push_back(e.text);
    return out;
}

Entry Line(RC::StringViewType text, int level)
{
    return {RC::StringType(text) + STR("\n"), level};
}

Entry Raw(RC::StringViewType text, std::optional<int> level)
{
    return {RC::StringType(text), level};
}

std::vector<RC::StringType> TickNames(const sim::World& world)
{
    std::vector<RC::StringType> out;
    for (const auto& t : world.tick_callbacks())
        out.push_back(t.owner + STR("/") + t.name);
    return out;
}

std::vector<RC::StringType> DiscoveryTicks()
{
    return {STR("Brio_Anim_Core/Brio_Anim_EngineBPScan"), STR("MLoaf/MLoaf_EngineBPScan")};
}

} // namespace mloaf_test

namespace sim {
// Readable failure output for captured entries.
void PrintTo(const CaptureDevice::Entry& entry, std::ostream* os)
{
    *os << '"' << to_display_utf8(entry.text) << '"'
        << (entry.level ? " level " + std::to_string(*entry.level) : " no level");
}
} // namespace sim

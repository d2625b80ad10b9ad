#include "support/mod_session.hpp"

#include <atomic>
#include <chrono>
#include <fstream>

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

namespace {
std::filesystem::path FreshRoot()
{
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto root = std::filesystem::temp_directory_path() /
                ("mloaf-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root);
    return root;
}
} // namespace

ModSession::ModSession(bool with_mod) : m_root(FreshRoot()), m_mods(m_root / "Mods")
{
    std::filesystem::create_directories(m_mods);
    sim::World::get().reset();
    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    m_saved_devices = std::move(devices);
    devices.clear();
    auto capture = std::make_unique<sim::CaptureDevice>();
    m_capture = capture.get();
    devices.push_back(std::move(capture));
    if (with_mod)
        add_mod("MLoaf_AnimFramework", BuiltModLibrary());
}

ModSession::~ModSession()
{
    shutdown();
    sim::World::get().reset();
    RC::Output::DefaultTargets::get_default_devices_ref() = std::move(m_saved_devices);
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

void ModSession::add_mod(const std::string& name, const std::filesystem::path& library, bool enabled)
{
    auto dlls = m_mods / name / "dlls";
    std::filesystem::create_directories(dlls);
    std::filesystem::copy_file(library, dlls / sim::kModLibraryFile, std::filesystem::copy_options::overwrite_existing);
    if (enabled)
        std::ofstream(m_mods / name / "enabled.txt").flush();
}

sim::ModLoader& ModSession::loader()
{
    if (!m_loader)
        m_loader = std::make_unique<sim::ModLoader>(m_mods);
    return *m_loader;
}

sim::ModLoader& ModSession::load()
{
    auto& l = loader();
    bool ok = l.load_mods();
    EXPECT_TRUE(ok);
    for (const auto& e : l.errors())
        ADD_FAILURE() << e;
    return l;
}

void ModSession::shutdown()
{
    if (m_loader)
        m_loader->shutdown();
    m_loader.reset();
}

std::vector<RC::StringType> ModSession::texts() const
{
    std::vector<RC::StringType> out;
    for (const auto& e : m_capture->entries())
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

} // namespace mloaf_test

namespace sim {
// Readable failure output for captured entries.
void PrintTo(const CaptureDevice::Entry& entry, std::ostream* os)
{
    *os << '"' << to_display_utf8(entry.text) << '"' << (entry.level ? " level " + std::to_string(*entry.level) : " no level");
}
} // namespace sim

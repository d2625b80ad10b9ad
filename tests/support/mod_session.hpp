#pragma once
// A host session for tests: a fresh Mods folder holding copies of the built
// mod libraries, a capturing default device, and the stand-in's loader.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sim/devices.hpp"
#include "sim/loader.hpp"
#include "sim/session.hpp"
#include "sim/world.hpp"

namespace mloaf_test {

using Entry = sim::CaptureDevice::Entry;

std::filesystem::path BuiltModsDir();
// The built mod library, <build>/Mods/MLoaf_AnimFramework/dlls/main.dll.
std::filesystem::path BuiltModLibrary();
// A built fixture library, <build>/fixtures/<name>/main.dll.
std::filesystem::path BuiltFixture(const std::string& name);

class ModSession {
public:
    // With with_mod, the Mods folder holds MLoaf_AnimFramework, enabled.
    explicit ModSession(bool with_mod = true);
    ModSession(const ModSession&) = delete;
    ModSession& operator=(const ModSession&) = delete;
    ~ModSession();

    const std::filesystem::path& mods_dir() const { return m_folder.mods_dir(); }
    // Copies a library into <Mods>/<name>/dlls/main.dll.
    void add_mod(const std::string& name, const std::filesystem::path& library, bool enabled = true);

    sim::ModLoader& loader();
    // Creates the loader and loads every enabled mod; fails the test on an error.
    sim::ModLoader& load();
    void notify(sim::Notification notification) { loader().notify(notification); }
    // Unloads every mod now (the destructor does it otherwise).
    void shutdown();

    sim::World& world() { return sim::World::get(); }
    sim::CaptureDevice& capture() { return m_devices.capture(); }
    const std::vector<Entry>& entries() const { return m_devices.capture().entries(); }
    // The received texts, in order.
    std::vector<RC::StringType> texts() const;
    void clear_log() { m_devices.capture().clear(); }

    // An export of a loaded mod's library, cast to its type; null if missing.
    template <typename Fn>
    Fn symbol(const std::string& mod, const char* name) const
    {
        return reinterpret_cast<Fn>(m_loader ? m_loader->symbol(sim::from_utf8(mod), name) : nullptr);
    }

private:
    sim::ModsFolder m_folder;
    sim::DefaultDevices m_devices;
    std::unique_ptr<sim::ModLoader> m_loader;
};

// A line as the log operations send it: the text and a line feed, at level 1.
Entry Line(RC::StringViewType text, int level = 1);
// A text sent without a line feed, with the given level or none.
Entry Raw(RC::StringViewType text, std::optional<int> level = std::nullopt);

// The engine-tick callbacks registered, as "owner/name", in order.
std::vector<RC::StringType> TickNames(const sim::World& world);
// The mod's two discovery callbacks, which stay registered, idle, once
// discovery is over: the animation core's, then the bridge's.
std::vector<RC::StringType> DiscoveryTicks();

} // namespace mloaf_test

namespace sim {
// Readable failure output for captured entries (found by GoogleTest through ADL).
void PrintTo(const CaptureDevice::Entry& entry, std::ostream* os);
} // namespace sim

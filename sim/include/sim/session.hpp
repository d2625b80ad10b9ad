#pragma once
// What a host session sets up around the loader, the same for the program's
// scenario runner and for the tests: the default devices taken over, and a
// fresh Mods folder that libraries are placed in as mods.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <Common.hpp>
#include <DynamicOutput/Output.hpp>

#include "sim/devices.hpp"

namespace sim {

// Takes the default device list over: while it lives, the host log goes to its
// capture (and to the devices added); the list it found comes back at the end.
class RC_UE4SS_API DefaultDevices {
public:
    DefaultDevices();
    DefaultDevices(const DefaultDevices&) = delete;
    DefaultDevices& operator=(const DefaultDevices&) = delete;
    ~DefaultDevices();

    CaptureDevice& capture() { return *m_capture; }
    const CaptureDevice& capture() const { return *m_capture; }
    // Another device that receives the log, ahead of the capture.
    void add(std::unique_ptr<RC::Output::OutputDevice> device);

private:
    RC::Output::OutputDevicesContainerType m_saved;
    CaptureDevice* m_capture = nullptr;
};

// The folder the stand-in's own temporary folders go below: the system's temp
// folder (TMPDIR), unless its name is no text a mod can read (on Linux, bytes
// that are not UTF-8: a mod turns its folder into host text, and that fails),
// then /tmp. So no scenario depends on the bytes of TMPDIR.
RC_UE4SS_API std::filesystem::path temp_base();

// A folder of its own, <base>/<prefix><stamp>-<count>, holding a Mods folder;
// removed with everything in it at the end.
class RC_UE4SS_API ModsFolder {
public:
    // Throws std::filesystem::filesystem_error (naming the folder) when the
    // folder cannot be made, std::runtime_error when its Mods folder cannot.
    ModsFolder(const std::filesystem::path& base, std::string_view prefix);
    ModsFolder(const ModsFolder&) = delete;
    ModsFolder& operator=(const ModsFolder&) = delete;
    ~ModsFolder();

    const std::filesystem::path& root() const { return m_root; }
    // <root>/Mods
    const std::filesystem::path& mods_dir() const { return m_mods; }
    // Copies `library` into <Mods>/<name>/dlls/ under the host's library file
    // name, with enabled.txt beside dlls/ when `enabled`. Throws std::runtime_error.
    void place(const std::filesystem::path& name, const std::filesystem::path& library, bool enabled = true) const;
    // A mod folder without a library, enabled or not, with an empty dlls/ when
    // `with_dlls`. Throws std::runtime_error.
    void add_folder(const std::filesystem::path& name, bool enabled, bool with_dlls = false) const;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_mods;
};

} // namespace sim

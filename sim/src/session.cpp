/*
 * Sets up and clears away the surroundings of a run: the default output devices and a temporary
 * folder tree of mods. DefaultDevices swaps in a capture device for its lifetime and then puts the
 * saved list back; ModsFolder does the same kind of job for a folder on disk. Failures while
 * building throw and name the path.
 */
#include "sim/session.hpp"

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "sim/loader.hpp"
#include "sim/utf16.hpp"

namespace sim {
namespace {
namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what, const fs::path& path, const std::error_code& ec)
{
    throw std::runtime_error("cannot " + what + " " + display_path(path) + ": " + ec.message());
}

void make_folder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        fail("make the folder", folder, ec);
}

void mark_enabled(const fs::path& folder)
{
    std::ofstream out(folder / "enabled.txt");
    // The flush brings out a failed open as well as a failed write.
    if (!out.flush())
        throw std::runtime_error("cannot write " + display_path(folder / "enabled.txt"));
}
} // namespace

DefaultDevices::DefaultDevices()
{
    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    m_saved = std::move(devices);
    devices.clear();
    auto capture = std::make_unique<CaptureDevice>();
    // The list owns the device; this plain pointer is good only while the device stays in it.
    m_capture = capture.get();
    devices.push_back(std::move(capture));
}

DefaultDevices::~DefaultDevices()
{
    RC::Output::DefaultTargets::get_default_devices_ref() = std::move(m_saved);
}

void DefaultDevices::add(std::unique_ptr<RC::Output::OutputDevice> device)
{
    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    // Keeps the capture device last: [A, capture] becomes [A, new, capture]. The list must not be
    // empty here.
    devices.insert(devices.end() - 1, std::move(device));
}

fs::path temp_base()
{
    fs::path temp = fs::temp_directory_path();
#if !defined(_WIN32)
    // A path that cannot be turned into UTF-16 throws here and not later in the run.
    try {
        (void)temp.u16string();
    } catch (const std::exception&) {
        return fs::path("/tmp");
    }
#endif
    return temp;
}

ModsFolder::ModsFolder(const fs::path& base, std::string_view prefix)
{
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter separates folders made at the same clock reading: prefix "t-" and stamp 500 give
    // "t-500-0", then "t-500-1".
    fs::path root = base / (std::string(prefix) + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec)
        throw fs::filesystem_error("cannot make the folder", root, ec);
    m_root = std::move(root);
    m_mods = m_root / "Mods";
    // A constructor that throws gets no destructor call, so the root is removed by hand.
    try {
        make_folder(m_mods);
    } catch (...) {
        fs::remove_all(m_root, ec);
        throw;
    }
}

ModsFolder::~ModsFolder()
{
    std::error_code ec;
    // The error code form does not throw on a failed removal, which a destructor must not do.
    fs::remove_all(m_root, ec);
}

void ModsFolder::place(const fs::path& name, const fs::path& library, bool enabled) const
{
    fs::path folder = m_mods / name;
    make_folder(folder / "dlls");
    std::error_code ec;
    fs::copy_file(library, folder / "dlls" / kModLibraryFile, fs::copy_options::overwrite_existing, ec);
    if (ec)
        fail("copy the library", library, ec);
    // Written last, so a failed copy leaves no new marker. Passing false does not remove an
    // earlier one.
    if (enabled)
        mark_enabled(folder);
}

void ModsFolder::add_folder(const fs::path& name, bool enabled, bool with_dlls) const
{
    fs::path folder = m_mods / name;
    make_folder(with_dlls ? folder / "dlls" : folder);
    if (enabled)
        mark_enabled(folder);
}

} // namespace sim

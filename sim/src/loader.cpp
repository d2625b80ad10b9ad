#include "sim/loader.hpp"

#include <algorithm>
#include <exception>

#include "os.hpp"
#include "sim/devices.hpp"
#include "sim/world.hpp"

namespace sim {
namespace {
ModLoader* g_active = nullptr;
using StartMod = RC::CppUserModBase* (*)();
using UninstallMod = void (*)(RC::CppUserModBase*);

std::string utf8(const RC::StringType& text)
{
    return to_display_utf8(text);
}

std::string to_hex(const void* address)
{
    static const char digits[] = "0123456789abcdef";
    auto a = reinterpret_cast<std::uintptr_t>(address);
    std::string out;
    do {
        out.insert(out.begin(), digits[a & 0xF]);
        a >>= 4;
    } while (a);
    return "0x" + out;
}
} // namespace

std::filesystem::path executable_dir()
{
    return os::executable_dir();
}

const char* to_string(Notification notification)
{
    switch (notification) {
    case Notification::UnrealInit:
        return "on_unreal_init";
    case Notification::CppModsLoaded:
        return "on_cpp_mods_loaded";
    case Notification::Update:
        return "on_update";
    case Notification::UiInit:
        return "on_ui_init";
    case Notification::ProgramStart:
        return "on_program_start";
    }
    return "?";
}

ModLoader::ModLoader(std::filesystem::path mods_dir) : m_mods_dir(std::move(mods_dir))
{
    g_active = this;
    // The world refuses, and this loader reports, every call into a library it has unloaded.
    World::get().set_code_check([this](const void* code) {
        if (is_live_code(code))
            return true;
        error("refused a call into an unloaded library (code at " + to_hex(code) + ")");
        return false;
    });
}

ModLoader::~ModLoader()
{
    shutdown();
    if (g_active == this) {
        g_active = nullptr;
        World::get().set_code_check({});
    }
}

ModLoader* ModLoader::active()
{
    return g_active;
}

void ModLoader::error(std::string text)
{
    m_errors.push_back(std::move(text));
}

bool ModLoader::load_mods()
{
    std::error_code ec;
    if (!std::filesystem::is_directory(m_mods_dir, ec)) {
        error("mods folder not found: " + m_mods_dir.string());
        return false;
    }
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(m_mods_dir, ec))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    bool ok = true;
    for (const auto& folder : folders) {
        auto name = folder.filename().u16string();
        RC::StringType wide(name.begin(), name.end());
        if (record(wide))
            continue;
        auto mod = std::make_unique<RC::CppMod>(wide, folder);
        mod->set_installed(std::filesystem::exists(folder / "enabled.txt", ec));
        m_mods.push_back(std::move(mod));
        if (m_mods.back()->is_installed())
            ok = start(wide) && ok;
    }
    return ok;
}

bool ModLoader::start(const RC::StringType& name)
{
    auto* mod = record(name);
    if (!mod) {
        error("no mod named " + utf8(name));
        return false;
    }
    if (mod->is_started())
        return true;
    if (!mod->library_handle() && !load_library(name))
        return false;
    auto start_mod = reinterpret_cast<StartMod>(os::find_symbol(mod->library_handle(), "start_mod"));
    if (!start_mod) {
        error("mod " + utf8(name) + " has no start_mod export");
        return false;
    }
    try {
        mod->set_mod_object(start_mod());
    } catch (const std::exception& e) {
        error("mod " + utf8(name) + " threw from start_mod: " + e.what());
        return false;
    }
    mod->set_started(mod->mod_object() != nullptr);
    if (!mod->is_started())
        error("mod " + utf8(name) + ": start_mod returned null");
    return mod->is_started();
}

bool ModLoader::load_library(const RC::StringType& name)
{
    auto* mod = record(name);
    if (!mod) {
        error("no mod named " + utf8(name));
        return false;
    }
    if (mod->library_handle())
        return true;
    auto path = mod->get_path() / "dlls" / "main.dll";
    void* library = os::load_library(path);
    if (!library) {
        error("could not load " + path.string() + ": " + os::last_error());
        return false;
    }
    mod->set_library(library);
    os::watch_exit();
    auto range = os::library_range(library);
    m_live.push_back({library, {range.begin, range.end}});
    return true;
}

bool ModLoader::relocate(const RC::StringType& name, std::filesystem::path folder)
{
    auto* mod = record(name);
    if (!mod)
        return false;
    mod->set_path(std::move(folder));
    return true;
}

void ModLoader::notify(Notification notification)
{
    for (const auto& mod : m_mods) {
        auto* object = mod->mod_object();
        if (!mod->is_started() || !object)
            continue;
        try {
            switch (notification) {
            case Notification::UnrealInit:
                object->on_unreal_init();
                break;
            case Notification::CppModsLoaded:
                object->on_cpp_mods_loaded();
                break;
            case Notification::Update:
                object->on_update();
                break;
            case Notification::UiInit:
                object->on_ui_init();
                break;
            case Notification::ProgramStart:
                object->on_program_start();
                break;
            }
        } catch (const std::exception& e) {
            error("mod " + utf8(mod->get_name()) + " threw from " + to_string(notification) + ": " + e.what());
        }
    }
}

bool ModLoader::uninstall(const RC::StringType& name)
{
    auto* mod = record(name);
    if (!mod || !mod->is_started())
        return false;
    auto uninstall_mod = reinterpret_cast<UninstallMod>(os::find_symbol(mod->library_handle(), "uninstall_mod"));
    if (uninstall_mod) {
        try {
            uninstall_mod(mod->mod_object());
        } catch (const std::exception& e) {
            error("mod " + utf8(name) + " threw from uninstall_mod: " + e.what());
        }
    } else {
        error("mod " + utf8(name) + " has no uninstall_mod export");
    }
    mod->set_mod_object(nullptr);
    mod->set_started(false);
    return true;
}

bool ModLoader::unload(const RC::StringType& name)
{
    auto* mod = record(name);
    if (!mod)
        return false;
    uninstall(name);
    void* library = mod->library_handle();
    if (!library)
        return false;
    auto live = std::find_if(m_live.begin(), m_live.end(), [&](const auto& l) { return l.first == library; });
    if (live != m_live.end()) {
        m_dead.push_back(live->second);
        m_live.erase(live);
    }
    mod->set_library(nullptr);
    if (!os::free_library(library)) {
        error("could not unload " + utf8(name) + ": " + os::last_error());
        return false;
    }
    return true;
}

void ModLoader::shutdown()
{
    for (auto it = m_mods.rbegin(); it != m_mods.rend(); ++it)
        if ((*it)->library_handle())
            unload((*it)->get_name());
}

RC::CppMod* ModLoader::record(const RC::StringType& name) const
{
    for (const auto& mod : m_mods)
        if (mod->get_name() == name)
            return mod.get();
    return nullptr;
}

RC::CppMod* ModLoader::find(RC::StringViewType name, bool installed, bool started) const
{
    for (const auto& mod : m_mods) {
        if (mod->get_name() != name)
            continue;
        if ((installed && !mod->is_installed()) || (started && !mod->is_started()))
            return nullptr;
        return mod.get();
    }
    return nullptr;
}

void* ModLoader::symbol(const RC::StringType& name, const char* export_name) const
{
    auto* mod = record(name);
    return mod && mod->library_handle() ? os::find_symbol(mod->library_handle(), export_name) : nullptr;
}

bool ModLoader::is_live_code(const void* address) const
{
    auto a = reinterpret_cast<std::uintptr_t>(address);
    for (const auto& [library, range] : m_live)
        if (a >= range.begin && a < range.end)
            return true;
    for (const auto& range : m_dead)
        if (a >= range.begin && a < range.end)
            return false;
    return true; // the host's or the test's own code
}

} // namespace sim

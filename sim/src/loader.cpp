/*
 * Loads mod libraries from a folder tree, starts and stops the mods in them, and keeps track of
 * which addresses belong to code that is still loaded. load_mods() makes one record for each
 * usable folder and loads its library, then starts mods in the order of mods.txt, followed by the
 * folders holding enabled.txt. notify() passes program events to the started mods. Teardown runs
 * the other way: stop() has the mod destroy its object, then free_library() drops its callbacks
 * and frees the library. The address ranges kept in m_live and m_dead let the world refuse
 * callbacks whose library is gone.
 */
#include "sim/loader.hpp"

#include <algorithm>
#include <exception>
#include <fstream>
#include <optional>
#include <string_view>

#include <DynamicOutput/Output.hpp>

#include "os.hpp"
#include "sim/devices.hpp"
#include "sim/mod_calls.hpp"
#include "sim/utf16.hpp"
#include "sim/world.hpp"

namespace sim {
namespace {
// The most recently constructed loader, until that loader is destroyed.
ModLoader* g_active = nullptr;
using StartMod = RC::CppUserModBase* (*)();
using UninstallMod = void (*)(RC::CppUserModBase*);

// A name as the host's notes and errors show it.
std::string utf8(const RC::StringType& text)
{
    return nul_escaped(text);
}

// A path or text as host text, for the host's lines.
RC::StringType host_text(const std::filesystem::path& path)
{
    auto units = path.u16string();
    // Copied unit by unit, because RC::CharType need not be the same type as char16_t.
    return RC::StringType(units.begin(), units.end());
}

RC::StringType host_text(const std::string& utf8_text)
{
    return utf16_from_utf8<RC::CharType>(utf8_text);
}

// Puts the lowest hex digit in front on each pass, so 0x1A2F collects "f", "2f", "a2f", "1a2f" and
// returns "0x1a2f". The do-while runs at least once, which makes a null address "0x0" and not a
// bare "0x".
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
    // Reached only by a value outside the cases above.
    return "?";
}

// The callback given to the world captures this, so the loader must stay at one address until its
// destructor takes the check away.
ModLoader::ModLoader(std::filesystem::path mods_dir, RefusedCallReport report) : m_mods_dir(std::move(mods_dir))
{
    g_active = this;
    os::report_faults(&ModCall::describe);
    os::report_exit_during_call(&ModCall::describe);
    // The one check of the code a hook or tick callback runs: the world refuses
    // (and records) every call into a library this loader has unloaded.
    World::get().set_code_check([this, report](const void* code) {
        if (is_live_code(code))
            return true;
        // The name is still found here although the library is gone, because mod_name_at() also
        // searches the unloaded ranges.
        if (report == RefusedCallReport::AlsoAsError)
            error("refused a call into the unloaded library of mod " + utf8(RC::StringType(mod_name_at(code))) +
                  " (code at " + to_hex(code) + ")");
        return false;
    });
}

ModLoader::~ModLoader()
{
    // Runs while the code check and the records are still in place, since uninstalling calls into
    // the mods and looks up their libraries.
    shutdown();
    // A loader built later has put its own check in the world and its own pointer in g_active;
    // both must survive the end of this one.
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

void ModLoader::note(std::string text)
{
    m_notes.push_back(std::move(text));
}

namespace {
#if defined(_WIN32)
// The library name tried when the dlls folder has no kModLibraryFile: a mod "Foo" gives "Foo.dll"
// here and "libFoo.so" in the other branch.
std::filesystem::path FallbackLibrary(const RC::StringType& name)
{
    return std::filesystem::path(name + STR(".dll"));
}
#else
std::filesystem::path FallbackLibrary(const RC::StringType& name)
{
    return std::filesystem::path(STR("lib") + name + STR(".so"));
}
#endif

// Folds ASCII letters only, so "Shared" and "SHARED" match too. load_mods() makes no record for
// such a folder.
bool IsSharedFolder(const RC::StringType& name)
{
    RC::StringType lower;
    for (auto c : name)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<RC::CharType>(c - 'A' + 'a') : c);
    return lower == STR("shared");
}

} // namespace

// Splits one mods.txt line into a name and a start flag, or returns nothing for a line to ignore.
// "MyMod : 1" becomes "MyMod:1" and yields the name "MyMod" with starts true.
std::optional<ModsTxtEntry> read_mods_txt_line(std::string_view line)
{
    // A text-mode stream (the host's, on Windows) ends a line before its CR.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // A semicolon anywhere drops the whole line, not just the text after it. The length is tested
    // with spaces still in: "A: 1" has 4 characters and is ignored, while "A : 1" has 5 and is
    // read.
    if (line.find(';') != std::string_view::npos || line.size() <= 4)
        return std::nullopt;
    // Spaces go from inside the name as well, so a line "My Mod : 1" looks for a folder called
    // "MyMod".
    std::string text;
    for (char c : line)
        if (c != ' ')
            text.push_back(c);
    auto colons = std::count(text.begin(), text.end(), ':');
    if (colons == 0)
        return std::nullopt; // no name: nothing is found by it
    // The name ends at the first colon after the line's first character.
    std::string name = text.substr(0, text.find(':', 1));
    // The value starts after the last colon while the name ends at an earlier one: "a:b:1" gives
    // the name "a" and the value "1", and the middle part is ignored.
    std::string value = text.substr(text.rfind(':') + 1);
    ModsTxtEntry entry;
    // Each byte becomes one unit of the name; there is no UTF-8 decoding here.
    entry.name.assign(name.begin(), name.end());
    // Only the first character counts, so "10" starts the mod as "1" does, and an empty value does
    // not.
    entry.starts = !value.empty() && value[0] == '1';
    return entry;
}

namespace {
// Upper-cases ASCII and Latin-1 letters for the folder order, for example 0xE9 to 0xC9. 0xF7 is
// the division sign, which has no case, and 0xFF has its capital outside Latin-1 at 0x178. Other
// units are compared as they are.
std::uint32_t FolderUpper(RC::CharType unit)
{
    auto c = static_cast<std::uint32_t>(static_cast<std::uint16_t>(unit));
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    return c == 0xFF ? 0x178 : c;
}
} // namespace

// Strict ordering for std::sort that ignores case first. Folding to upper case matters for
// characters between the two alphabets: '_' (0x5F) comes after 'Z' (0x5A), so "mod_a" sorts after
// "modza", where folding to lower case would put it before.
bool folder_order_less(RC::StringViewType a, RC::StringViewType b)
{
    auto n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = FolderUpper(a[i]), y = FolderUpper(b[i]);
        if (x != y)
            return x < y;
    }
    // With an equal beginning the shorter name comes first, as "Mod" before "ModA".
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b; // equal but for case (NTFS allows no such pair): still one order
}

// The returned pointer stays valid while m_mods grows, because the vector holds unique_ptrs. It
// ends when reinstall() clears the records.
RC::CppMod* ModLoader::add_record(const RC::StringType& name, const std::filesystem::path& folder)
{
    m_mods.push_back(
        std::make_unique<RC::CppMod>(RC::UE4SSProgram::get_program(), RC::StringType(name), RC::StringType()));
    // The folder exactly, also where it is no valid text in the system's encoding.
    m_mods.back()->m_mod_path = folder;
    return m_mods.back().get();
}

// Returns false when the mods folder cannot be read or a start() fails. An enabled mod that has no
// dlls folder or is not installable is reported through not_loaded() and leaves the result true.
bool ModLoader::load_mods()
{
    std::error_code ec;
    if (!std::filesystem::is_directory(m_mods_dir, ec)) {
        error("mods folder not found: " + m_mods_dir.string());
        return false;
    }
    std::vector<std::filesystem::path> folders;
    std::filesystem::directory_iterator it(m_mods_dir, ec), end;
    if (ec) {
        error("cannot read the mods folder " + m_mods_dir.string() + ": " + ec.message());
        return false;
    }
    for (; it != end; it.increment(ec)) {
        // Its own error code: an entry whose kind cannot be read is skipped, and ec keeps speaking
        // for the iteration alone.
        std::error_code kind;
        if (it->is_directory(kind))
            folders.push_back(it->path());
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops as if the
    // folder were finished. Only ec tells the two apart.
    if (ec) {
        error("cannot read the mods folder " + m_mods_dir.string() + ": " + ec.message());
        return false;
    }
    // Names first: a folder whose name is no valid text here has no place in the order.
    std::vector<std::pair<RC::StringType, std::filesystem::path>> named;
    for (const auto& folder : folders) {
        // The conversion to UTF-16 can throw for a name that is not valid text; the catch costs
        // only that folder its place.
        try {
            auto units = folder.filename().u16string();
            named.emplace_back(RC::StringType(units.begin(), units.end()), folder);
        } catch (const std::exception&) {
            note("skipped mod folder " + folder.string() + ": its name is not valid text in this system's encoding");
        }
    }
    std::sort(named.begin(), named.end(),
              [](const auto& a, const auto& b) { return folder_order_less(a.first, b.first); });
    bool ok = true;
    std::vector<RC::StringType> enabled_txt;
    // This pass only records the folders and loads their libraries. No start_mod runs until it is
    // over, so a starting mod finds the other mods' libraries already loaded.
    for (const auto& [name, folder] : named) {
        if (IsSharedFolder(name) || record(name))
            continue;
        bool enabled = std::filesystem::exists(folder / "enabled.txt", ec);
        if (!std::filesystem::is_directory(folder / "dlls", ec)) {
            if (enabled) {
                // The host makes no record of it: the mod does not start.
                RC::Output::send<RC::LogLevel::Warning>(STR("Could not find the dlls folder for mod {}\n"), name);
                not_loaded(name, "it has no dlls folder: " + (folder / "dlls").string() + " is missing");
            } else {
                note("skipped mod folder " + utf8(name) + ": it has no dlls folder");
            }
            continue;
        }
        add_record(name, folder);
        load_library(name); // a failure is the host's Warning; an enabled mod's is in not_loaded()
        if (enabled)
            enabled_txt.push_back(name);
    }
    // mods.txt first, in its order; then the enabled.txt folders, in folder order.
    // Only an installable record that is not started yet is started.
    if (std::ifstream list(m_mods_dir / "mods.txt", std::ios::binary); list) {
        std::string line;
        while (std::getline(list, line)) {
            auto entry = read_mods_txt_line(line);
            if (!entry)
                continue;
            // Null means either that no record has this name or that its library is not
            // installable; the record() test below separates the two for the report.
            auto* mod = find(entry->name, true, false);
            if (!mod) {
                if (!record(entry->name))
                    note("mods.txt lists " + utf8(entry->name) + ", which has no mod folder with a dlls folder");
                else if (entry->starts)
                    not_loaded(entry->name, why_not_installable(entry->name));
                continue;
            }
            // The first line that starts a mod wins. "A:1" followed by "A:0" leaves A running,
            // while "A:0" followed by "A:1" starts it at the second line.
            if (mod->is_started())
                continue;
            if (entry->starts) {
                note("Starting C++ mod '" + utf8(RC::StringType(mod->get_name())) + "'");
                m_enabled.push_back(entry->name);
                // start() stands on the left of && so that it runs even after an earlier mod has
                // failed.
                ok = start(entry->name) && ok;
            } else {
                note("Mod '" + utf8(entry->name) + "' disabled in mods.txt.");
            }
        }
    }
    // A mod disabled in mods.txt is still started here if its folder holds enabled.txt. One
    // already started from mods.txt is passed over.
    for (const auto& name : enabled_txt) {
        if (!is_enabled(name))
            m_enabled.push_back(name);
        auto* mod = find(name, true, false);
        if (!mod) {
            not_loaded(name, why_not_installable(name));
            continue;
        }
        if (mod->is_started())
            continue;
        ok = start(name) && ok;
    }
    for (const auto& mod : m_mods)
        if (!is_enabled(RC::StringType(mod->get_name())))
            note("mod " + utf8(RC::StringType(mod->get_name())) +
                 " is not started: it is neither listed with 1 in mods.txt nor holds enabled.txt");
    return ok;
}

bool ModLoader::is_enabled(const RC::StringType& name) const
{
    return std::find(m_enabled.begin(), m_enabled.end(), name) != m_enabled.end();
}

void* ModLoader::library_of(const RC::CppMod& mod)
{
    return mod.m_dl_handle;
}

RC::CppUserModBase* ModLoader::mod_object_of(const RC::CppMod& mod)
{
    return mod.m_mod;
}

// Starts a mod by name, loading its library first if the record has none, as after unload().
// Returns true without another start_mod call when the mod already runs.
bool ModLoader::start(const RC::StringType& name)
{
    auto* mod = record(name);
    if (!mod) {
        error("no mod named " + utf8(name));
        return false;
    }
    if (mod->is_started())
        return true;
    // A library that failed to load or lacked its exports is not tried again until reinstall()
    // clears m_failed_loads. A missing file is not entered there, so load_library() looks on the
    // disk again each time.
    if (!mod->m_dl_handle && (std::find(m_failed_loads.begin(), m_failed_loads.end(), name) != m_failed_loads.end() ||
                              !load_library(name))) {
        // The host's Warning came with the load, once; the stand-in's note names why.
        not_loaded(name, why_not_installable(name));
        return false;
    }
    if (!mod->m_start_mod_func || !mod->m_uninstall_mod_func) {
        not_loaded(name, why_not_installable(name));
        return false;
    }
    try {
        ModCall call("start_mod", mod->get_name());
        mod->m_mod = mod->m_start_mod_func();
    } catch (const std::exception& e) {
        // As the host: a Warning, and the other mods go on.
        RC::Output::send<RC::LogLevel::Warning>(STR("Failed to load dll <{}> for mod {}, because: {}\n"),
                                                host_text(m_library_paths[name]), name,
                                                host_text(std::string(e.what())));
        not_loaded(name, "its start_mod threw: " + std::string(e.what()));
        return false;
    } catch (...) {
        // The host lets this one through; the stand-in stops it here.
        not_loaded(name, "its start_mod threw an exception of unknown type (the host does not catch it)");
        return false;
    }
    // A null object counts as a failed start, which keeps notify() and uninstall() away from it.
    mod->m_started = mod->m_mod != nullptr;
    if (!mod->is_started()) {
        not_loaded(name, "its start_mod returned null");
        return false;
    }
    // Counts successful starts; stop() does not lower it.
    ++m_started_count;
    return true;
}

// Finds, loads and checks a mod's library without starting the mod. The handle and both function
// pointers are stored together at the end, so a record with a handle has both exports. Each
// failure after the record is found leaves a reason in m_why_not and makes the record not
// installable.
bool ModLoader::load_library(const RC::StringType& name)
{
    auto* mod = record(name);
    if (!mod) {
        error("no mod named " + utf8(name));
        return false;
    }
    if (mod->m_dl_handle)
        return true;
    auto dlls = mod->get_path() / "dlls";
    std::error_code ec;
    auto path = dlls / kModLibraryFile;
    // The fallback name is used only when kModLibraryFile is absent. If neither file exists, path
    // still names kModLibraryFile and the next check fails.
    if (!std::filesystem::exists(path, ec) && std::filesystem::exists(dlls / FallbackLibrary(name), ec))
        path = dlls / FallbackLibrary(name);
    if (!std::filesystem::exists(path, ec)) {
        RC::Output::send<RC::LogLevel::Warning>(
            STR("Failed to load C++ mod {}, dlls folder must contain either {} or {}\n"), name,
            host_text(std::filesystem::path(kModLibraryFile)), host_text(FallbackLibrary(name)));
        m_why_not[name] = "its dlls folder holds no library: neither " + (dlls / kModLibraryFile).string() + " nor " +
                          (dlls / FallbackLibrary(name)).string() + " exists";
        mod->m_installable = false;
        return false;
    }
    // Stored before the load because start() names this path in its Warning when start_mod throws.
    m_library_paths[name] = path;
    void* library = nullptr;
    {
        ModCall call("loading its library", mod->get_name()); // its static initialisers run
        library = os::load_library(path);
    }
    if (!library) {
        // Fetched before the Warning is sent, since system calls made by logging could replace the
        // last error.
        std::string why = os::last_error();
        RC::Output::send<RC::LogLevel::Warning>(STR("Failed to load dll <{}> for mod {}, error: {}\n"), host_text(path),
                                                name, host_text(why));
        m_why_not[name] = "its library " + path.string() + " could not be loaded: " + why;
        m_failed_loads.push_back(name);
        mod->m_installable = false;
        return false;
    }
    auto start_mod = reinterpret_cast<StartMod>(os::find_symbol(library, "start_mod"));
    auto uninstall_mod = reinterpret_cast<UninstallMod>(os::find_symbol(library, "uninstall_mod"));
    if (!start_mod || !uninstall_mod) {
        // As the host: a Warning, and the library is freed again.
        RC::Output::send<RC::LogLevel::Warning>(STR("Failed to find exported mod lifecycle functions for mod {}\n"),
                                                name);
        m_why_not[name] = "its library " + path.string() + " lacks " +
                          (start_mod       ? "uninstall_mod"
                           : uninstall_mod ? "start_mod"
                                           : "start_mod and uninstall_mod");
        m_failed_loads.push_back(name);
        mod->m_installable = false;
        // The record has not been given the handle yet, so nothing keeps a pointer to the freed
        // library.
        if (!os::free_library(library))
            error("could not unload " + utf8(name) + ": " + os::last_error());
        return false;
    }
    mod->m_dl_handle = library;
    mod->m_start_mod_func = start_mod;
    mod->m_uninstall_mod_func = uninstall_mod;
    mod->m_installable = true;
    mod->m_installed = true;
    os::watch_exit();
    auto range = os::library_range(library);
    // From here on, addresses in this range are traced to the mod through the handle, and
    // free_library() finds the range by the same handle.
    m_live.push_back({library, {range.begin, range.end}});
    return true;
}

// Keeps the first reason given for a name. Later calls, for instance from another start() of the
// same mod, add neither a note nor an entry.
void ModLoader::not_loaded(const RC::StringType& name, std::string why)
{
    for (const auto& n : m_not_loaded)
        if (n.name == name)
            return; // reported once
    note("mod " + utf8(name) + " is enabled but does not load: " + why);
    m_not_loaded.push_back({name, std::move(why)});
}

std::string ModLoader::why_not_installable(const RC::StringType& name) const
{
    auto found = m_why_not.find(name);
    return found != m_why_not.end() ? found->second : std::string("its record is not installable");
}

// Changes only the folder in the record. A library that is already loaded stays loaded.
bool ModLoader::relocate(const RC::StringType& name, std::filesystem::path folder)
{
    auto* mod = record(name);
    if (!mod)
        return false;
    mod->m_mod_path = std::move(folder);
    return true;
}

// Calls the matching method on each started mod in record order. An exception becomes an error
// entry and the remaining mods are still notified. The loop walks m_mods, so the records must not
// be replaced from inside a notification.
void ModLoader::notify(Notification notification)
{
    // Remembered even if no mod is started, because reinstall() repeats these two notifications
    // for the new mods.
    if (notification == Notification::UnrealInit)
        m_unreal_ready = true;
    if (notification == Notification::ProgramStart)
        m_program_started = true;
    for (const auto& mod : m_mods) {
        auto* object = mod->m_mod;
        if (!mod->is_started() || !object)
            continue;
        try {
            ModCall call(to_string(notification), mod->get_name());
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
            error("mod " + utf8(RC::StringType(mod->get_name())) + " threw from " + to_string(notification) + ": " +
                  e.what());
        } catch (...) {
            error("mod " + utf8(RC::StringType(mod->get_name())) + " threw an exception of unknown type from " +
                  to_string(notification));
        }
    }
}

// Destroys the mod's object but keeps the library and its function pointers, so a later start()
// needs no new load. Returns false for an unknown name or a mod that is not running.
bool ModLoader::uninstall(const RC::StringType& name)
{
    auto* mod = record(name);
    if (!mod || !mod->is_started())
        return false;
    stop(*mod);
    return true;
}

void ModLoader::stop(RC::CppMod& mod)
{
    const RC::StringType name(mod.get_name());
    try {
        RC::Output::send(STR("Stopping C++ mod '{}' for uninstall\n"), name);
    } catch (const std::exception& e) {
        // A log that cannot be written does not keep the mod installed.
        error("the host's line before uninstalling " + utf8(name) + " could not be logged: " + e.what());
    }
    // Entered before the started test, so that shutdown() does not stop this mod a second time
    // even if it never ran.
    m_stopped.push_back(name);
    if (!mod.is_started())
        return;
    if (auto uninstall_mod = mod.m_uninstall_mod_func) {
        try {
            ModCall call("uninstall_mod", mod.get_name());
            uninstall_mod(mod.m_mod);
        } catch (const std::exception& e) {
            error("mod " + utf8(name) + ": uninstall_mod threw: " + e.what());
        } catch (...) {
            error("mod " + utf8(name) + ": uninstall_mod threw an exception of unknown type");
        }
    } else {
        error("mod " + utf8(name) + " has no uninstall_mod export");
    }
    // Cleared even when uninstall_mod threw: the object is not used again after its mod was asked
    // to destroy it.
    mod.m_mod = nullptr;
    mod.m_started = false;
}

// The result of uninstall() does not matter here, since a loaded mod that never started must be
// freed as well. Returns false if no library was loaded or the system could not free it.
bool ModLoader::unload(const RC::StringType& name)
{
    auto* mod = record(name);
    if (!mod)
        return false;
    uninstall(name);
    return free_library(*mod);
}

// The mod must be stopped before this call, because its uninstall_mod pointer is cleared here. The
// order is fixed: callbacks are dropped while their code is still mapped, the range moves to
// m_dead, the record is cleared, and the library is freed last.
bool ModLoader::free_library(RC::CppMod& mod)
{
    const RC::StringType name(mod.get_name());
    void* library = mod.m_dl_handle;
    if (!library)
        return false;
    auto live = std::find_if(m_live.begin(), m_live.end(), [&](const auto& l) { return l.first == library; });
    if (live != m_live.end()) {
        // The lambdas its code registered go while their code is there.
        const Range range = live->second;
        World::get().drop_callables([range](const void* code) {
            auto a = reinterpret_cast<std::uintptr_t>(code);
            return a >= range.begin && a < range.end;
        });
        // m_dead and m_dead_mods grow together, and the same index in both means the same library.
        // With the range dead before the library is freed, is_live_code() already refuses its code
        // while its static objects are destroyed.
        m_dead.push_back(range);
        m_dead_mods.emplace_back(mod.get_name());
        m_live.erase(live);
    }
    mod.m_dl_handle = nullptr;
    mod.m_start_mod_func = nullptr;
    mod.m_uninstall_mod_func = nullptr;
    mod.m_installable = false;
    mod.m_installed = false;
    bool freed = false;
    {
        ModCall call("unloading its library", mod.get_name()); // its static objects are destroyed
        freed = os::free_library(library);
    }
    if (!freed) {
        error("could not unload " + utf8(name) + ": " + os::last_error());
        return false;
    }
    return true;
}

// A second call does nothing, since free_library() has cleared the handles that both loops test. A
// loaded mod that never started also passes through stop() once, which then only logs its line.
void ModLoader::shutdown()
{
    // As the host: every mod is uninstalled first, in record order, and only
    // then are the libraries freed, so a mod's destructor may still call into
    // another mod's library.
    for (const auto& mod : m_mods)
        if (mod->m_dl_handle && mod->is_installable() &&
            (mod->is_started() || std::find(m_stopped.begin(), m_stopped.end(), mod->get_name()) == m_stopped.end()))
            stop(*mod);
    for (const auto& mod : m_mods)
        if (mod->m_dl_handle)
            free_library(*mod);
}

// Ends every record, so pointers obtained from record() or find() are invalid afterwards. Clearing
// the lists makes load_mods() read the folders afresh and retry libraries that failed before. The
// unloaded ranges stay, so callbacks into the old libraries are still refused.
void ModLoader::reinstall()
{
    RC::Output::send(STR("Re-installing all mods\n"));
    shutdown();
    m_mods.clear();
    m_enabled.clear();
    m_failed_loads.clear();
    m_why_not.clear();
    m_library_paths.clear();
    m_stopped.clear();
    load_mods();
    notify(Notification::CppModsLoaded);
    // New mods get only the start-up events that have already happened, after on_cpp_mods_loaded.
    if (m_unreal_ready)
        notify(Notification::UnrealInit);
    if (m_program_started)
        notify(Notification::ProgramStart);
    RC::Output::send(STR("All mods re-installed\n"));
}

// Compares names exactly, including case, and returns null if there is none.
RC::CppMod* ModLoader::record(const RC::StringType& name) const
{
    for (const auto& mod : m_mods)
        if (mod->get_name() == name)
            return mod.get();
    return nullptr;
}

// Returns the first record with this name that meets the conditions asked for; a false flag means
// that the state does not matter, not that it must be false.
RC::CppMod* ModLoader::find(RC::StringViewType name, bool installable, bool started) const
{
    for (const auto& mod : m_mods) {
        if (mod->get_name() != name)
            continue;
        if ((installable && !mod->is_installable()) || (started && !mod->is_started()))
            continue;
        return mod.get();
    }
    return nullptr;
}

// Null also when the mod is unknown or its library is not loaded.
void* ModLoader::symbol(const RC::StringType& name, const char* export_name) const
{
    auto* mod = record(name);
    return mod && mod->m_dl_handle ? os::find_symbol(mod->m_dl_handle, export_name) : nullptr;
}

// Goes from the address to the loaded range that holds it, then from that library's handle to its
// record. The end of a range is exclusive.
const RC::CppMod* ModLoader::live_mod_at(const void* address) const
{
    auto a = reinterpret_cast<std::uintptr_t>(address);
    for (const auto& [library, range] : m_live)
        if (a >= range.begin && a < range.end)
            for (const auto& mod : m_mods)
                if (library_of(*mod) == library)
                    return mod.get();
    return nullptr;
}

// Names only loaded mods and is empty otherwise; mod_name_at() also covers unloaded ones.
RC::StringType ModLoader::mod_at(const void* address) const
{
    const RC::CppMod* mod = live_mod_at(address);
    return mod ? RC::StringType(mod->get_name()) : RC::StringType();
}

// The view points into a record or into m_dead_mods, so copy the text if it must outlast the next
// unload or reinstall.
RC::StringViewType ModLoader::mod_name_at(const void* address) const
{
    if (const RC::CppMod* mod = live_mod_at(address))
        return mod->get_name();
    auto a = reinterpret_cast<std::uintptr_t>(address);
    // Searches from the newest entry, because a library can be mapped where an earlier one was. If
    // A and then B were unloaded from the same range, an address in it is reported as B's. The i--
    // > 0 form also ends correctly for an empty list.
    for (std::size_t i = m_dead.size(); i-- > 0;)
        if (a >= m_dead[i].begin && a < m_dead[i].end)
            return m_dead_mods[i];
    return {};
}

// Loaded ranges are searched before unloaded ones, since a library loaded again can land on its
// old addresses: its code must count as live although the same range is still in m_dead.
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

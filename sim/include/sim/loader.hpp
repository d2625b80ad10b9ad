#pragma once
// The stand-in's mod loader: loads native mods from a Mods folder the way the
// host does, sends them notifications and unloads them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Mod/CppMod.hpp>
#include <UE4SSProgram.hpp>

namespace sim {

// The file name of a native mod's library inside its dlls folder.
#if defined(_WIN32)
inline constexpr const char* kModLibraryFile = "main.dll";
#else
inline constexpr const char* kModLibraryFile = "main.so";
#endif

// Folder of the running executable.
RC_UE4SS_API std::filesystem::path executable_dir();

// One line of mods.txt as the host reads it: a line holding ';' or of 4
// characters or fewer is skipped (nullopt), every space is removed, the name is
// what stands before the first ':', and the mod starts when what stands after
// the last ':' begins with '1'. A line without ':' names no mod (nullopt).
struct ModsTxtEntry {
    RC::StringType name;
    bool starts = false;
};
RC_UE4SS_API std::optional<ModsTxtEntry> read_mods_txt_line(std::string_view line);

// The order the game's file system lists mod folders in (NTFS: case-insensitive
// collation by upper-cased code units), the same on every target.
RC_UE4SS_API bool folder_order_less(RC::StringViewType a, RC::StringViewType b);

enum class Notification { UnrealInit, CppModsLoaded, Update, UiInit, ProgramStart };
RC_UE4SS_API const char* to_string(Notification notification);

// How a loader reports a call it refused into a library it has unloaded: always
// as an entry of World::violations(); with AlsoAsError, among errors() too.
enum class RefusedCallReport { AlsoAsError, ViolationOnly };

class RC_UE4SS_API ModLoader {
public:
    // A mod folder is <mods_dir>/<Name>. As the real host does, every folder
    // with a dlls/ sub-folder gets a record and its library is loaded then
    // (dlls/main.dll on Windows, dlls/main.so elsewhere; else dlls/<Name>.dll
    // or dlls/lib<Name>.so); the mods listed with 1 in <mods_dir>/mods.txt and
    // then those holding enabled.txt are started. `notes` receives what the
    // loader skipped or refused, for the console; never the mods' log.
    // While it lives, the world refuses every hook and tick callback into a
    // library it has unloaded.
    explicit ModLoader(std::filesystem::path mods_dir, RefusedCallReport report = RefusedCallReport::AlsoAsError);
    ModLoader(const ModLoader&) = delete;
    ModLoader& operator=(const ModLoader&) = delete;
    ~ModLoader(); // shutdown()

    // The loader that UE4SSProgram::find_mod_by_name reads, or null.
    static ModLoader* active();

    // Records every mod folder (in folder_order_less order) and loads its
    // library, then starts the installable ones that mods.txt lists with 1, in
    // its order, and then those holding enabled.txt, in folder order. Returns false if any failed; see errors().
    bool load_mods();
    // Loads and starts one recorded mod. False on failure.
    bool start(const RC::StringType& name);
    // Loads one recorded mod's library without calling start_mod. False on failure.
    bool load_library(const RC::StringType& name);
    // Points a mod's record at another folder, e.g. the same folder spelled
    // differently, or one whose library was never loaded. A library already
    // loaded stays loaded from where it was. False if there is no such mod.
    bool relocate(const RC::StringType& name, std::filesystem::path folder);
    // Sends a notification to every started mod, in load order.
    void notify(Notification notification);
    // As the host's uninstall of a started mod: logs "Stopping C++ mod '<Name>'
    // for uninstall" and calls uninstall_mod on the mod object; the library
    // stays loaded. False if the mod is not started.
    bool uninstall(const RC::StringType& name);
    // uninstall (if started), then unload the library.
    bool unload(const RC::StringType& name);
    // As the host at shutdown: every installable mod is uninstalled first, in
    // record order (each with the host's line), then every library is freed.
    void shutdown();
    // As the host's re-install of every mod: shutdown, the records made and
    // the mods started anew, then on_cpp_mods_loaded, on_unreal_init (once the
    // engine was ready: it was sent before) and on_program_start (likewise),
    // between the host's lines "Re-installing all mods" and "All mods re-installed".
    void reinstall();

    const std::filesystem::path& mods_dir() const { return m_mods_dir; }
    // The record named exactly `name`; with `installable`, only if its library
    // loaded with both exports; with `started`, only if start_mod returned an object.
    RC::CppMod* find(RC::StringViewType name, bool installable, bool started) const;
    // Whether the mod's folder asks for it to start (mods.txt with 1, or enabled.txt).
    bool is_enabled(const RC::StringType& name) const;
    // What the loader skipped or noticed, one line each, for the console.
    const std::vector<std::string>& notes() const { return m_notes; }
    // The library of a record, or null.
    static void* library_of(const RC::CppMod& mod);
    static RC::CppUserModBase* mod_object_of(const RC::CppMod& mod);
    const std::vector<std::unique_ptr<RC::CppMod>>& mods() const { return m_mods; }
    // An export of a loaded mod's library, or null.
    void* symbol(const RC::StringType& name, const char* export_name) const;
    const std::vector<std::string>& errors() const { return m_errors; }
    // An enabled mod (mods.txt with 1, enabled.txt, or started by a call of
    // start) that did not start, and exactly why; each once, in order.
    struct NotLoaded {
        RC::StringType name;
        std::string why;
    };
    const std::vector<NotLoaded>& not_loaded() const { return m_not_loaded; }
    // How many times a start_mod returned a mod object.
    std::size_t started_count() const { return m_started_count; }
    // True if the address lies in a library this loader has loaded and not unloaded.
    bool is_live_code(const void* address) const;
    // The name of the mod whose loaded library holds the address, or empty.
    RC::StringType mod_at(const void* address) const;
    // The same, also for a library it has unloaded (the most recent one there),
    // as a view of a name the loader keeps; empty for code of no mod.
    RC::StringViewType mod_name_at(const void* address) const;

private:
    // The mod whose loaded library holds the address, or null.
    const RC::CppMod* live_mod_at(const void* address) const;
    struct Range {
        std::uintptr_t begin;
        std::uintptr_t end;
    };
    RC::CppMod* record(const RC::StringType& name) const;
    void error(std::string text);
    void note(std::string text);
    RC::CppMod* add_record(const RC::StringType& name, const std::filesystem::path& folder);
    void not_loaded(const RC::StringType& name, std::string why);
    void stop(RC::CppMod& mod);
    bool free_library(RC::CppMod& mod);
    std::string why_not_installable(const RC::StringType& name) const;
    std::filesystem::path m_mods_dir;
    std::vector<std::pair<void*, Range>> m_live;
    std::vector<Range> m_dead;
    std::vector<RC::StringType> m_dead_mods; // the mod of each of m_dead
    std::vector<std::unique_ptr<RC::CppMod>> m_mods;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_notes;
    std::vector<RC::StringType> m_enabled;
    std::vector<RC::StringType> m_failed_loads;
    std::map<RC::StringType, std::string> m_why_not; // why a record is not installable
    std::map<RC::StringType, std::filesystem::path> m_library_paths;
    std::vector<NotLoaded> m_not_loaded;
    std::vector<RC::StringType> m_stopped; // mods uninstalled once (shutdown does not repeat the line)
    std::size_t m_started_count = 0;
    bool m_unreal_ready = false;    // on_unreal_init was sent
    bool m_program_started = false; // on_program_start was sent
};

} // namespace sim

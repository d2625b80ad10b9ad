#pragma once
// The stand-in's mod loader: loads native mods from a Mods folder the way the
// host does, sends them notifications and unloads them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ue4ss/program.hpp"

namespace sim {

// Folder of the running executable.
RC_UE4SS_API std::filesystem::path executable_dir();

enum class Notification { UnrealInit, CppModsLoaded, Update, UiInit, ProgramStart };
RC_UE4SS_API const char* to_string(Notification notification);

class RC_UE4SS_API ModLoader {
public:
    // A mod folder is <mods_dir>/<Name>; it is installed when it holds
    // enabled.txt, and its library is <folder>/dlls/main.dll.
    explicit ModLoader(std::filesystem::path mods_dir);
    ModLoader(const ModLoader&) = delete;
    ModLoader& operator=(const ModLoader&) = delete;
    ~ModLoader(); // shutdown()

    // The loader that UE4SSProgram::find_mod_by_name reads, or null.
    static ModLoader* active();

    // Records every mod folder (sorted by name), loads each installed one's
    // library and calls its start_mod. Returns false if any failed; see errors().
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
    // uninstall_mod on the mod object; the library stays loaded.
    bool uninstall(const RC::StringType& name);
    // uninstall (if started), then unload the library.
    bool unload(const RC::StringType& name);
    // Uninstalls and unloads every mod, in reverse load order.
    void shutdown();

    const std::filesystem::path& mods_dir() const { return m_mods_dir; }
    RC::CppMod* find(RC::StringViewType name, bool installed, bool started) const;
    const std::vector<std::unique_ptr<RC::CppMod>>& mods() const { return m_mods; }
    // An export of a loaded mod's library, or null.
    void* symbol(const RC::StringType& name, const char* export_name) const;
    const std::vector<std::string>& errors() const { return m_errors; }
    // True if the address lies in a library this loader has loaded and not unloaded.
    bool is_live_code(const void* address) const;

private:
    struct Range {
        std::uintptr_t begin;
        std::uintptr_t end;
    };
    RC::CppMod* record(const RC::StringType& name) const;
    void error(std::string text);
    std::filesystem::path m_mods_dir;
    std::vector<std::pair<void*, Range>> m_live;
    std::vector<Range> m_dead;
    std::vector<std::unique_ptr<RC::CppMod>> m_mods;
    std::vector<std::string> m_errors;
};

} // namespace sim

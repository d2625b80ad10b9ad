#pragma once
// The host program and its records of native mods.
#include <filesystem>

#include "ue4ss/api.hpp"
#include "ue4ss/chars.hpp"
#include "ue4ss/mod.hpp"

namespace RC {

// The host's record of one native mod.
class RC_UE4SS_API CppMod {
public:
    CppMod(StringType name, std::filesystem::path folder);
    CppMod(const CppMod&) = delete;
    CppMod& operator=(const CppMod&) = delete;
    ~CppMod();

    const StringType& get_name() const { return m_name; }
    // The mod's folder, e.g. <Mods>/<Name>.
    const std::filesystem::path& get_path() const { return m_folder; }
    void* library_handle() const { return m_library; }
    CppUserModBase* mod_object() const { return m_mod; }
    bool is_installed() const { return m_installed; }
    bool is_started() const { return m_started; }

    // Host side only.
    void set_library(void* handle) { m_library = handle; }
    void set_mod_object(CppUserModBase* mod) { m_mod = mod; }
    void set_installed(bool installed) { m_installed = installed; }
    void set_started(bool started) { m_started = started; }
    void set_path(std::filesystem::path folder) { m_folder = std::move(folder); }

private:
    StringType m_name;
    std::filesystem::path m_folder;
    void* m_library = nullptr;
    CppUserModBase* m_mod = nullptr;
    bool m_installed = false;
    bool m_started = false;
};

class RC_UE4SS_API UE4SSProgram {
public:
    // The record of the mod named `name`, or null. With IsInstalled or
    // IsStarted set, a mod that is not installed or not started is not found.
    template <typename ModType>
    static ModType* find_mod_by_name(StringViewType name, bool IsInstalled = false, bool IsStarted = false);

private:
    static CppMod* find_cpp_mod_by_name(StringViewType name, bool installed, bool started);
};

template <>
inline CppMod* UE4SSProgram::find_mod_by_name<CppMod>(StringViewType name, bool IsInstalled, bool IsStarted)
{
    return find_cpp_mod_by_name(name, IsInstalled, IsStarted);
}

} // namespace RC

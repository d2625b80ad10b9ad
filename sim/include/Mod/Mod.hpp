#pragma once
// The host's record of one mod.
#include <cstddef>
#include <filesystem>

#include <Common.hpp>
#include <String/StringType.hpp>

namespace sim {
class ModLoader;
}

namespace RC {

class UE4SSProgram;

using ModId = std::size_t;
inline constexpr ModId InvalidModId = 0;

class RC_UE4SS_API Mod {
public:
    Mod(UE4SSProgram& program, StringType&& mod_name, std::filesystem::path&& mod_path);
    Mod(const Mod&) = delete;
    Mod& operator=(const Mod&) = delete;
    virtual ~Mod();

    auto get_name() const -> StringViewType;
    // The mod's folder, <Mods>/<Name>.
    auto get_path() const -> const std::filesystem::path&;
    auto get_id() const -> ModId;
    // The library was found and loaded with both exports.
    auto is_installable() const -> bool;
    auto is_installed() const -> bool;
    // start_mod returned a mod object.
    auto is_started() const -> bool;
    auto get_program() -> UE4SSProgram&;
    auto get_program() const -> const UE4SSProgram&;

    virtual auto start_mod() -> void = 0;
    virtual auto uninstall() -> void = 0;
    auto set_installable(bool installable) -> void;
    auto set_installed(bool installed) -> void;

protected:
    UE4SSProgram& m_program;
    StringType m_mod_name;
    std::filesystem::path m_mod_path;
    ModId m_id;
    // True until the library fails to load or lacks an export.
    bool m_installable = true;
    bool m_installed = false;
    bool m_started = false;

private:
    friend class sim::ModLoader;
};

} // namespace RC

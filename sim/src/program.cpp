/*
 * Provides the mod objects and the program singleton that mods link against. The base class holds
 * identity and state flags; the C++ mod adds a start and uninstall pair that calls the functions
 * taken from its library. Searches by name go to the active mod loader, whether the name arrives
 * wide or narrow.
 */
#include <UE4SSProgram.hpp>

#include <String/StringType.hpp>

#include "sim/loader.hpp"

namespace RC {
namespace {
// Ids start at 1 and grow with each mod constructed; a destroyed mod's id is not reused.
ModId g_next_id = 1;
}

Mod::Mod(UE4SSProgram& program, StringType&& mod_name, std::filesystem::path&& mod_path)
    : m_program(program), m_mod_name(std::move(mod_name)), m_mod_path(std::move(mod_path)), m_id(g_next_id++)
{
}
Mod::~Mod() = default;

StringViewType Mod::get_name() const
{
    // A view into the stored name, valid while the mod lives.
    return m_mod_name;
}
const std::filesystem::path& Mod::get_path() const
{
    return m_mod_path;
}
ModId Mod::get_id() const
{
    return m_id;
}
bool Mod::is_installable() const
{
    return m_installable;
}
void Mod::set_installable(bool installable)
{
    m_installable = installable;
}
void Mod::set_installed(bool installed)
{
    m_installed = installed;
}
bool Mod::is_installed() const
{
    return m_installed;
}
bool Mod::is_started() const
{
    return m_started;
}
UE4SSProgram& Mod::get_program()
{
    return m_program;
}
const UE4SSProgram& Mod::get_program() const
{
    return m_program;
}

CppMod::CppMod(UE4SSProgram& program, StringType&& mod_name, StringType&& mod_path)
    : Mod(program, std::move(mod_name), std::filesystem::path(mod_path))
{
}
CppMod::~CppMod() = default;

void CppMod::start_mod()
{
    // Starting twice keeps the first instance, and a mod without a start function stays unstarted.
    if (m_mod || !m_start_mod_func)
        return;
    m_mod = m_start_mod_func();
    // A null result counts as not started, so a later start_mod call tries again.
    m_started = m_mod != nullptr;
}

void CppMod::uninstall()
{
    // The instance goes back to the library's own function for disposal. Clearing the pointer
    // afterwards makes a second uninstall harmless and lets start_mod create a new instance.
    if (m_mod && m_uninstall_mod_func)
        m_uninstall_mod_func(m_mod);
    m_mod = nullptr;
    m_started = false;
}

UE4SSProgram& UE4SSProgram::get_program()
{
    static UE4SSProgram program;
    return program;
}

namespace {
CppMod* FindCppMod(StringViewType name, UE4SSProgram::IsInstalled installed, UE4SSProgram::IsStarted started)
{
    auto* loader = sim::ModLoader::active();
    // Without an active loader no mod is found. The two enums become plain flags, true for Yes.
    return loader ? loader->find(name, installed == UE4SSProgram::IsInstalled::Yes,
                                 started == UE4SSProgram::IsStarted::Yes)
                  : nullptr;
}

StringType Widen(std::string_view name)
{
    // Byte by byte, as the host widens an ASCII mod name.
    return StringType(name.begin(), name.end());
}
} // namespace

template <>
auto UE4SSProgram::find_mod_by_name<CppMod>(StringViewType mod_name, IsInstalled installed, IsStarted started)
    -> CppMod*
{
    return FindCppMod(mod_name, installed, started);
}

template <>
auto UE4SSProgram::find_mod_by_name<CppMod>(std::string_view mod_name, IsInstalled installed, IsStarted started)
    -> CppMod*
{
    // The widened name is a temporary that lasts until the search returns; the result does not
    // point into it.
    return FindCppMod(Widen(mod_name), installed, started);
}

// The stand-in runs no Lua mods.
template <>
auto UE4SSProgram::find_mod_by_name<LuaMod>(StringViewType, IsInstalled, IsStarted) -> LuaMod*
{
    return nullptr;
}

template <>
auto UE4SSProgram::find_mod_by_name<LuaMod>(std::string_view, IsInstalled, IsStarted) -> LuaMod*
{
    return nullptr;
}

LuaMod* UE4SSProgram::find_lua_mod_by_name(StringViewType, IsInstalled, IsStarted)
{
    return nullptr;
}

LuaMod* UE4SSProgram::find_lua_mod_by_name(std::string_view, IsInstalled, IsStarted)
{
    return nullptr;
}

} // namespace RC

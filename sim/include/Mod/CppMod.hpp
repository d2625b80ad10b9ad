#pragma once
// The host's record of one native (C++) mod.
#include <Mod/CppUserModBase.hpp>
#include <Mod/Mod.hpp>

namespace RC {

// Not exported as a class (as the host's): a mod reaches it through Mod's members.
class CppMod : public Mod {
private:
    using start_type = CppUserModBase* (*)();
    using uninstall_type = void (*)(CppUserModBase*);

public:
    CppMod(UE4SSProgram& program, StringType&& mod_name, StringType&& mod_path);
    CppMod(CppMod&) = delete;
    CppMod(CppMod&&) = delete;
    ~CppMod() override;

    // Calls the library's start_mod (once) or its uninstall_mod with the mod object.
    auto start_mod() -> void override;
    auto uninstall() -> void override;

private:
    friend class sim::ModLoader;
    void* m_dl_handle = nullptr;
    start_type m_start_mod_func = nullptr;
    uninstall_type m_uninstall_mod_func = nullptr;
    CppUserModBase* m_mod = nullptr;
};

} // namespace RC

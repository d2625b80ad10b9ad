#pragma once
// The host's record of one native (C++) mod.
#include <Mod/CppUserModBase.hpp>
#include <Mod/Mod.hpp>

namespace RC {

class RC_UE4SS_API CppMod : public Mod {
private:
    using start_type = CppUserModBase* (*)();
    using uninstall_type = void (*)(CppUserModBase*);

public:
    CppMod(UE4SSProgram& program, StringType&& mod_name, StringType&& mod_path);
    CppMod(const CppMod&) = delete;
    CppMod(CppMod&&) = delete;
    CppMod& operator=(const CppMod&) = delete;
    CppMod& operator=(CppMod&&) = delete;
    ~CppMod() override;

private:
    friend class sim::ModLoader;
    void* m_dl_handle = nullptr;
    start_type m_start_mod_func = nullptr;
    uninstall_type m_uninstall_mod_func = nullptr;
    CppUserModBase* m_mod = nullptr;
};

} // namespace RC

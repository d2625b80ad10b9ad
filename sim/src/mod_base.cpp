#include "ue4ss/mod.hpp"

namespace RC {

CppUserModBase::CppUserModBase() = default;
CppUserModBase::~CppUserModBase() = default;

void CppUserModBase::on_update() {}
void CppUserModBase::on_unreal_init() {}
void CppUserModBase::on_ui_init() {}
void CppUserModBase::on_program_start() {}
void CppUserModBase::on_lua_start(Lua&, Lua&, Lua&, Lua*) {}
void CppUserModBase::on_lua_start(StringViewType, Lua&, Lua&, Lua&, Lua*) {}
void CppUserModBase::on_lua_start(Lua&, Lua&, Lua&, std::vector<Lua*>&) {}
void CppUserModBase::on_lua_start(StringViewType, Lua&, Lua&, Lua&, std::vector<Lua*>&) {}
void CppUserModBase::on_lua_stop(Lua&, Lua&, Lua&, Lua*) {}
void CppUserModBase::on_lua_stop(StringViewType, Lua&, Lua&, Lua&, Lua*) {}
void CppUserModBase::on_lua_stop(Lua&, Lua&, Lua&, std::vector<Lua*>&) {}
void CppUserModBase::on_lua_stop(StringViewType, Lua&, Lua&, Lua&, std::vector<Lua*>&) {}
void CppUserModBase::on_dll_load(StringViewType) {}
void CppUserModBase::render_tab() {}
void CppUserModBase::on_cpp_mods_loaded() {}

} // namespace RC

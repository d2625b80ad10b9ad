/*
 * Gives a native mod its descriptive text fields and virtual handlers to override; on_lua_start
 * and on_lua_stop each have four overloads, with or without a mod name and with one Lua pointer or
 * a list of them.
 */
#pragma once
// Base class of every native mod object.
#include <vector>

#include "ue4ss/api.hpp"
#include "ue4ss/chars.hpp"

namespace RC {
namespace LuaMadeSimple {
class Lua; // the stand-in runs no Lua; only references pass through
}

class RC_UE4SS_API CppUserModBase {
public:
    using Lua = LuaMadeSimple::Lua;

    StringType ModName;
    StringType ModVersion;
    StringType ModDescription;
    StringType ModAuthors;

    CppUserModBase();
    // Copying is deleted because a CppMod record refers to its mod by address, which a copy would
    // not share.
    CppUserModBase(const CppUserModBase&) = delete;
    CppUserModBase& operator=(const CppUserModBase&) = delete;
    // Virtual, so that deleting through a base pointer also runs the derived mod's destructor.
    virtual ~CppUserModBase();

    virtual void on_update();
    virtual void on_unreal_init();
    virtual void on_ui_init();
    virtual void on_program_start();
    // Overriding one overload hides the other three by name in the derived class; calls through
    // the base still reach them.
    virtual void on_lua_start(Lua& main_lua, Lua& async_lua, Lua& hook_lua, Lua* mod_lua);
    virtual void on_lua_start(StringViewType mod_name, Lua& main_lua, Lua& async_lua, Lua& hook_lua, Lua* mod_lua);
    virtual void on_lua_start(Lua& main_lua, Lua& async_lua, Lua& hook_lua, std::vector<Lua*>& hook_luas);
    virtual void on_lua_start(StringViewType mod_name, Lua& main_lua, Lua& async_lua, Lua& hook_lua, std::vector<Lua*>& hook_luas);
    virtual void on_lua_stop(Lua& main_lua, Lua& async_lua, Lua& hook_lua, Lua* mod_lua);
    virtual void on_lua_stop(StringViewType mod_name, Lua& main_lua, Lua& async_lua, Lua& hook_lua, Lua* mod_lua);
    virtual void on_lua_stop(Lua& main_lua, Lua& async_lua, Lua& hook_lua, std::vector<Lua*>& hook_luas);
    virtual void on_lua_stop(StringViewType mod_name, Lua& main_lua, Lua& async_lua, Lua& hook_lua, std::vector<Lua*>& hook_luas);
    virtual void on_dll_load(StringViewType dll_name);
    virtual void render_tab();
    virtual void on_cpp_mods_loaded();
};
} // namespace RC

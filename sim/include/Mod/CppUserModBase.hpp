#pragma once
// Base class of every native mod object.
#include <memory>
#include <vector>

#include <Common.hpp>
#include <File/Macros.hpp>
#include <GUI/GUITab.hpp>
#include <Input/Handler.hpp>
#include <String/StringType.hpp>

namespace RC {

struct ModMetadata {
    const StringType ModName;
    const StringType ModVersion;
    const StringType ModDescription;
    const StringType ModAuthors;
    const StringType ModIntendedSDKVersion;
};

namespace LuaMadeSimple {
class Lua; // the stand-in runs no Lua; only references pass through
}

// Exported whole: under the Itanium ABI a mod's derived class needs the base's type info.
class RC_UE4SS_API CppUserModBase {
protected:
    // The mod's tabs in the host's GUI (the stand-in shows none); first in the layout.
    std::vector<std::shared_ptr<GUI::GUITab>> GUITabs;

public:
    // What a mod says of itself, in the host's member order.
    StringType ModName;
    StringType ModVersion;
    StringType ModDescription;
    StringType ModAuthors;
    StringType ModIntendedSDKVersion;

    CppUserModBase();
    virtual ~CppUserModBase();

    virtual auto on_update() -> void {}
    virtual auto on_unreal_init() -> void {}
    virtual auto on_ui_init() -> void {}
    virtual auto on_program_start() -> void {}
    [[deprecated("use the overload taking one Lua* hook_lua")]] virtual auto on_lua_start(
        StringViewType /*mod_name*/, LuaMadeSimple::Lua& /*lua*/, LuaMadeSimple::Lua& /*main_lua*/,
        LuaMadeSimple::Lua& /*async_lua*/, std::vector<LuaMadeSimple::Lua*>& /*hook_luas*/) -> void
    {
    }
    [[deprecated("use the overload taking one Lua* hook_lua")]] virtual auto on_lua_start(
        LuaMadeSimple::Lua& /*lua*/, LuaMadeSimple::Lua& /*main_lua*/, LuaMadeSimple::Lua& /*async_lua*/,
        std::vector<LuaMadeSimple::Lua*>& /*hook_luas*/) -> void
    {
    }
    [[deprecated("use the overload taking one Lua* hook_lua")]] virtual auto on_lua_stop(
        StringViewType /*mod_name*/, LuaMadeSimple::Lua& /*lua*/, LuaMadeSimple::Lua& /*main_lua*/,
        LuaMadeSimple::Lua& /*async_lua*/, std::vector<LuaMadeSimple::Lua*>& /*hook_luas*/) -> void
    {
    }
    [[deprecated("use the overload taking one Lua* hook_lua")]] virtual auto on_lua_stop(
        LuaMadeSimple::Lua& /*lua*/, LuaMadeSimple::Lua& /*main_lua*/, LuaMadeSimple::Lua& /*async_lua*/,
        std::vector<LuaMadeSimple::Lua*>& /*hook_luas*/) -> void
    {
    }
    virtual auto on_dll_load(StringViewType /*dll_name*/) -> void {}
    virtual auto render_tab() -> void {}
    virtual auto on_lua_start(StringViewType /*mod_name*/, LuaMadeSimple::Lua& /*lua*/,
                              LuaMadeSimple::Lua& /*main_lua*/, LuaMadeSimple::Lua& /*async_lua*/,
                              LuaMadeSimple::Lua* /*hook_lua*/) -> void
    {
    }
    virtual auto on_lua_start(LuaMadeSimple::Lua& /*lua*/, LuaMadeSimple::Lua& /*main_lua*/,
                              LuaMadeSimple::Lua& /*async_lua*/, LuaMadeSimple::Lua* /*hook_lua*/) -> void
    {
    }
    virtual auto on_lua_stop(StringViewType /*mod_name*/, LuaMadeSimple::Lua& /*lua*/, LuaMadeSimple::Lua& /*main_lua*/,
                             LuaMadeSimple::Lua& /*async_lua*/, LuaMadeSimple::Lua* /*hook_lua*/) -> void
    {
    }
    virtual auto on_lua_stop(LuaMadeSimple::Lua& /*lua*/, LuaMadeSimple::Lua& /*main_lua*/,
                             LuaMadeSimple::Lua& /*async_lua*/, LuaMadeSimple::Lua* /*hook_lua*/) -> void
    {
    }
    // After every native mod has been loaded and started.
    virtual auto on_cpp_mods_loaded() -> void {}

protected:
    auto register_tab(StringViewType tab_name, GUI::GUITab::RenderFunctionType render_function) -> void;
    // A key-down event: the callback runs when the key is pressed with exactly
    // these modifier keys held (none for the first form).
    auto register_keydown_event(Input::Key key, const Input::EventCallbackCallable& callback, uint8_t custom_data = 0)
        -> void;
    auto register_keydown_event(Input::Key key, const Input::Handler::ModifierKeyArray& modifier_keys,
                                const Input::EventCallbackCallable& callback, uint8_t custom_data = 0) -> void;
};

} // namespace RC

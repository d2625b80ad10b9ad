#include <Mod/CppUserModBase.hpp>

#include "sim/world.hpp"

namespace RC {

namespace {
// The host's own version (major.minor.hotfix) at the revision the stand-in
// follows; the host gives it to a mod whose constructor has not set one.
constexpr const CharType* kHostVersion = STR("3.0.1");
} // namespace

CppUserModBase::CppUserModBase()
{
    if (ModIntendedSDKVersion.empty())
        ModIntendedSDKVersion = kHostVersion;
}

CppUserModBase::~CppUserModBase()
{
    sim::World::get().key_owner_gone(this);
}

void CppUserModBase::register_tab(StringViewType tab_name, GUI::GUITab::RenderFunctionType render_function)
{
    GUITabs.push_back(std::make_shared<GUI::GUITab>(tab_name, render_function, this));
}

// The key events go with the mod object (~CppUserModBase erases them).
void CppUserModBase::register_keydown_event(Input::Key key, const Input::EventCallbackCallable& callback, uint8_t)
{
    sim::World::get().register_key(this, ModName, key, {}, callback);
}

void CppUserModBase::register_keydown_event(Input::Key key, const Input::Handler::ModifierKeyArray& modifier_keys,
                                            const Input::EventCallbackCallable& callback, uint8_t)
{
    Input::ModifierKeys required;
    for (Input::ModifierKey m : modifier_keys)
        required.keys |= Input::ModifierKeys(m).keys;
    sim::World::get().register_key(this, ModName, key, required, callback);
}

} // namespace RC

#include <Mod/CppUserModBase.hpp>

#include <stdexcept>
#include <string>

namespace RC {

CppUserModBase::CppUserModBase() = default;
CppUserModBase::~CppUserModBase() = default;

void CppUserModBase::register_tab(StringViewType tab_name, GUI::GUITab::RenderFunctionType render_function)
{
    GUITabs.push_back(std::make_shared<GUI::GUITab>(tab_name, render_function, this));
}

namespace {
[[noreturn]] void refuse_key(Input::Key key)
{
    throw std::logic_error("register_keydown_event: the stand-in host has no key input; key " +
                           std::to_string(static_cast<int>(key)) + " would never be pressed");
}
} // namespace

void CppUserModBase::register_keydown_event(Input::Key key, const Input::EventCallbackCallable&, uint8_t)
{
    refuse_key(key);
}

void CppUserModBase::register_keydown_event(Input::Key key, const Input::Handler::ModifierKeyArray&,
                                            const Input::EventCallbackCallable&, uint8_t)
{
    refuse_key(key);
}

} // namespace RC

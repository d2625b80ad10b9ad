#include <Mod/CppUserModBase.hpp>

namespace RC {

CppUserModBase::CppUserModBase() = default;
CppUserModBase::~CppUserModBase() = default;

void CppUserModBase::register_tab(StringViewType tab_name, GUI::GUITab::RenderFunctionType render_function)
{
    GUITabs.push_back(std::make_shared<GUI::GUITab>(tab_name, render_function, this));
}

} // namespace RC

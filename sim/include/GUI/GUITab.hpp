#pragma once
// A tab of the host's GUI. The stand-in has no GUI: tabs are recorded, never drawn.
#include <String/StringType.hpp>

namespace RC {
class CppUserModBase;
}

namespace RC::GUI {
class GUITab {
public:
    using RenderFunctionType = void (*)(CppUserModBase*);

    StringType tab_name{};
    RenderFunctionType render_function{};
    CppUserModBase* owner{};

    GUITab(StringViewType name, RenderFunctionType function) : tab_name(name), render_function(function) {}
    GUITab(StringViewType name, RenderFunctionType function, CppUserModBase* owner_mod)
        : tab_name(name), render_function(function), owner(owner_mod)
    {
    }
};
} // namespace RC::GUI

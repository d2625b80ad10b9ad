#pragma once
// A tab of the host's GUI. The stand-in has no GUI: tabs are recorded, never drawn.
#include <utility>

#include <File/Macros.hpp>
#include <GUI/GUI.hpp>

namespace RC {
class CppUserModBase;
}

namespace RC::GUI {
class GUITab {
public:
    using RenderFunctionType = void (*)(CppUserModBase*);

private:
    [[maybe_unused]] RenderFunctionType render_function{};
    [[maybe_unused]] CppUserModBase* owner{};
    StringType tab_name{};

public:
    GUITab() = delete;
    GUITab(StringViewType name, RenderFunctionType function) : render_function(function), tab_name(name) {}
    GUITab(StringViewType name, RenderFunctionType function, CppUserModBase* owner_mod)
        : render_function(function), owner(owner_mod), tab_name(name)
    {
    }
    ~GUITab() = default;
};
} // namespace RC::GUI

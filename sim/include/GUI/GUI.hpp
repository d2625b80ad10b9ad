#pragma once
// The host's GUI. The stand-in draws none; this header carries what the host's
// GUI header brings along to every mod (the console, the tabs, the live view).
#include <functional>
#include <memory>
#include <thread>

#include <GUI/Console.hpp>
#include <GUI/GUITab.hpp>
#include <GUI/LiveView.hpp>

namespace RC::GUI {
class GUITab;

enum class GfxBackend {
    DX11,
    GLFW3_OpenGL3,
};

enum class RenderMode {
    ExternalThread,
    EngineTick,
    GameViewportClientTick,
};
} // namespace RC::GUI

#pragma once
// Builds the stack frame of a Blueprint call (FFrame's members are the host's own).
#include <Unreal/FFrame.hpp>
#include <Unreal/UObject.hpp>

namespace sim {

struct FrameAccess {
    static RC::Unreal::FFrame make(RC::Unreal::UFunction* function, RC::Unreal::UObject* self, void* locals)
    {
        RC::Unreal::FFrame frame;
        frame.Node() = function;
        frame.Object() = self;
        frame.Locals() = static_cast<RC::Unreal::uint8*>(locals);
        return frame;
    }
};

} // namespace sim

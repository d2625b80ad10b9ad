#pragma once
// The host's live view of objects (not modelled): what its header brings along.
#include <functional>
#include <memory>
#include <vector>

#include <DynamicOutput/DynamicOutput.hpp>
#include <Unreal/UFunctionStructs.hpp>

namespace RC::GUI {
class LiveView;
} // namespace RC::GUI

#pragma once
// The host's other path of the hook system's header.
#include <Unreal/Hooks/Hooks.hpp>

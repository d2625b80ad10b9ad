#pragma once
// Host functions the stand-in declares as the host does but cannot play: a
// call says so on the console in one line, naming the function and the mod
// that called it, is recorded in the world (the scenario then fails), and
// returns an empty value.
#include <Common.hpp>

namespace sim {

// `function` as the host names it ("AActor::GetComponentsByClass"); `caller`:
// an address in the calling code (__builtin_return_address(0)).
RC_UE4SS_API void not_modelled(const char* function, const void* caller);

} // namespace sim

// In the definition of a declared-only host function.
#define SIM_NOT_MODELLED(function) ::sim::not_modelled(function, __builtin_return_address(0))

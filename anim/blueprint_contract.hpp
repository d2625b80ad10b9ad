#pragma once
// The animation core's contract with its Blueprint side: the function it
// hooks and the parameter its handler reads and writes. The one table of it
// in code; docs/blueprint-contract.md is checked against it.
#include "host/blueprint_contract.hpp"

namespace Brio_Anim::Contract {

using MLoaf::Contract::Access;
using MLoaf::Contract::Function;
using MLoaf::Contract::Parameter;
using MLoaf::Contract::Type;

inline constexpr std::string_view kAnimLibrary =
    "/Game/Mods/Brio_Anim/Brio_Anim_FunctionLibrary.Brio_Anim_FunctionLibrary_C";

inline constexpr Parameter GetResponse_Response{"Response", Type::String, 0, Access::ReadWrite};

inline constexpr Parameter kGetResponseParameters[] = {GetResponse_Response};

inline constexpr Function kAnimFunctions[] = {
    {"Brio_Anim", "Brio_Anim_CPP_GetResponse", kAnimLibrary, kGetResponseParameters},
};
inline constexpr const Function& GetResponse = kAnimFunctions[0];

} // namespace Brio_Anim::Contract

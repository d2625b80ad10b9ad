#pragma once
// The example docs/blueprint-contract.md gives sibling mods: the animation
// core's hooked state read through the public header. The docs show the lines
// between the marks, and exported_layout_doc_tests checks that they agree.
// example begin
#include <cstring>

#include <String/StringType.hpp>

#include "brio/sibling_api.hpp"

// `symbol`: what GetProcAddress (dlsym on Linux) gives for "Get_Brio_Anim_CORE"
// in the module of Mods/MLoaf_AnimFramework/dlls/main.dll.
inline bool AnimCoreHooked(void* symbol)
{
    namespace Exported = Brio::Exported;
    constexpr const Exported::Field& hooked_field =
        *Exported::Find(Exported::kAnimCore<sizeof(RC::StringType)>, "bComponentsValid");
    const Brio_Anim::Brio_Anim_Core* core = reinterpret_cast<Exported::GetAnimCoreFn>(symbol)();
    bool hooked = false;
    std::memcpy(&hooked, Exported::FieldAddress(core, hooked_field), sizeof hooked);
    return hooked;
}
// example end

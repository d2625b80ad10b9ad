#pragma once
// The mod object the host receives from start_mod.
#include "host/host.hpp"

namespace MLoaf {

class MLoaf_UE4SSMod : public RC::CppUserModBase {
public:
    MLoaf_UE4SSMod();
    ~MLoaf_UE4SSMod() override;

    // Engine ready: starts the animation core, then the bridge's discovery tick.
    // Neither notification lets an exception reach the host.
    void on_unreal_init() noexcept override;
    // Last notification: links the sibling mod's shared core.
    void on_cpp_mods_loaded() noexcept override;
};

} // namespace MLoaf

#pragma once
// The animation core: finds the animation Blueprint library on the engine
// tick and answers Brio_Anim_CPP_GetResponse with "CPPResponse".
#include <cstddef>

#include "anim/blueprint_contract.hpp"
#include "brio/sibling_api.hpp"
#include "host/export.hpp"
#include "host/registrations.hpp"

class Brio_Core;

namespace Brio_Anim {

// Other mods read this object through Get_Brio_Anim_CORE: its field order
// and widths are an interface, checked below.
class Brio_Anim_Core {
public:
    RC::StringType FunctionLibraryPath = MLoaf::Contract::Widen(Contract::kAnimLibrary);
    RC::Unreal::UObject* FunctionLibrary = nullptr;
    RC::Unreal::UFunction* GetResponseFunction = nullptr;
    MLoaf::HookIds GetResponseHookIds{0, 0};
    Brio_Core* Core = nullptr;
    bool bComponentsValid = false;
    float ScanElapsed = 0.0f;

    void initialize(Brio_Core* InCore);
    RC::Unreal::UFunction* GetFunc_Brio_Anim_CPP_GetResponse();
    // Hooks the function once, if its declaration matches the contract;
    // otherwise logs the first mismatch and leaves it unhooked.
    bool RegisterHook_Brio_Anim_CPP_GetResponse(bool bForce);
    // The mod was uninstalled: discovery does not start again, and its idle
    // callback goes. Any thread.
    void Uninstalled();
    // Game thread: the engine is deleting `object`: the core drops every
    // pointer to it (and the hook ids of its function, whose hook goes with
    // it); discovery then starts again.
    void ObjectDeleted(const RC::Unreal::UObjectBase* object);
    // Any thread: notes the death of `object` if the core holds it, for the
    // game thread to drop in its next tick (TakeDeaths).
    void NoteDeleted(const RC::Unreal::UObjectBase* object) noexcept;
    // Game thread: drops what was noted dead.
    void TakeDeaths();
    // The engine's objects are all gone: every pointer dropped, no new discovery.
    void DropAll();
};

// Its members are the exported layout (include/brio/sibling_api.hpp), field for field.
static_assert(Brio::Exported::Matches(Brio::Exported::kAnimCore<sizeof(RC::StringType)>, sizeof(Brio_Anim_Core),
                                      {BRIO_EXPORTED_MEMBER(Brio_Anim_Core, FunctionLibraryPath),
                                       BRIO_EXPORTED_MEMBER(Brio_Anim_Core, FunctionLibrary),
                                       BRIO_EXPORTED_MEMBER(Brio_Anim_Core, GetResponseFunction),
                                       BRIO_EXPORTED_MEMBER(Brio_Anim_Core, GetResponseHookIds),
                                       // NOLINTNEXTLINE(bugprone-sizeof-expression): the pointer's own size
                                       BRIO_EXPORTED_MEMBER(Brio_Anim_Core, Core),
                                       BRIO_EXPORTED_MEMBER(Brio_Anim_Core, bComponentsValid),
                                       BRIO_EXPORTED_MEMBER(Brio_Anim_Core, ScanElapsed)}),
              "Brio_Anim_Core's members are not its exported layout");
#if !defined(_LIBCPP_VERSION)
// MSVC's and libstdc++'s string: 32 bytes, the figures other mods of the family read.
static_assert(sizeof(RC::StringType) == 32);
#endif

// The animation core instance.
MLOAF_LIBRARY_LOCAL extern Brio_Anim_Core AnimCore;

// Engine-tick pre-callback; a delta that is not finite is not added. No
// exception leaves it, nor the hook's handler (whose custom data is the
// core); one that stops the handler leaves the parameter block as the call
// brought it.
void AnimEngineBPScan(RC::Unreal::Hook::TCallbackIterationData<void>& IterationData, RC::Unreal::UEngine* Engine,
                      float DeltaSeconds, bool bIdleMode) noexcept;
void GetResponseHandler(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void* CustomData) noexcept;

} // namespace Brio_Anim

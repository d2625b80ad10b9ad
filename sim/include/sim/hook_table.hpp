#pragma once
// What a Blueprint call runs: the hooks registered on its function, around the
// function's own body.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <Unreal/UFunctionStructs.hpp>

#include "sim/callbacks.hpp"
#include "sim/param_block.hpp"

namespace sim {

// What a function's own Blueprint body does when it runs, after the pre-hooks.
using FunctionBody = std::function<void(UObject* self, ParamBlock& params)>;

struct HookInfo {
    UFunction* function;
    std::pair<std::int32_t, std::int32_t> ids;
};

class RC_UE4SS_API HookTable {
public:
    // Removes every hook and body; ids go on counting.
    void clear();
    // Destroys the foreign callables made in code `in_library` holds (sim::Callable::drop_if).
    void drop_callables(const CodeCheck& in_library);
    // The ids of the pre- and post-callback (0 for one not given).
    std::pair<std::int32_t, std::int32_t> add(UFunction* function, const RC::Unreal::UnrealScriptFunctionCallable* pre,
                                              const RC::Unreal::UnrealScriptFunctionCallable* post, void* custom);
    bool remove(UFunction* function, std::int32_t id);
    void remove_all(UFunction* function);
    // The function is destroyed: its hooks and its body go.
    void forget(const UFunction* function);
    void set_body(UFunction* function, FunctionBody body);
    // The pre-callbacks, the body, the post-callbacks, each through the gate.
    // A hook added during the call first runs on the next one; one removed
    // during it is not run.
    void call(UFunction* function, UObject* self, ParamBlock& params, CallGate& gate)
    {
        run(function, self, params.data(), &params, gate);
    }
    // A call with a block of the caller's (ProcessEvent from a mod): the hooks
    // run on it; the scenario's body, which records ParamBlocks, does not.
    void call(UFunction* function, UObject* self, void* locals, CallGate& gate)
    {
        run(function, self, locals, nullptr, gate);
    }

    std::vector<HookInfo> hooks() const;
    std::size_t count(const UFunction* function) const;

private:
    void run(UFunction* function, UObject* self, void* locals, ParamBlock* params, CallGate& gate);
    struct Entry {
        std::int32_t pre_id;
        std::int32_t post_id;
        Callable<void(RC::Unreal::UnrealScriptFunctionCallableContext&, void*)> pre;
        Callable<void(RC::Unreal::UnrealScriptFunctionCallableContext&, void*)> post;
        void* custom;
    };
    std::map<const UFunction*, std::vector<Entry>> m_hooks;
    // Shared, so a body that destroys its own function runs to its end.
    std::map<const UFunction*, std::shared_ptr<const FunctionBody>> m_bodies;
    std::int32_t m_next_id = 1;
};

} // namespace sim

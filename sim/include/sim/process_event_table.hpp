#pragma once
// The ProcessEvent callbacks the mods registered (Hook::RegisterProcessEvent*Callback),
// and UObject::ProcessEvent, which runs them around the called function.
#include <cstdint>
#include <functional>
#include <vector>

#include <Unreal/Hooks/Hooks.hpp>

#include "sim/callback_list.hpp"
#include "sim/callbacks.hpp"

namespace sim {

struct ProcessEventCallbackInfo {
    std::uint64_t handle;
    RC::StringType owner;
    RC::StringType name;
    bool post;
};

// One run of a callback, as the stand-in records it: whose, and whether it kept
// the original function from running.
struct ProcessEventCallbackRun {
    RC::StringType owner;
    RC::StringType name;
    bool post;
    // The pre-callback that prevented the call: the first of the call whose
    // PreventOriginalFunctionCall() took effect (a read-only one's does not).
    bool prevented;
};

class RC_UE4SS_API ProcessEventTable {
public:
    void clear()
    {
        m_callbacks.clear();
        m_runs.clear();
    }
    // Destroys the foreign callables made in code `in_library` holds (sim::Callable::drop_if).
    void drop_callables(const CodeCheck& in_library);
    // The callback's handle (apart from the tick callbacks' handles), or
    // Hook::ERROR_ID for an empty callable.
    std::uint64_t add(const RC::Unreal::Hook::ProcessEventCallbackWithData& callback,
                      RC::Unreal::Hook::FCallbackOptions options, bool post);
    bool remove(std::uint64_t handle) { return m_callbacks.remove(handle); }
    // One ProcessEvent: the pre-callbacks, `original()` unless one of them
    // prevented it, then the post-callbacks, all with one iteration data
    // (detour "ProcessEvent"), as CallbackList::run runs them.
    void call(RC::Unreal::UObject* context, RC::Unreal::UFunction* function, void* parms, CallGate& gate,
              const std::function<void()>& original);
    std::vector<ProcessEventCallbackInfo> callbacks() const;
    // Every run of a callback since the last clear, in order.
    const std::vector<ProcessEventCallbackRun>& runs() const { return m_runs; }

private:
    CallbackList<void(RC::Unreal::Hook::TCallbackIterationData<void>&, RC::Unreal::UObject*, RC::Unreal::UFunction*,
                      void*)>
        m_callbacks{std::uint64_t{1} << 40, STR("ProcessEvent")};
    std::vector<ProcessEventCallbackRun> m_runs;
};

} // namespace sim

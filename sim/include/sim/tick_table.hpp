#pragma once
// The engine-tick callbacks the mods registered, and the tick that runs them.
#include <cstdint>
#include <vector>

#include <Unreal/Hooks/Hooks.hpp>
#include <Unreal/UEngine.hpp>

#include "sim/callback_list.hpp"
#include "sim/callbacks.hpp"

namespace sim {

using RC::StringType;

struct TickCallbackInfo {
    std::uint64_t handle;
    StringType owner;
    StringType name;
    bool post;
    const void* code; // the plain function registered, or null
};

class RC_UE4SS_API TickTable {
public:
    // Removes every callback; handles go on counting.
    void clear() { m_ticks.clear(); }
    // Destroys the foreign callables made in code `in_library` holds (sim::Callable::drop_if).
    void drop_callables(const CodeCheck& in_library);
    // The callback's handle, or Hook::ERROR_ID for an empty callable.
    std::uint64_t add(const RC::Unreal::Hook::EngineTickCallbackWithData& callback,
                      RC::Unreal::Hook::FCallbackOptions options, bool post);
    bool remove(std::uint64_t handle) { return m_ticks.remove(handle); }
    // The pre-callbacks, then the post-callbacks, with one iteration data
    // (detour "EngineTick"), as CallbackList::run runs them. A callback
    // registered during the tick first runs on the next one.
    void tick(RC::Unreal::UEngine* engine, float delta_seconds, CallGate& gate);
    std::vector<TickCallbackInfo> callbacks() const;

private:
    CallbackList<void(RC::Unreal::Hook::TCallbackIterationData<void>&, RC::Unreal::UEngine*, float, bool)> m_ticks{
        1, STR("EngineTick")};
    std::vector<std::uint64_t> m_handles; // reused by run(): a frame allocates nothing
};

} // namespace sim

/*
 * Keeps the engine tick callbacks and runs them for each tick, first the pre and then the post
 * ones, with one iteration data object for both passes. The gate gets the same label for both, so
 * its text does not tell them apart.
 */
#include "sim/tick_table.hpp"

#include <utility>

#include "adopt_callable.hpp"

namespace sim {

using namespace RC::Unreal;

std::uint64_t TickTable::add(const Hook::EngineTickCallbackWithData& callback, Hook::FCallbackOptions options,
                             bool post)
{
    return m_ticks.add(callback, std::move(options), post);
}

void TickTable::tick(UEngine* engine, float delta_seconds, CallGate& gate)
{
    // The handle list is taken from a reused buffer (a nested tick gets its own).
    std::vector<std::uint64_t> handles = std::move(m_handles);
    Hook::TCallbackIterationData<void> data(m_ticks.detour());
    auto invoke = [&](const auto& callback, Hook::TCallbackIterationData<void>& d) {
        callback(d, engine, delta_seconds, false);
    };
    m_ticks.run(data, false, gate, "engine tick callback", handles, invoke);
    m_ticks.run(data, true, gate, "engine tick callback", handles, invoke);
    // Hands the buffer back to keep its capacity. If a callback's exception leaves this function,
    // the next tick just allocates anew.
    m_handles = std::move(handles);
}

std::vector<TickCallbackInfo> TickTable::callbacks() const
{
    std::vector<TickCallbackInfo> out;
    for (const auto& t : m_ticks.entries())
        out.push_back({t.handle, t.options->OwnerModName, t.options->HookName, t.post, t.callback.code});
    return out;
}

} // namespace sim

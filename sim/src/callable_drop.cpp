// Dropping the callables a library made before it is unloaded: destroying a
// lambda's callable runs its library's code, so it must go first.
#include "sim/hook_table.hpp"
#include "sim/process_event_table.hpp"
#include "sim/tick_table.hpp"
#include "sim/world.hpp"

namespace sim {

void HookTable::drop_callables(const CodeCheck& in_library)
{
    for (auto& [function, hooks] : m_hooks)
        for (auto& h : hooks) {
            h.pre.drop_if(in_library);
            h.post.drop_if(in_library);
        }
}

void TickTable::drop_callables(const CodeCheck& in_library)
{
    m_ticks.drop_callables(in_library);
}

void ProcessEventTable::drop_callables(const CodeCheck& in_library)
{
    m_callbacks.drop_callables(in_library);
}

void World::drop_callables(const CodeCheck& in_library)
{
    // A collector or an event loop still running code of the library finishes first.
    finish_collection();
    try {
        m_events.finish();
    } catch (...) {
        // A job's exception is the job's report, made when the caller finishes the loop.
    }
    m_hooks.drop_callables(in_library);
    m_ticks.drop_callables(in_library);
    m_process_events.drop_callables(in_library);
}

} // namespace sim

/*
 * Keeps the ProcessEvent callbacks and plays one call through them: the pre-callbacks, the
 * original unless it was prevented, then the post-callbacks, which run even if the original was
 * skipped. Both passes share one iteration data object, so what a pre-callback sets there still
 * stands in the post pass.
 */
#include "sim/process_event_table.hpp"

#include <utility>

#include "adopt_callable.hpp"

namespace sim {

using namespace RC::Unreal;

std::uint64_t ProcessEventTable::add(const Hook::ProcessEventCallbackWithData& callback, Hook::FCallbackOptions options,
                                     bool post)
{
    return m_callbacks.add(callback, std::move(options), post);
}

void ProcessEventTable::call(UObject* context, UFunction* function, void* parms, CallGate& gate,
                             const std::function<void()>& original)
{
    std::vector<std::uint64_t> handles;
    Hook::TCallbackIterationData<void> data(m_callbacks.detour());
    bool post = false;
    auto invoke = [&](const auto& callback, Hook::TCallbackIterationData<void>& d) {
        // Recorded before it runs: a callback that throws ran too.
        const bool before = IterationAccess::prevented(d);
        // An index and not a reference: a callback that starts a nested call can grow m_runs and
        // move its entries.
        const std::size_t run = m_runs.size();
        m_runs.push_back({RC::StringType(d.GetOwnerModName()), RC::StringType(d.GetCallbackName()), post, false});
        callback(d, context, function, parms);
        // Marks only the pre-callback that turned prevention on: if the second of three does, they
        // get false, true, false.
        m_runs[run].prevented = !post && !before && IterationAccess::prevented(d);
    };
    m_callbacks.run(data, false, gate, "ProcessEvent pre-callback", handles, invoke);
    if (!IterationAccess::prevented(data))
        original();
    // The lambda holds this by reference, so the runs recorded from here on count as post.
    post = true;
    m_callbacks.run(data, true, gate, "ProcessEvent post-callback", handles, invoke);
}

std::vector<ProcessEventCallbackInfo> ProcessEventTable::callbacks() const
{
    std::vector<ProcessEventCallbackInfo> out;
    for (const auto& e : m_callbacks.entries())
        out.push_back({e.handle, e.options->OwnerModName, e.options->HookName, e.post});
    return out;
}

} // namespace sim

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

void TickTable::run(UEngine* engine, float delta_seconds, bool post, CallGate& gate)
{
    // Callbacks registered during this tick first run on the next one. The
    // handle list is taken from a reused buffer (a nested tick gets its own).
    std::vector<std::uint64_t> handles = std::move(m_handles);
    handles.clear();
    m_ticks.handles(post, handles);
    for (auto handle : handles) {
        const auto* it = m_ticks.find(handle);
        if (!it)
            continue;
        std::shared_ptr<const Hook::FCallbackOptions> options = it->options;
        const CallSite site{"engine tick callback", it->callback.code, options->OwnerModName, options->HookName};
        if (!gate.may_call(site))
            continue;
        auto callback = it->callback.call;
        if (!callback)
            continue;
        Hook::TCallbackIterationData<void> data(post ? STR("EngineTickPost") : STR("EngineTickPre"));
        data.Impl.CallbackId = handle;
        data.Impl.CallbackName = options->HookName;
        data.Impl.OwnerModName = options->OwnerModName;
        data.Impl.bReadOnly = options->bReadonly;
        {
            CallGate::Running running(gate, site);
            callback(data, engine, delta_seconds, false);
        }
        if (data.Impl.bRemoveSelf || options->bOnce)
            m_ticks.remove(handle);
    }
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

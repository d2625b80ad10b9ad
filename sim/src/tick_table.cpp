#include "sim/tick_table.hpp"

#include <algorithm>

#include "adopt_callable.hpp"

namespace sim {

using namespace RC::Unreal;

void TickTable::clear()
{
    m_ticks.clear();
}

std::uint64_t TickTable::add(const Hook::EngineTickCallbackWithData& callback, Hook::FCallbackOptions options,
                             bool post)
{
    if (!callback)
        return Hook::ERROR_ID;
    std::uint64_t handle = m_next_handle++;
    Entry entry{handle, {}, std::make_shared<const Hook::FCallbackOptions>(std::move(options)), post};
    adopt_callable(callback, entry.callback);
    m_ticks.push_back(std::move(entry));
    return handle;
}

bool TickTable::remove(std::uint64_t handle)
{
    auto found = std::find_if(m_ticks.begin(), m_ticks.end(), [&](const Entry& t) { return t.handle == handle; });
    if (found == m_ticks.end())
        return false;
    m_ticks.erase(found);
    return true;
}

void TickTable::run(UEngine* engine, float delta_seconds, bool post, CallGate& gate)
{
    // Callbacks registered during this tick first run on the next one. The
    // handle list is taken from a reused buffer (a nested tick gets its own).
    std::vector<std::uint64_t> handles = std::move(m_handles);
    handles.clear();
    for (int readonly = 0; readonly < 2; ++readonly)
        for (const auto& t : m_ticks)
            if (t.post == post && t.options->bReadonly == (readonly == 1))
                handles.push_back(t.handle);
    for (auto handle : handles) {
        auto it = std::find_if(m_ticks.begin(), m_ticks.end(), [&](const Entry& t) { return t.handle == handle; });
        if (it == m_ticks.end())
            continue;
        if (!gate.may_call(it->callback.code, "engine tick callback"))
            continue;
        auto callback = it->callback.call;
        if (!callback)
            continue;
        std::shared_ptr<const Hook::FCallbackOptions> options = it->options;
        Hook::TCallbackIterationData<void> data(post ? STR("EngineTickPost") : STR("EngineTickPre"));
        data.Impl.CallbackId = handle;
        data.Impl.CallbackName = options->HookName;
        data.Impl.OwnerModName = options->OwnerModName;
        data.Impl.bReadOnly = options->bReadonly;
        {
            CallGate::Running running(gate);
            callback(data, engine, delta_seconds, false);
        }
        if (data.Impl.bRemoveSelf || options->bOnce)
            remove(handle);
    }
    m_handles = std::move(handles);
}

std::vector<TickCallbackInfo> TickTable::callbacks() const
{
    std::vector<TickCallbackInfo> out;
    for (const auto& t : m_ticks)
        out.push_back({t.handle, t.options->OwnerModName, t.options->HookName, t.post, t.callback.code});
    return out;
}

} // namespace sim

#include "sim/process_event_table.hpp"

#include <algorithm>

#include "adopt_callable.hpp"

namespace sim {

using namespace RC::Unreal;

void ProcessEventTable::clear()
{
    m_callbacks.clear();
}

std::uint64_t ProcessEventTable::add(const Hook::ProcessEventCallbackWithData& callback, Hook::FCallbackOptions options,
                                     bool post)
{
    if (!callback)
        return Hook::ERROR_ID;
    std::uint64_t handle = m_next_handle++;
    Entry entry{handle, {}, std::make_shared<const Hook::FCallbackOptions>(std::move(options)), post};
    adopt_callable(callback, entry.callback);
    m_callbacks.push_back(std::move(entry));
    return handle;
}

bool ProcessEventTable::remove(std::uint64_t handle)
{
    auto found =
        std::find_if(m_callbacks.begin(), m_callbacks.end(), [&](const Entry& e) { return e.handle == handle; });
    if (found == m_callbacks.end())
        return false;
    m_callbacks.erase(found);
    return true;
}

bool ProcessEventTable::run(UObject* context, UFunction* function, void* parms, bool post, CallGate& gate)
{
    // Callbacks registered while these run first run on the next ProcessEvent.
    std::vector<std::uint64_t> handles;
    for (int readonly = 0; readonly < 2; ++readonly)
        for (const auto& e : m_callbacks)
            if (e.post == post && e.options->bReadonly == (readonly == 1))
                handles.push_back(e.handle);
    bool prevented = false;
    for (auto handle : handles) {
        auto it =
            std::find_if(m_callbacks.begin(), m_callbacks.end(), [&](const Entry& e) { return e.handle == handle; });
        if (it == m_callbacks.end() || !gate.may_call(it->callback.code, "ProcessEvent callback"))
            continue;
        auto callback = it->callback.call;
        if (!callback)
            continue;
        std::shared_ptr<const Hook::FCallbackOptions> options = it->options;
        Hook::TCallbackIterationData<void> data(post ? STR("ProcessEventPost") : STR("ProcessEventPre"));
        data.Impl.CallbackId = handle;
        data.Impl.CallbackName = options->HookName;
        data.Impl.OwnerModName = options->OwnerModName;
        data.Impl.bReadOnly = options->bReadonly;
        {
            CallGate::Running running(gate);
            callback(data, context, function, parms);
        }
        if (!post && !options->bReadonly && data.Impl.bPreventOriginal)
            prevented = true;
        if (data.Impl.bRemoveSelf || options->bOnce)
            remove(handle);
    }
    return prevented;
}

std::vector<ProcessEventCallbackInfo> ProcessEventTable::callbacks() const
{
    std::vector<ProcessEventCallbackInfo> out;
    for (const auto& e : m_callbacks)
        out.push_back({e.handle, e.options->OwnerModName, e.options->HookName, e.post});
    return out;
}

} // namespace sim

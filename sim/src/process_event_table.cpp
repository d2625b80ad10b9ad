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

bool ProcessEventTable::run(UObject* context, UFunction* function, void* parms, bool post, CallGate& gate)
{
    // Callbacks registered while these run first run on the next ProcessEvent.
    std::vector<std::uint64_t> handles;
    m_callbacks.handles(post, handles);
    bool prevented = false;
    for (auto handle : handles) {
        const auto* it = m_callbacks.find(handle);
        if (!it)
            continue;
        std::shared_ptr<const Hook::FCallbackOptions> options = it->options;
        const CallSite site{post ? "ProcessEvent post-callback" : "ProcessEvent pre-callback", it->callback.code,
                            options->OwnerModName, options->HookName};
        if (!gate.may_call(site))
            continue;
        auto callback = it->callback.call;
        if (!callback)
            continue;
        Hook::TCallbackIterationData<void> data(post ? STR("ProcessEventPost") : STR("ProcessEventPre"));
        data.Impl.CallbackId = handle;
        data.Impl.CallbackName = options->HookName;
        data.Impl.OwnerModName = options->OwnerModName;
        data.Impl.bReadOnly = options->bReadonly;
        {
            CallGate::Running running(gate, site);
            callback(data, context, function, parms);
        }
        if (!post && !options->bReadonly && data.Impl.bPreventOriginal)
            prevented = true;
        if (data.Impl.bRemoveSelf || options->bOnce)
            m_callbacks.remove(handle);
    }
    return prevented;
}

std::vector<ProcessEventCallbackInfo> ProcessEventTable::callbacks() const
{
    std::vector<ProcessEventCallbackInfo> out;
    for (const auto& e : m_callbacks.entries())
        out.push_back({e.handle, e.options->OwnerModName, e.options->HookName, e.post});
    return out;
}

} // namespace sim

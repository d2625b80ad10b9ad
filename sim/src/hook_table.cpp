/*
 * Keeps the hooks and the played body of each function and runs a call through them:
 * pre-callbacks, body, post-callbacks. Registration gives each callback an id, and run() works
 * from a snapshot of those ids rather than from the entries, because callbacks may change the
 * table under it. Before each callback the gate is asked whether its code may still be called. A
 * hook's two callbacks share one entry, which lasts until both are removed.
 */
#include "sim/hook_table.hpp"

#include "adopt_callable.hpp"
#include "frame_access.hpp"
#include "sim/utf16.hpp"

namespace sim {

using namespace RC::Unreal;

void HookTable::clear()
{
    // The id counter is not reset, so an id from before a clear cannot match a later hook.
    m_hooks.clear();
    m_bodies.clear();
}

std::pair<std::int32_t, std::int32_t> HookTable::add(UFunction* function, const UnrealScriptFunctionCallable* pre,
                                                     const UnrealScriptFunctionCallable* post, void* custom)
{
    Entry hook{0, 0, {}, {}, custom};
    if (pre) {
        // Both kinds of callback draw from one counter, so an id alone tells which half is meant.
        // With the counter at 7, a full hook gets {7, 8}, and a hook with only a post-callback
        // gets {0, 7}.
        hook.pre_id = m_next_id++;
        adopt_callable(*pre, hook.pre);
    }
    if (post) {
        hook.post_id = m_next_id++;
        adopt_callable(*post, hook.post);
    }
    auto& list = m_hooks[function];
    list.push_back(std::move(hook));
    return {list.back().pre_id, list.back().post_id};
}

bool HookTable::remove(UFunction* function, std::int32_t id)
{
    auto it = m_hooks.find(function);
    // Id 0 stands for a callback that is absent, and would otherwise match the empty half of some
    // hook.
    if (it == m_hooks.end() || id == 0)
        return false;
    auto& list = it->second;
    for (auto h = list.begin(); h != list.end(); ++h) {
        if (h->pre_id == id) {
            h->pre_id = 0;
            h->pre = {};
        } else if (h->post_id == id) {
            h->post_id = 0;
            h->post = {};
        } else {
            continue;
        }
        // For ids {7, 8}, removing 7 empties the first half and keeps the entry; removing 8 then
        // erases it. The erase invalidates the iterator, so the loop must return right after it.
        if (h->pre_id == 0 && h->post_id == 0)
            list.erase(h);
        return true;
    }
    return false;
}

void HookTable::remove_all(UFunction* function)
{
    // The body stays, unlike in forget(): the function can still be called, just without hooks.
    m_hooks.erase(function);
}

void HookTable::forget(const UFunction* function)
{
    m_hooks.erase(function);
    m_bodies.erase(function);
}

void HookTable::set_body(UFunction* function, FunctionBody body)
{
    m_bodies[function] = std::make_shared<const FunctionBody>(std::move(body));
}

void HookTable::run(UFunction* function, UObject* self, void* locals, ParamBlock* params, CallGate& gate)
{
    // Snapshot the registrations: a hook added during this call first runs on the
    // next call; one removed during it is not run.
    // A callback may add or remove hooks, so each is looked up again (without
    // adding an entry for a function that has none).
    std::vector<std::pair<std::int32_t, std::int32_t>> snapshot;
    if (auto it = m_hooks.find(function); it != m_hooks.end())
        for (const auto& h : it->second)
            snapshot.emplace_back(h.pre_id, h.post_id);
    // Finds the entry by id at the moment of use. Pointers into the list do not survive a callback
    // that adds or removes hooks.
    auto current = [&](std::int32_t id, bool pre) -> Entry* {
        auto it = m_hooks.find(function);
        if (id == 0 || it == m_hooks.end())
            return nullptr;
        for (auto& x : it->second)
            if ((pre ? x.pre_id : x.post_id) == id)
                return &x;
        return nullptr;
    };
    // The hooked function, as a refused or crashed call names it.
    const std::string hooked = snapshot.empty() ? std::string() : "of " + nul_escaped(function->GetPathName());
    // One frame and context serve both passes, so every callback works on the same locals.
    FFrame frame = FrameAccess::make(function, self, locals);
    UnrealScriptFunctionCallableContext context(self, frame, nullptr);
    for (const auto& [pre_id, post_id] : snapshot) {
        Entry* h = current(pre_id, true);
        // A foreign callable goes to the gate even when it is empty, so that a call into an
        // unloaded library can still be refused and reported. The test after the copy skips it if
        // the gate lets it through.
        if (!h || (!h->pre.call && !h->pre.foreign))
            continue;
        const CallSite site{"hook pre-callback", h->pre.code, {}, {}, hooked.c_str()};
        if (!gate.may_call(site))
            continue;
        // A copy, because the callback may remove its own hook and so destroy the stored callable
        // while it runs.
        auto callable = h->pre.call;
        if (!callable)
            continue;
        CallGate::Running running(gate, site);
        callable(context, h->custom);
    }
    // Looked up after the pre-callbacks, so a body they set or forget counts for this call.
    // Without params the body is skipped and the hooks still run.
    if (auto it = m_bodies.find(function); params && it != m_bodies.end() && it->second && *it->second) {
        // Held here: the body may destroy its function, which forgets the body.
        const std::shared_ptr<const FunctionBody> body = it->second;
        (*body)(self, *params);
    }
    for (const auto& [pre_id, post_id] : snapshot) {
        // A hook removed by a pre-callback or by the body is not found here, so its post-callback
        // does not run.
        Entry* h = current(post_id, false);
        if (!h || (!h->post.call && !h->post.foreign))
            continue;
        const CallSite site{"hook post-callback", h->post.code, {}, {}, hooked.c_str()};
        if (!gate.may_call(site))
            continue;
        auto callable = h->post.call;
        if (!callable)
            continue;
        CallGate::Running running(gate, site);
        callable(context, h->custom);
    }
}

std::vector<HookInfo> HookTable::hooks() const
{
    std::vector<HookInfo> out;
    for (const auto& [function, list] : m_hooks)
        for (const auto& h : list)
            out.push_back({const_cast<UFunction*>(function), {h.pre_id, h.post_id}});
    return out;
}

std::size_t HookTable::count(const UFunction* function) const
{
    auto it = m_hooks.find(function);
    return it == m_hooks.end() ? 0 : it->second.size();
}

} // namespace sim

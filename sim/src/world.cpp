/*
 * Runs one process-wide simulated object world and passes calls, hooks, lookups and the life of
 * objects on to its registry, hook table and call gate. Destruction goes in stages: a doomed
 * object is unlinked and destructed, the delete listeners are told, and then it is buried. destroy
 * does all this on the calling thread, while destroy_on_collector leaves the telling to a second
 * thread. finish_collection joins that thread and buries its batch, so it has to run before
 * another destruction or a reset.
 */
#include "sim/world.hpp"

#include <algorithm>
#include <stdexcept>

namespace sim {

World& World::get()
{
    // Built on the first call; the language makes the initialization of a local static
    // thread-safe.
    static World world;
    return world;
}

World::World() = default;
World::~World()
{
    // Destroying a std::thread that is still joinable ends the process, so the collector is joined
    // before the members go.
    finish_collection();
    // An exception that left a destructor would end the process too, so whatever finish throws is
    // dropped here.
    try {
        m_events.finish();
    } catch (...) {
    }
}

void World::reset()
{
    // The collector still hands object pointers to listeners, so it has to end before the
    // listeners are told of the shutdown and the objects are reset.
    finish_collection();
    m_events.finish();
    // The object array shuts down: each listener is told once, then forgotten.
    auto deletes = std::move(m_delete_listeners);
    auto creates = std::move(m_create_listeners);
    // A moved-from vector need not be empty. Once it is cleared, a listener that removes itself
    // during its shutdown call finds nothing to erase, and the loops below run over local lists
    // that cannot change under them.
    m_delete_listeners.clear();
    m_create_listeners.clear();
    for (auto* listener : deletes)
        if (may_call_listener(listener, "delete listener")) {
            CallGate::Running running(m_gate, {"delete listener", *reinterpret_cast<const void* const*>(listener)});
            listener->OnUObjectArrayShutdown();
        }
    for (auto* listener : creates)
        if (may_call_listener(listener, "create listener")) {
            CallGate::Running running(m_gate, {"create listener", *reinterpret_cast<const void* const*>(listener)});
            listener->OnUObjectArrayShutdown();
        }
    m_hooks.clear();
    m_ticks.clear();
    m_keys.clear();
    m_process_events.clear();
    m_not_modelled.clear();
    m_misreads.clear();
    m_lookups.clear();
    m_function_lookups.clear();
    m_gate.clear_violations();
    m_objects.reset();
}

UFunction* World::add_function(UClass* owner, StringViewType name, const std::vector<PropertySpec>& params,
                               FunctionBody body)
{
    UFunction* function = m_objects.add_function(owner, name, params);
    if (body)
        m_hooks.set_body(function, std::move(body));
    // The body is set before the listeners hear of the function, so one that calls it at once
    // already has the body in place.
    notify_created(function);
    return function;
}

bool World::may_call_listener(const void* listener, const char* what)
{
    // The listener object first (a static of an unloaded library is gone
    // with it), then the code its table of virtual functions is in.
    if (!m_gate.may_call({what, listener}))
        return false;
    // Reads the first pointer-sized word of the object, where common ABIs keep the address of the
    // virtual table. This may happen only after the check above, as the object's own memory could
    // be gone.
    return m_gate.may_call({what, *static_cast<const void* const*>(listener)});
}

void World::notify_created(UObject* object)
{
    if (m_create_listeners.empty())
        return;
    const std::int32_t index = object->GetInternalIndex();
    auto listeners = m_create_listeners; // one may remove itself
    for (auto* listener : listeners) {
        // The copy may still list a listener that an earlier one has just removed; the look in the
        // member list skips it.
        if (std::find(m_create_listeners.begin(), m_create_listeners.end(), listener) == m_create_listeners.end())
            continue;
        if (!may_call_listener(listener, "create listener"))
            continue;
        CallGate::Running running(m_gate, {"create listener", *reinterpret_cast<const void* const*>(listener)});
        listener->NotifyUObjectCreated(object, index);
    }
}

// Takes apart all that is doomed along with the object before anyone is told, and returns each
// pointer with its former index. The caller still owes each entry a bury, which finish_collection
// does from m_collected.
std::vector<std::pair<UObject*, std::int32_t>> World::take_apart(UObject* object, bool with_class)
{
    std::vector<std::pair<UObject*, std::int32_t>> out;
    for (UObject* o : m_objects.doomed(object, with_class)) {
        if (auto* f = dynamic_cast<UFunction*>(o))
            m_hooks.forget(f);
        // The index is kept because the object is no longer whole after destruct, while the
        // listeners and bury still need the number.
        const std::int32_t index = m_objects.unlink(o);
        m_objects.destruct(o);
        out.emplace_back(o, index);
    }
    return out;
}

std::vector<RC::Unreal::FUObjectDeleteListener*> World::callable_delete_listeners()
{
    std::vector<RC::Unreal::FUObjectDeleteListener*> out;
    for (auto* listener : m_delete_listeners)
        if (may_call_listener(listener, "delete listener"))
            out.push_back(listener);
    return out;
}

void World::destroy_on_collector(UObject* object, bool with_class)
{
    // Assigning to a std::thread that is still joinable ends the process, and overwriting
    // m_collected would lose the entries not yet buried.
    finish_collection();
    m_collected = take_apart(object, with_class);
    // Which listeners may be called is settled here: the collector touches
    // nothing of the world but the objects' pointers.
    m_collector = std::thread([doomed = m_collected, listeners = callable_delete_listeners()] {
        for (const auto& [o, index] : doomed)
            for (auto* listener : listeners)
                listener->NotifyUObjectDeleted(o, index);
    });
}

void World::finish_collection()
{
    // Without a collector there is nothing to join and m_collected is empty, so a call at any time
    // does no harm. The join has to precede bury, as the thread uses these pointers until it ends.
    if (m_collector.joinable())
        m_collector.join();
    for (const auto& [o, index] : m_collected)
        m_objects.bury(o, index);
    m_collected.clear();
}

void World::destroy(UObject* object, bool with_class)
{
    finish_collection();
    // Each object passes through all stages before the next is unlinked, so listeners hear of the
    // first while later ones are still in the registry. take_apart, in contrast, finishes the
    // whole set first.
    for (UObject* o : m_objects.doomed(object, with_class)) {
        if (auto* f = dynamic_cast<UFunction*>(o))
            m_hooks.forget(f);
        const std::int32_t index = m_objects.unlink(o);
        m_objects.destruct(o);
        // As the engine tells them: while the object is being deleted, no longer whole.
        auto listeners = m_delete_listeners; // one may remove itself
        for (auto* listener : listeners) {
            if (std::find(m_delete_listeners.begin(), m_delete_listeners.end(), listener) == m_delete_listeners.end())
                continue;
            if (!may_call_listener(listener, "delete listener"))
                continue;
            CallGate::Running running(m_gate, {"delete listener", *reinterpret_cast<const void* const*>(listener)});
            listener->NotifyUObjectDeleted(o, index);
        }
        m_objects.bury(o, index);
    }
}

namespace {
// As the engine's listener arrays: a listener is there once (a second add
// throws, as the host does); a removal takes one entry.
template <typename Listener>
void add_listener(std::vector<Listener*>& listeners, Listener* listener)
{
    if (!listener)
        return;
    if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        throw std::runtime_error("Cannot add a listener because it already exists in TArray");
    listeners.push_back(listener);
}

template <typename Listener>
void remove_listener(std::vector<Listener*>& listeners, Listener* listener)
{
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    // Removing a listener that is not in the list, null included, changes nothing.
    if (found != listeners.end())
        listeners.erase(found);
}
} // namespace

void World::add_delete_listener(RC::Unreal::FUObjectDeleteListener* listener)
{
    add_listener(m_delete_listeners, listener);
}

void World::remove_delete_listener(RC::Unreal::FUObjectDeleteListener* listener)
{
    remove_listener(m_delete_listeners, listener);
}

void World::add_create_listener(RC::Unreal::FUObjectCreateListener* listener)
{
    add_listener(m_create_listeners, listener);
}

void World::remove_create_listener(RC::Unreal::FUObjectCreateListener* listener)
{
    remove_listener(m_create_listeners, listener);
}

void World::call(UFunction* function, UObject* self, ParamBlock& params)
{
    // A mismatch is a mistake of the calling test code, so it throws before any hook has run.
    if (&params.function() != function)
        throw std::invalid_argument("parameter block of another function");
    m_hooks.call(function, self, params, m_gate);
}

void World::process_event(UObject* self, UFunction* function, ParamBlock& params)
{
    if (&params.function() != function)
        throw std::invalid_argument("parameter block of another function");
    m_process_events.call(self, function, params.data(), m_gate, [&] { m_hooks.call(function, self, params, m_gate); });
}

void World::process_event(UObject* self, UFunction* function, void* params)
{
    // The real host reads both: one destroyed is a violation.
    if ((self && !m_objects.is_live(self)) || (function && !m_objects.is_live(function))) {
        report_violation("ProcessEvent on a destroyed object or function");
        return;
    }
    m_process_events.call(self, function, params, m_gate, [&] { m_hooks.call(function, self, params, m_gate); });
}

UObject* World::find_object(StringViewType path)
{
    // Noted before the search, so a path that leads to no object counts as a lookup too.
    m_lookups.emplace_back(path);
    return m_objects.find_loaded(path);
}

UFunction* World::find_function(const UObject* object, StringViewType short_name, bool in_chain)
{
    if (!object)
        return nullptr;
    if (!m_objects.is_live(object)) {
        report_violation("GetFunctionByName asked of a destroyed object");
        return nullptr;
    }
    // Null and destroyed objects have returned by now, so only questions about live objects are
    // noted.
    m_function_lookups.push_back({object, StringType(short_name)});
    return m_objects.find_function(object, short_name, in_chain);
}

std::pair<std::int32_t, std::int32_t> World::register_hook(UFunction* function,
                                                           const RC::Unreal::UnrealScriptFunctionCallable* pre,
                                                           const RC::Unreal::UnrealScriptFunctionCallable* post,
                                                           void* custom)
{
    // Null quietly gives {0, 0}; a destroyed function gives the same pair but also reports a
    // violation.
    if (!function)
        return {0, 0};
    if (!m_objects.is_live(function)) {
        report_violation("RegisterHook on a destroyed function");
        return {0, 0};
    }
    return m_hooks.add(function, pre, post, custom);
}

} // namespace sim

namespace sim {

bool World::unregister_hook(UFunction* function, std::int32_t id)
{
    // Unlike in register_hook, null is not answered here but goes on to the hook table.
    if (function && !m_objects.is_live(function)) {
        report_violation("UnregisterHook on a destroyed function");
        return false;
    }
    return m_hooks.remove(function, id);
}

} // namespace sim

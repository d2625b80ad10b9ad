#pragma once
// Host side of the engine world: creates objects, loads them, plays Blueprint
// calls and engine ticks. Mods never include this; they use the host's headers.
// The world is the front of its parts: the object registry, the hook table,
// the tick table and the gate of every callback.
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <Unreal/Hooks/Hooks.hpp>
#include <Unreal/UFunctionStructs.hpp>
#include <Unreal/UObjectGlobals.hpp>

#include "sim/callbacks.hpp"
#include "sim/event_loop.hpp"
#include "sim/hook_table.hpp"
#include "sim/key_table.hpp"
#include "sim/object_registry.hpp"
#include "sim/param_block.hpp"
#include "sim/process_event_table.hpp"
#include "sim/tick_table.hpp"
#include "sim/values.hpp"

namespace sim {

// One GetFunctionByName asked of an object.
struct FunctionLookup {
    const UObject* object;
    StringType name;
};

class RC_UE4SS_API World {
public:
    static World& get();

    // Destroys every object, hook and tick callback. The name table stays.
    // The delete and create listeners are told that the object array shuts
    // down (OnUObjectArrayShutdown), then forgotten; no object's deletion is told.
    void reset();

    // Destroys an object as garbage collection or a level change does, with
    // what it takes along (ObjectRegistry::doomed): each is gone from every
    // lookup, the hooks on a function and its body go with it, the delete
    // listeners are told of each, and its storage is poisoned.
    void destroy(UObject* object, bool with_class = false);
    // Destroys as destroy() does, but the delete listeners are told on a
    // thread of the stand-in's own, the collector's, which runs while the
    // caller goes on (ticks, calls), as the engine's purge thread runs beside
    // the game thread. The objects are gone from every lookup, with their
    // hooks, before this returns; their storage is poisoned once the
    // collector is done. finish_collection() waits for it; the next destroy,
    // collection or reset does too.
    void destroy_on_collector(UObject* object, bool with_class = false);
    void finish_collection();
    bool is_live(const UObject* object) const { return m_objects.is_live(object); }
    std::size_t object_size(const UObject* object) const { return m_objects.storage_size(object); }
    // The host API's object array.
    RC::Unreal::FUObjectItem* object_item(std::int32_t index) { return m_objects.item(index); }
    std::int32_t object_item_count() const { return m_objects.item_count(); }
    std::int32_t allocate_serial(std::int32_t index) { return m_objects.allocate_serial(index); }
    // A listener is there once: adding it again throws std::runtime_error, as
    // the host does; a removal takes one entry. A null listener is ignored.
    void add_delete_listener(RC::Unreal::FUObjectDeleteListener* listener);
    void remove_delete_listener(RC::Unreal::FUObjectDeleteListener* listener);
    void add_create_listener(RC::Unreal::FUObjectCreateListener* listener);
    void remove_create_listener(RC::Unreal::FUObjectCreateListener* listener);
    std::size_t delete_listener_count() const { return m_delete_listeners.size(); }

    // Objects are findable only while loaded; `loaded` sets their initial state.
    // A function is findable by path while it and its class are loaded, and
    // by name (GetFunctionByName) while it is loaded.
    // A Blueprint class; its super class is Object unless given.
    UClass* create_class(StringViewType path, bool loaded = true, UClass* super = nullptr)
    {
        return created(m_objects.create_class(path, loaded, super));
    }
    UFunction* add_function(UClass* owner, StringViewType name, const std::vector<PropertySpec>& params,
                            FunctionBody body = {});
    UScriptStruct* create_struct(StringViewType path, const std::vector<PropertySpec>& members,
                                 UScriptStruct* super = nullptr)
    {
        return created(m_objects.create_struct(path, members, super));
    }
    void add_class_properties(UClass* cls, const std::vector<PropertySpec>& properties)
    {
        m_objects.add_class_properties(cls, properties);
    }
    UObject* construct_object(const RC::Unreal::FStaticConstructObjectParameters& params)
    {
        return m_objects.construct_object(params);
    }
    UObject* create_object(UClass* cls, StringViewType path, bool loaded = true, UObject* outer = nullptr)
    {
        return created(m_objects.create_object(cls, path, loaded, outer));
    }
    UDataTable* create_table(StringViewType path, UScriptStruct* row_struct, bool loaded = true)
    {
        return created(m_objects.create_table(path, row_struct, loaded));
    }
    // A new zeroed row; the table's row structure gives its size.
    std::uint8_t* add_row(UDataTable* table, StringViewType row_name) { return m_objects.add_row(table, row_name); }
    void set_body(UFunction* function, FunctionBody body) { m_hooks.set_body(function, std::move(body)); }

    void set_loaded(UObject* object, bool loaded) { m_objects.set_loaded(object, loaded); }
    bool is_loaded(const UObject* object) const { return m_objects.is_loaded(object); }
    UObject* find_loaded(StringViewType path) const { return m_objects.find_loaded(path); }
    UObject* find_any(StringViewType path) const { return m_objects.find_any(path); }
    UEngine* engine() { return m_objects.engine(); }
    void instances_of(FName class_name, std::vector<UObject*>& out, bool first_only) const
    {
        m_objects.instances_of(class_name, out, first_only);
    }

    // A Blueprint call: pre-callbacks, the body, post-callbacks.
    void call(UFunction* function, UObject* self, ParamBlock& params);
    // One engine tick: the pre-callbacks, then the post-callbacks, each kind in
    // registration order with the read-only ones last.
    void tick(float delta_seconds) { m_ticks.tick(m_objects.engine(), delta_seconds, m_gate); }
    // The engine's own class objects (Object, Struct, Function, DataTable, ...).
    UClass* native_class(StringViewType name) const { return m_objects.native_class(name); }
    UClass* engine_class(StringViewType name, StringViewType super) { return m_objects.engine_class(name, super); }
    UClass* engine_class_named(StringViewType name) { return m_objects.engine_class_named(name); }
    // Before a library is unloaded: destroys the hook, tick and ProcessEvent
    // callables that code of it made (lambdas), while their code is there;
    // their calls are refused from then on.
    void drop_callables(const CodeCheck& in_library);

    // Every FindObject path asked, in order (cleared by clear_lookups).
    const std::vector<StringType>& lookups() const { return m_lookups; }
    // Every GetFunctionByName asked, in order (cleared by clear_lookups too).
    const std::vector<FunctionLookup>& function_lookups() const { return m_function_lookups; }
    void clear_lookups()
    {
        m_lookups.clear();
        m_function_lookups.clear();
    }
    std::vector<HookInfo> hooks() const { return m_hooks.hooks(); }
    std::size_t hook_count(const UFunction* function) const { return m_hooks.count(function); }
    std::vector<TickCallbackInfo> tick_callbacks() const { return m_ticks.callbacks(); }

    // Key-down events (CppUserModBase::register_keydown_event) and key presses.
    void register_key(const void* owner, StringViewType owner_name, RC::Input::Key key,
                      RC::Input::ModifierKeys modifiers, const RC::Input::EventCallbackCallable& callback)
    {
        m_keys.add(owner, owner_name, key, modifiers, callback);
    }
    void key_owner_gone(const void* owner) { m_keys.owner_gone(owner); }
    // Runs the events of this key and modifier keys on the event-loop thread
    // and waits for them; returns how many ran.
    std::size_t press_key(RC::Input::Key key, RC::Input::ModifierKeys modifiers = {})
    {
        std::size_t ran = 0;
        m_events.post([this, key, modifiers, &ran] { ran = m_keys.press(key, modifiers, m_gate); });
        m_events.finish();
        return ran;
    }
    // The host's event loop (sim/event_loop.hpp): a key press, or another job
    // (on_update), runs there beside the caller until finish_events(), which
    // then sends its lines to the devices.
    void post_key_press(RC::Input::Key key, RC::Input::ModifierKeys modifiers = {})
    {
        m_events.post([this, key, modifiers] { m_keys.press(key, modifiers, m_gate); });
    }
    void post_event(std::function<void()> job) { m_events.post(std::move(job)); }
    void finish_events() { m_events.finish(); }
    std::vector<KeyEventInfo> key_events() const { return m_keys.events(); }

    // Calls into code that fails this check are refused and reported.
    void set_code_check(CodeCheck check) { m_gate.set_check(std::move(check)); }
    const std::vector<std::string>& violations() const { return m_gate.violations(); }
    void report_violation(std::string text) { m_gate.report(std::move(text)); }
    // Calls of host functions the stand-in only declares (sim/not_modelled.hpp).
    void report_not_modelled(std::string text) { m_not_modelled.push_back(std::move(text)); }
    const std::vector<std::string>& not_modelled_calls() const { return m_not_modelled; }
    // Typed reads that do not fit their property, or reach past the memory (sim/typed_reads.hpp).
    void report_misread(std::string text) { m_misreads.push_back(std::move(text)); }
    const std::vector<std::string>& misreads() const { return m_misreads; }

    // Entry points of the host API.
    UObject* find_object(StringViewType path);
    UFunction* find_function(const UObject* object, StringViewType short_name, bool in_chain);
    std::pair<std::int32_t, std::int32_t> register_hook(UFunction* function,
                                                        const RC::Unreal::UnrealScriptFunctionCallable* pre,
                                                        const RC::Unreal::UnrealScriptFunctionCallable* post,
                                                        void* custom);
    // The real host reads the function: one destroyed is a violation.
    bool unregister_hook(UFunction* function, std::int32_t id);
    void unregister_all_hooks(UFunction* function) { m_hooks.remove_all(function); }
    std::uint64_t register_tick(const RC::Unreal::Hook::EngineTickCallbackWithData& callback,
                                RC::Unreal::Hook::FCallbackOptions options, bool post)
    {
        return m_ticks.add(callback, std::move(options), post);
    }
    bool unregister_callback(std::uint64_t handle) { return m_ticks.remove(handle) || m_process_events.remove(handle); }
    std::uint64_t register_process_event(const RC::Unreal::Hook::ProcessEventCallbackWithData& callback,
                                         RC::Unreal::Hook::FCallbackOptions options, bool post)
    {
        return m_process_events.add(callback, std::move(options), post);
    }
    std::vector<ProcessEventCallbackInfo> process_event_callbacks() const { return m_process_events.callbacks(); }
    // Every run of a ProcessEvent callback since the world was reset, in order.
    const std::vector<ProcessEventCallbackRun>& process_event_runs() const { return m_process_events.runs(); }
    // UObject::ProcessEvent: the pre-callbacks, the function as a Blueprint call
    // runs it (its hooks and body) unless a pre-callback prevented it, then the
    // post-callbacks. `params` is the caller's block (GetParmsSize() bytes).
    void process_event(UObject* self, UFunction* function, ParamBlock& params);
    void process_event(UObject* self, UFunction* function, void* params);
    // Whether a tick callback or a hook callable is running right now.
    bool in_callback() const { return m_gate.in_callback(); }
    // Whether the hook or tick callback registered with this id is running.
    bool is_running_callback(std::uint64_t id) const { return m_gate.is_running(id); }
    // Whether a callback asked to be removed through this iteration data.
    static bool removed_self(const RC::Unreal::Hook::TCallbackIterationData<void>& data)
    {
        return IterationAccess::removed_self(data);
    }
    UFunction* find_function_of_class(const UClass* cls, StringViewType name, bool in_chain) const
    {
        return ObjectRegistry::find_function_of_class(cls, name, in_chain);
    }

private:
    World();
    ~World();
    // Tells the create listeners; returns the object.
    template <typename T>
    T* created(T* object)
    {
        notify_created(object);
        return object;
    }
    void notify_created(UObject* object);
    // The game thread's part of a destruction: each doomed object unlinked and
    // destructed, with its index; the listeners that may be told.
    std::vector<std::pair<UObject*, std::int32_t>> take_apart(UObject* object, bool with_class);
    std::vector<RC::Unreal::FUObjectDeleteListener*> callable_delete_listeners();
    // Whether a listener object and its code may be called (its library is loaded).
    bool may_call_listener(const void* listener, const char* what);

    HookTable m_hooks;
    TickTable m_ticks;
    KeyTable m_keys;
    ProcessEventTable m_process_events;
    CallGate m_gate;
    std::vector<std::string> m_not_modelled;
    std::vector<std::string> m_misreads;
    std::vector<StringType> m_lookups;
    std::vector<FunctionLookup> m_function_lookups;
    std::vector<RC::Unreal::FUObjectDeleteListener*> m_delete_listeners;
    std::vector<RC::Unreal::FUObjectCreateListener*> m_create_listeners;
    EventLoop m_events;
    std::thread m_collector;
    std::vector<std::pair<UObject*, std::int32_t>> m_collected; // buried once the collector is done
    ObjectRegistry m_objects;                                   // last: its objects go first
};

} // namespace sim

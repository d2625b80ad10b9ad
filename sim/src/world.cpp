#include "sim/world.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "os.hpp"
#include "sim/devices.hpp"

namespace sim {

using namespace RC::Unreal;
using Kind = FProperty::Kind;

Value read_property(const FProperty& property, const void* base)
{
    auto* at = static_cast<const std::uint8_t*>(base) + property.GetOffset_Internal();
    auto load = [at](auto value) {
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    switch (property.GetKind()) {
    case Kind::Int32:
        return load(std::int32_t{});
    case Kind::Int64:
        return load(std::int64_t{});
    case Kind::Float:
        return load(float{});
    case Kind::Bool:
        return *at != 0;
    case Kind::Byte:
        return *at;
    case Kind::Name:
        return load(FName{});
    case Kind::Object:
        return load(static_cast<UObject*>(nullptr));
    case Kind::String:
        return StringType(reinterpret_cast<const FString*>(at)->View());
    }
    return std::monostate{};
}

void write_property(const FProperty& property, void* base, const Value& value)
{
    auto* at = static_cast<std::uint8_t*>(base) + property.GetOffset_Internal();
    auto store = [at](auto v) { std::memcpy(at, &v, sizeof v); };
    auto wrong = [&]() {
        throw std::invalid_argument("value does not fit property " + to_display_utf8(property.GetName()));
    };
    switch (property.GetKind()) {
    case Kind::Int32:
        if (auto* v = std::get_if<std::int32_t>(&value))
            return store(*v);
        break;
    case Kind::Int64:
        if (auto* v = std::get_if<std::int64_t>(&value))
            return store(*v);
        if (auto* v = std::get_if<std::int32_t>(&value))
            return store(std::int64_t{*v});
        break;
    case Kind::Float:
        if (auto* v = std::get_if<float>(&value))
            return store(*v);
        break;
    case Kind::Bool:
        if (auto* v = std::get_if<bool>(&value))
            return store(static_cast<std::uint8_t>(*v));
        break;
    case Kind::Byte:
        if (auto* v = std::get_if<std::uint8_t>(&value))
            return store(*v);
        break;
    case Kind::Name:
        if (auto* v = std::get_if<FName>(&value))
            return store(*v);
        break;
    case Kind::Object:
        if (auto* v = std::get_if<UObject*>(&value))
            return store(*v);
        if (std::holds_alternative<std::monostate>(value))
            return store(static_cast<UObject*>(nullptr));
        break;
    case Kind::String:
        if (auto* v = std::get_if<StringType>(&value)) {
            *reinterpret_cast<FString*>(at) = FString::FromCodeUnits(*v);
            return;
        }
        break;
    }
    wrong();
}

void construct_members(const UStruct& layout, void* base)
{
    std::memset(base, 0, static_cast<std::size_t>(layout.GetPropertiesSize()));
    for (const auto& p : layout.GetProperties())
        if (p->GetKind() == Kind::String)
            new (static_cast<std::uint8_t*>(base) + p->GetOffset_Internal()) FString();
}

void destroy_members(const UStruct& layout, void* base)
{
    for (const auto& p : layout.GetProperties())
        if (p->GetKind() == Kind::String)
            reinterpret_cast<FString*>(static_cast<std::uint8_t*>(base) + p->GetOffset_Internal())->~FString();
}

ParamBlock::ParamBlock(const UFunction& function)
    : m_function(function), m_size(static_cast<std::size_t>(function.GetParmsSize())),
      // Exactly the block's size (operator new[] aligns it for any member type);
      // no rounding up, so nothing past the last parameter is addressable.
      m_data(new std::uint8_t[m_size])
{
    construct_members(function, m_data.get());
}

ParamBlock::~ParamBlock()
{
    destroy_members(m_function, m_data.get());
}

const FProperty& ParamBlock::property(StringViewType name) const
{
    auto* p = m_function.FindProperty(FName(name));
    if (!p)
        throw std::out_of_range("no parameter " + to_display_utf8(name) + " in " +
                                to_display_utf8(m_function.GetPathName()));
    return *p;
}

void ParamBlock::set(StringViewType name, const Value& value)
{
    write_property(property(name), data(), value);
}

Value ParamBlock::get(StringViewType name) const
{
    return read_property(property(name), data());
}

World& World::get()
{
    static World world;
    return world;
}

World::World()
{
    reset();
}

World::~World()
{
    destroy_objects();
}

void World::destroy_objects()
{
    // Reverse creation order: tables before their row structures.
    while (!m_objects.empty())
        m_objects.pop_back();
}

void World::reset()
{
    m_hooks.clear();
    m_ticks.clear();
    m_bodies.clear();
    m_by_path.clear();
    m_loaded.clear();
    m_lookups.clear();
    m_function_lookups.clear();
    m_violations.clear();
    destroy_objects();
    m_engine = adopt(std::make_unique<UEngine>(nullptr, nullptr, STR("GameEngine")),
                     STR("/Script/Engine.Default__GameEngine"), true);
}

template <typename T>
T* World::adopt(std::unique_ptr<T> object, StringViewType path, bool loaded)
{
    StringType key(path);
    if (m_by_path.count(key))
        throw std::invalid_argument("object path already in use: " + to_display_utf8(path));
    T* raw = object.get();
    raw->m_path = key;
    m_objects.push_back(std::move(object));
    m_by_path[key] = raw;
    m_loaded[raw] = loaded;
    return raw;
}

namespace {
StringType short_name(StringViewType path)
{
    auto cut = path.find_last_of(STR(".:/"));
    return StringType(cut == StringViewType::npos ? path : path.substr(cut + 1));
}
} // namespace

void World::lay_out(UStruct& layout, const std::vector<PropertySpec>& members)
{
    std::int32_t end = 0;
    std::int32_t align = 1;
    for (const auto& m : members) {
        if (layout.FindProperty(FName(m.name)))
            throw std::invalid_argument("duplicate member " + to_display_utf8(m.name));
        std::int32_t a = FProperty::align_of(m.kind);
        std::int32_t offset = m.offset >= 0 ? m.offset : (end + a - 1) / a * a;
        if (offset % a != 0)
            throw std::invalid_argument("misaligned member " + to_display_utf8(m.name));
        layout.m_properties.push_back(std::make_unique<FProperty>(FName(m.name), m.kind, offset));
        end = std::max(end, offset + FProperty::size_of(m.kind));
        align = std::max(align, a);
    }
    layout.m_size = (end + align - 1) / align * align;
}

UClass* World::create_class(StringViewType path, bool loaded)
{
    return adopt(std::make_unique<UClass>(nullptr, nullptr, short_name(path)), path, loaded);
}

UFunction* World::add_function(UClass* owner, StringViewType name, const std::vector<PropertySpec>& params,
                               FunctionBody body)
{
    StringType path = owner->GetPathName() + STR(":") + StringType(name);
    auto* function = adopt(std::make_unique<UFunction>(nullptr, owner, name), path, true);
    lay_out(*function, params);
    owner->m_functions.push_back(function);
    if (body)
        m_bodies[function] = std::move(body);
    return function;
}

void World::set_body(UFunction* function, FunctionBody body)
{
    m_bodies[function] = std::move(body);
}

UScriptStruct* World::create_struct(StringViewType path, const std::vector<PropertySpec>& members)
{
    auto* s = adopt(std::make_unique<UScriptStruct>(nullptr, nullptr, short_name(path)), path, true);
    lay_out(*s, members);
    return s;
}

UObject* World::create_object(UClass* cls, StringViewType path, bool loaded)
{
    return adopt(std::make_unique<UObject>(cls, nullptr, short_name(path)), path, loaded);
}

UDataTable* World::create_table(StringViewType path, UScriptStruct* row_struct, bool loaded)
{
    auto* t = adopt(std::make_unique<UDataTable>(nullptr, nullptr, short_name(path)), path, loaded);
    t->m_row_struct = row_struct;
    return t;
}

std::uint8_t* World::add_row(UDataTable* table, StringViewType row_name)
{
    FName name(row_name);
    if (table->FindRowUnchecked(name))
        throw std::invalid_argument("duplicate row " + to_display_utf8(row_name));
    auto size = static_cast<std::size_t>(table->m_row_struct ? table->m_row_struct->GetPropertiesSize() : 0);
    auto data = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(size, 1));
    if (table->m_row_struct)
        construct_members(*table->m_row_struct, data.get());
    auto* raw = data.get();
    table->m_rows.push_back({name, std::move(data)});
    return raw;
}

void World::set_loaded(UObject* object, bool loaded)
{
    m_loaded[object] = loaded;
}

bool World::is_loaded(const UObject* object) const
{
    // A function is loaded with its owner.
    while (object) {
        auto it = m_loaded.find(object);
        if (it == m_loaded.end() || !it->second)
            return false;
        if (!dynamic_cast<const UFunction*>(object))
            return true;
        object = object->GetOuterPrivate();
    }
    return false;
}

UObject* World::find_any(StringViewType path) const
{
    auto it = m_by_path.find(StringType(path));
    return it == m_by_path.end() ? nullptr : it->second;
}

UObject* World::find_loaded(StringViewType path) const
{
    auto* object = find_any(path);
    return object && is_loaded(object) ? object : nullptr;
}

UEngine* World::engine()
{
    return m_engine;
}

UObject* World::find_object(const RC::CharType* path)
{
    if (!path)
        return nullptr;
    m_lookups.emplace_back(path);
    return find_loaded(path);
}

UFunction* World::find_function(const UObject* object, const RC::CharType* short_name)
{
    if (!object || !short_name)
        return nullptr;
    m_function_lookups.push_back({object, StringType(short_name)});
    UClass* cls = object->GetClassPrivate();
    return cls ? cls->FindFunctionByName(FName(short_name)) : nullptr;
}

bool World::may_call(const void* code, const char* what)
{
    if (!m_code_check || m_code_check(code))
        return true;
    m_violations.push_back(std::string("refused a call into unloaded code: ") + what);
    return false;
}

std::pair<std::int32_t, std::int32_t> World::register_hook(UFunction* function, UnrealScriptFunctionCallable pre,
                                                           UnrealScriptFunctionCallable post, void* custom)
{
    if (!function || !m_by_path.count(function->GetPathName()))
        return {0, 0};
    HookEntry hook{m_next_hook_id, m_next_hook_id + 1, pre, post, custom};
    m_next_hook_id += 2;
    m_hooks[function].push_back(hook);
    return {hook.pre_id, hook.post_id};
}

bool World::unregister_hook(UFunction* function, std::pair<std::int32_t, std::int32_t> ids)
{
    auto it = m_hooks.find(function);
    if (it == m_hooks.end())
        return false;
    auto& list = it->second;
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const HookEntry& h) { return h.pre_id == ids.first && h.post_id == ids.second; });
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

void World::call(UFunction* function, UObject* self, ParamBlock& params)
{
    if (&params.function() != function)
        throw std::invalid_argument("parameter block of another function");
    // Snapshot the registrations: a hook added during this call first runs on the
    // next call; one removed during it is not run.
    std::vector<HookEntry> snapshot = m_hooks[function];
    auto still_registered = [&](const HookEntry& h) {
        const auto& now = m_hooks[function];
        return std::any_of(now.begin(), now.end(), [&](const HookEntry& x) { return x.pre_id == h.pre_id; });
    };
    FFrame frame(params.data());
    UnrealScriptFunctionCallableContext context{self, frame, nullptr};
    for (const auto& h : snapshot)
        if (h.pre && still_registered(h) && may_call(reinterpret_cast<const void*>(h.pre), "hook pre-callback"))
            h.pre(context, h.custom);
    if (auto body = m_bodies.find(function); body != m_bodies.end() && body->second)
        body->second(self, params);
    for (const auto& h : snapshot)
        if (h.post && still_registered(h) && may_call(reinterpret_cast<const void*>(h.post), "hook post-callback"))
            h.post(context, h.custom);
}

std::uint64_t World::register_tick(Hook::EngineTickCallback callback, Hook::FCallbackOptions options)
{
    if (!callback)
        return 0;
    std::uint64_t handle = m_next_tick_handle++;
    m_ticks.push_back({handle, callback, std::move(options)});
    return handle;
}

bool World::unregister_tick(std::uint64_t handle)
{
    auto found = std::find_if(m_ticks.begin(), m_ticks.end(), [&](const TickEntry& t) { return t.handle == handle; });
    if (found == m_ticks.end())
        return false;
    m_ticks.erase(found);
    return true;
}

void World::tick(float delta_seconds)
{
    // Callbacks registered during this tick first run on the next one. The
    // handle list is taken from a reused buffer (a nested tick gets its own).
    std::vector<std::uint64_t> handles = std::move(m_tick_handles);
    handles.clear();
    for (const auto& t : m_ticks)
        handles.push_back(t.handle);
    for (auto handle : handles) {
        auto it = std::find_if(m_ticks.begin(), m_ticks.end(), [&](const TickEntry& t) { return t.handle == handle; });
        if (it == m_ticks.end() || it->options.bDisabled)
            continue;
        auto callback = it->callback;
        if (!may_call(reinterpret_cast<const void*>(callback), "engine tick callback"))
            continue;
        Hook::FCallbackIterationData data;
        callback(data, m_engine, delta_seconds, false);
        if (data.WasRemoved())
            unregister_tick(handle);
    }
    m_tick_handles = std::move(handles);
}

std::vector<HookInfo> World::hooks() const
{
    std::vector<HookInfo> out;
    for (const auto& [function, list] : m_hooks)
        for (const auto& h : list)
            out.push_back({const_cast<UFunction*>(function), {h.pre_id, h.post_id}});
    return out;
}

std::size_t World::hook_count(const UFunction* function) const
{
    auto it = m_hooks.find(function);
    return it == m_hooks.end() ? 0 : it->second.size();
}

std::vector<TickCallbackInfo> World::tick_callbacks() const
{
    std::vector<TickCallbackInfo> out;
    for (const auto& t : m_ticks)
        out.push_back({t.handle, t.options.OwnerModName, t.options.HookName, t.callback});
    return out;
}

} // namespace sim

namespace {
// A mod that registers or unregisters while the process exits calls into a
// host that is shutting down: refused, reported, and the exit fails.
bool refuse_during_exit(const char* operation)
{
    if (!sim::os::process_exiting())
        return false;
    std::fprintf(stderr, "ue4ss-sim: error: a mod called %s while the host was shutting down\n", operation);
    std::fflush(nullptr);
    std::_Exit(3);
}
} // namespace

namespace RC::Unreal {

UObject* UObjectGlobals::FindObject(UClass*, UObject*, const CharType* Name, bool, void*)
{
    return sim::World::get().find_object(Name);
}

std::pair<CallbackId, CallbackId> UObjectGlobals::RegisterHook(UFunction* Function,
                                                               UnrealScriptFunctionCallable PreCallback,
                                                               UnrealScriptFunctionCallable PostCallback,
                                                               void* CustomData)
{
    if (refuse_during_exit("RegisterHook"))
        return {0, 0};
    return sim::World::get().register_hook(Function, PreCallback, PostCallback, CustomData);
}

bool UObjectGlobals::UnregisterHook(UFunction* Function, std::pair<CallbackId, CallbackId> Ids)
{
    if (refuse_during_exit("UnregisterHook"))
        return false;
    return sim::World::get().unregister_hook(Function, Ids);
}

uint64 Hook::RegisterEngineTickPreCallback(EngineTickCallback Callback, FCallbackOptions&& Options)
{
    if (refuse_during_exit("RegisterEngineTickPreCallback"))
        return 0;
    return sim::World::get().register_tick(Callback, std::move(Options));
}

bool Hook::UnregisterEngineTickPreCallback(uint64 Handle)
{
    if (refuse_during_exit("UnregisterEngineTickPreCallback"))
        return false;
    return sim::World::get().unregister_tick(Handle);
}

} // namespace RC::Unreal

#include "sim/world.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include <Unreal/UObjectGlobals.hpp>

#include "os.hpp"
#include "sim/devices.hpp"

namespace sim {

using namespace RC::Unreal;
using Kind = PropertyKind;

struct FrameAccess {
    static FFrame make(UFunction* function, UObject* self, void* locals)
    {
        FFrame frame;
        frame.Node() = function;
        frame.Object() = self;
        frame.Locals() = static_cast<uint8*>(locals);
        return frame;
    }
};

FFrame make_frame(UFunction* function, UObject* self, void* locals)
{
    return FrameAccess::make(function, self, locals);
}

PropertyKind kind_of(const FProperty& property)
{
    auto& p = const_cast<FProperty&>(property);
    if (p.IsA<FIntProperty>())
        return Kind::Int32;
    if (p.IsA<FInt64Property>())
        return Kind::Int64;
    if (p.IsA<FFloatProperty>())
        return Kind::Float;
    if (p.IsA<FBoolProperty>())
        return Kind::Bool;
    if (p.IsA<FByteProperty>())
        return Kind::Byte;
    if (p.IsA<FNameProperty>())
        return Kind::Name;
    if (p.IsA<FStrProperty>())
        return Kind::String;
    return Kind::Object;
}

std::int32_t size_of(PropertyKind kind)
{
    switch (kind) {
    case Kind::Int32:
    case Kind::Float:
        return 4;
    case Kind::Bool:
    case Kind::Byte:
        return 1;
    case Kind::Int64:
    case Kind::Name:
    case Kind::Object:
        return 8;
    case Kind::String:
        return 16;
    }
    return 0;
}

std::int32_t align_of(PropertyKind kind)
{
    return kind == Kind::String ? 8 : size_of(kind);
}

std::vector<FProperty*> properties_of(const UStruct& layout)
{
    std::vector<FProperty*> out;
    for (FProperty* p : TFieldRange<FProperty>(&layout, EFieldIterationFlags::None))
        out.push_back(p);
    return out;
}

FProperty* find_property(const UStruct& layout, StringViewType name)
{
    FName key(StringType(name).c_str(), FNAME_Find);
    return key.IsNone() && name != STR("None") ? nullptr : layout.CustomFindProperty(key);
}

UFunction* function_of(const UClass* cls, StringViewType name)
{
    return cls ? World::get().find_function_of_class(cls, name, false) : nullptr;
}

Value read_property(const FProperty& property, const void* base)
{
    auto* at = static_cast<const std::uint8_t*>(base) + property.GetOffset_Internal();
    auto load = [at](auto value) {
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    switch (kind_of(property)) {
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
        return StringType(view_of(*reinterpret_cast<const FString*>(at)));
    }
    return std::monostate{};
}

void write_property(const FProperty& property, void* base, const Value& value)
{
    auto* at = static_cast<std::uint8_t*>(base) + property.GetOffset_Internal();
    auto store = [at](auto v) { std::memcpy(at, &v, sizeof v); };
    auto wrong = [&]() {
        throw std::invalid_argument("value does not fit property " + to_display_utf8(property.GetFName().ToString()));
    };
    switch (kind_of(property)) {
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
            *reinterpret_cast<FString*>(at) = make_fstring(*v);
            return;
        }
        break;
    }
    wrong();
}

void construct_members(const UStruct& layout, void* base)
{
    std::memset(base, 0, static_cast<std::size_t>(layout.GetPropertiesSize()));
    for (FProperty* p : properties_of(layout))
        if (kind_of(*p) == Kind::String)
            new (static_cast<std::uint8_t*>(base) + p->GetOffset_Internal()) FString();
}

void destroy_members(const UStruct& layout, void* base)
{
    for (FProperty* p : properties_of(layout))
        if (kind_of(*p) == Kind::String)
            reinterpret_cast<FString*>(static_cast<std::uint8_t*>(base) + p->GetOffset_Internal())->~FString();
}

ParamBlock::ParamBlock(const UFunction& function)
    : m_function(function), m_size(static_cast<std::size_t>(const_cast<UFunction&>(function).GetParmsSize())),
      // Exactly the block's size (operator new[] aligns it for any member type);
      // no rounding up, so nothing past the last parameter is addressable.
      m_data(new std::uint8_t[m_size])
{
    std::memset(m_data.get(), 0, m_size);
    for (FProperty* p : properties_of(m_function))
        if (kind_of(*p) == Kind::String && fits(*p))
            m_strings.push_back(static_cast<std::size_t>(p->GetOffset_Internal()));
    for (std::size_t offset : m_strings)
        new (m_data.get() + offset) FString();
}

ParamBlock::~ParamBlock()
{
    // Allocates nothing: the strings' offsets were noted at construction.
    for (std::size_t offset : m_strings)
        reinterpret_cast<FString*>(m_data.get() + offset)->~FString();
}

bool ParamBlock::fits(const FProperty& p) const
{
    return p.GetOffset_Internal() >= 0 &&
           static_cast<std::size_t>(p.GetOffset_Internal()) + static_cast<std::size_t>(p.GetSize()) <= m_size;
}

const FProperty& ParamBlock::property(StringViewType name) const
{
    auto* p = find_property(m_function, name);
    if (!p)
        throw std::out_of_range("no parameter " + to_display_utf8(name) + " in " +
                                to_display_utf8(m_function.GetPathName()));
    if (!fits(*p))
        throw std::out_of_range("parameter " + to_display_utf8(name) + " lies past the parameter block of " +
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
    create_native_classes();
    m_engine = adopt(std::unique_ptr<UEngine>(new UEngine()), STR("/Script/Engine.Default__GameEngine"), true,
                     native_class(STR("Engine")));
}

void World::create_native_classes()
{
    m_native_classes.clear();
    // Name, super class name, package.
    static const struct {
        const RC::CharType* name;
        const RC::CharType* super;
        const RC::CharType* package;
    } classes[] = {
        {STR("Object"), nullptr, STR("/Script/CoreUObject")},
        {STR("Field"), STR("Object"), STR("/Script/CoreUObject")},
        {STR("Struct"), STR("Field"), STR("/Script/CoreUObject")},
        {STR("ScriptStruct"), STR("Struct"), STR("/Script/CoreUObject")},
        {STR("Function"), STR("Struct"), STR("/Script/CoreUObject")},
        {STR("Class"), STR("Struct"), STR("/Script/CoreUObject")},
        {STR("DataTable"), STR("Object"), STR("/Script/Engine")},
        {STR("Engine"), STR("Object"), STR("/Script/Engine")},
    };
    for (const auto& c : classes) {
        auto* cls = adopt(std::unique_ptr<UClass>(new UClass()), StringType(c.package) + STR(".") + c.name, true, nullptr);
        cls->SuperStruct = c.super ? m_native_classes.at(c.super) : nullptr;
        m_native_classes[c.name] = cls;
    }
    UClass* class_class = m_native_classes.at(STR("Class"));
    for (auto& [name, cls] : m_native_classes)
        cls->ClassPrivate = class_class;
}

UClass* World::native_class(StringViewType name) const
{
    auto it = m_native_classes.find(StringType(name));
    return it == m_native_classes.end() ? nullptr : it->second;
}

namespace {
StringType short_name(StringViewType path)
{
    auto cut = path.find_last_of(STR(".:/"));
    return StringType(cut == StringViewType::npos ? path : path.substr(cut + 1));
}
} // namespace

template <typename T>
T* World::adopt(std::unique_ptr<T> object, StringViewType path, bool loaded, UClass* cls, UObject* outer)
{
    StringType key(path);
    if (m_by_path.count(key))
        throw std::invalid_argument("object path already in use: " + to_display_utf8(path));
    T* raw = object.get();
    raw->m_path = key;
    raw->ClassPrivate = cls;
    raw->OuterPrivate = outer;
    raw->NamePrivate = FName(short_name(path));
    m_objects.push_back(std::move(object));
    m_by_path[key] = raw;
    m_loaded[raw] = loaded;
    return raw;
}

namespace {
std::unique_ptr<FProperty> make_property(PropertyKind kind, FName name, std::int32_t offset);
} // namespace

void World::lay_out(UStruct& layout, const std::vector<PropertySpec>& members)
{
    std::int32_t end = 0;
    std::int32_t align = 1;
    for (const auto& m : members) {
        if (find_property(layout, m.name))
            throw std::invalid_argument("duplicate member " + to_display_utf8(m.name));
        std::int32_t a = align_of(m.kind);
        std::int32_t offset = m.offset >= 0 ? m.offset : (end + a - 1) / a * a;
        if (offset % a != 0)
            throw std::invalid_argument("misaligned member " + to_display_utf8(m.name));
        layout.Properties.push_back(make_property(m.kind, FName(m.name), offset));
        end = std::max(end, offset + size_of(m.kind));
        align = std::max(align, a);
    }
    layout.PropertiesSize = (end + align - 1) / align * align;
}

namespace {
template <typename T>
struct PropertyMaker : T {
    PropertyMaker(FName name, std::int32_t offset, std::int32_t size) : T(T::StaticClass(), name, offset, size) {}
};

template <typename T>
std::unique_ptr<FProperty> make(FName name, std::int32_t offset, std::int32_t size)
{
    return std::make_unique<PropertyMaker<T>>(name, offset, size);
}

std::unique_ptr<FProperty> make_property(PropertyKind kind, FName name, std::int32_t offset)
{
    std::int32_t size = size_of(kind);
    switch (kind) {
    case Kind::Int32:
        return make<FIntProperty>(name, offset, size);
    case Kind::Int64:
        return make<FInt64Property>(name, offset, size);
    case Kind::Float:
        return make<FFloatProperty>(name, offset, size);
    case Kind::Bool:
        return make<FBoolProperty>(name, offset, size);
    case Kind::Byte:
        return make<FByteProperty>(name, offset, size);
    case Kind::Name:
        return make<FNameProperty>(name, offset, size);
    case Kind::String:
        return make<FStrProperty>(name, offset, size);
    case Kind::Object:
        return make<FObjectProperty>(name, offset, size);
    }
    throw std::invalid_argument("unknown property kind");
}
} // namespace

UClass* World::create_class(StringViewType path, bool loaded, UClass* super)
{
    auto* cls = adopt(std::unique_ptr<UClass>(new UClass()), path, loaded, native_class(STR("Class")));
    cls->SuperStruct = super ? super : native_class(STR("Object"));
    return cls;
}

UFunction* World::add_function(UClass* owner, StringViewType name, const std::vector<PropertySpec>& params,
                               FunctionBody body)
{
    StringType path = owner->GetPathName() + STR(":") + StringType(name);
    auto* function = adopt(std::unique_ptr<UFunction>(new UFunction()), path, true, native_class(STR("Function")), owner);
    lay_out(*function, params);
    for (FProperty* p : properties_of(*function))
        p->GetPropertyFlags() = static_cast<EPropertyFlags>(CPF_Parm);
    function->ParmsSize = static_cast<std::uint16_t>(function->PropertiesSize);
    function->NumParms = static_cast<std::uint8_t>(params.size());
    owner->Functions.push_back(function);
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
    auto* s = adopt(std::unique_ptr<UScriptStruct>(new UScriptStruct()), path, true, native_class(STR("ScriptStruct")));
    lay_out(*s, members);
    return s;
}

UObject* World::create_object(UClass* cls, StringViewType path, bool loaded)
{
    return adopt(std::unique_ptr<UObject>(new UObject()), path, loaded, cls);
}

UDataTable* World::create_table(StringViewType path, UScriptStruct* row_struct, bool loaded)
{
    auto* t = adopt(std::unique_ptr<UDataTable>(new UDataTable()), path, loaded, native_class(STR("DataTable")));
    t->RowStruct = row_struct;
    return t;
}

std::uint8_t* World::add_row(UDataTable* table, StringViewType row_name)
{
    FName name(row_name);
    if (table->FindRowUnchecked(name))
        throw std::invalid_argument("duplicate row " + to_display_utf8(row_name));
    UScriptStruct* row_struct = table->RowStruct;
    auto size = static_cast<std::size_t>(row_struct ? row_struct->GetPropertiesSize() : 0);
    auto data = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(size, 1));
    if (row_struct)
        construct_members(*row_struct, data.get());
    auto* raw = data.get();
    table->Rows.push_back({name, std::move(data)});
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

UObject* World::find_object(StringViewType path)
{
    m_lookups.emplace_back(path);
    return find_loaded(path);
}

UFunction* World::find_function_of_class(const UClass* cls, StringViewType name, bool in_chain) const
{
    for (const UStruct* s = cls; s; s = in_chain ? s->GetSuperStruct() : nullptr) {
        for (UFunction* f : static_cast<const UClass*>(s)->Functions)
            if (f->GetName() == name)
                return f;
        if (!in_chain)
            break;
    }
    return nullptr;
}

UFunction* World::find_function(const UObject* object, StringViewType short_name, bool in_chain)
{
    if (!object)
        return nullptr;
    m_function_lookups.push_back({object, StringType(short_name)});
    UFunction* function = find_function_of_class(object->GetClassPrivate(), short_name, in_chain);
    // A function unloaded on its own is gone from its class; its class's own state does not matter here.
    auto own = m_loaded.find(function);
    return own != m_loaded.end() && !own->second ? nullptr : function;
}

bool World::may_call(const void* code, const char* what)
{
    if (!m_code_check || m_code_check(code))
        return true;
    m_violations.push_back(std::string("refused a call into unloaded code: ") + what);
    return false;
}

namespace {
using HookSignature = void(UnrealScriptFunctionCallableContext&, void*);
using TickSignature = void(Hook::TCallbackIterationData<void>&, UEngine*, float, bool);

template <typename Signature>
struct NoexceptOf;
template <typename R, typename... Args>
struct NoexceptOf<R(Args...)> {
    using type = R(Args...) noexcept;
};

// A callable that holds a plain function (noexcept or not) is rebuilt in this
// library; see World::Callable.
template <typename Signature, typename Callable>
void adopt_callable(const std::function<Signature>& from, Callable& to)
{
    if (auto* fn = from.template target<Signature*>()) {
        to.call = *fn;
        to.code = reinterpret_cast<const void*>(*fn);
    } else if (auto* nothrow_fn = from.template target<typename NoexceptOf<Signature>::type*>()) {
        Signature* plain = *nothrow_fn;
        to.call = plain;
        to.code = reinterpret_cast<const void*>(plain);
    } else {
        to.call = from;
        to.code = nullptr;
    }
}

// Counts a running callback, so that unregistering from inside one is seen.
struct CallbackScope {
    explicit CallbackScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~CallbackScope() { --m_depth; }
    int& m_depth;
};
} // namespace

std::pair<std::int32_t, std::int32_t> World::register_hook(UFunction* function, const UnrealScriptFunctionCallable* pre,
                                                           const UnrealScriptFunctionCallable* post, void* custom)
{
    if (!function || !m_by_path.count(function->GetPathName()))
        return {0, 0};
    HookEntry hook{0, 0, {}, {}, custom};
    if (pre) {
        hook.pre_id = m_next_hook_id++;
        adopt_callable(*pre, hook.pre);
    }
    if (post) {
        hook.post_id = m_next_hook_id++;
        adopt_callable(*post, hook.post);
    }
    m_hooks[function].push_back(std::move(hook));
    return {m_hooks[function].back().pre_id, m_hooks[function].back().post_id};
}

bool World::unregister_hook(UFunction* function, std::int32_t id)
{
    auto it = m_hooks.find(function);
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
        if (h->pre_id == 0 && h->post_id == 0)
            list.erase(h);
        return true;
    }
    return false;
}

void World::unregister_all_hooks(UFunction* function)
{
    m_hooks.erase(function);
}

void World::call(UFunction* function, UObject* self, ParamBlock& params)
{
    if (&params.function() != function)
        throw std::invalid_argument("parameter block of another function");
    // Snapshot the registrations: a hook added during this call first runs on the
    // next call; one removed during it is not run.
    std::vector<std::pair<std::int32_t, std::int32_t>> snapshot;
    for (const auto& h : m_hooks[function])
        snapshot.emplace_back(h.pre_id, h.post_id);
    auto current = [&](std::int32_t id, bool pre) -> HookEntry* {
        if (id == 0)
            return nullptr;
        for (auto& x : m_hooks[function])
            if ((pre ? x.pre_id : x.post_id) == id)
                return &x;
        return nullptr;
    };
    FFrame frame = make_frame(function, self, params.data());
    UnrealScriptFunctionCallableContext context(self, frame, nullptr);
    for (const auto& [pre_id, post_id] : snapshot) {
        HookEntry* h = current(pre_id, true);
        if (!h || !h->pre.call || !may_call(h->pre.code, "hook pre-callback"))
            continue;
        auto callable = h->pre.call;
        CallbackScope scope(m_callback_depth);
        callable(context, h->custom);
    }
    if (auto body = m_bodies.find(function); body != m_bodies.end() && body->second)
        body->second(self, params);
    for (const auto& [pre_id, post_id] : snapshot) {
        HookEntry* h = current(post_id, false);
        if (!h || !h->post.call || !may_call(h->post.code, "hook post-callback"))
            continue;
        auto callable = h->post.call;
        CallbackScope scope(m_callback_depth);
        callable(context, h->custom);
    }
}

std::uint64_t World::register_tick(Hook::EngineTickCallbackWithData callback, Hook::FCallbackOptions options, bool post)
{
    if (!callback)
        return Hook::ERROR_ID;
    std::uint64_t handle = m_next_tick_handle++;
    TickEntry entry{handle, {}, std::make_shared<const Hook::FCallbackOptions>(std::move(options)), post};
    adopt_callable(callback, entry.callback);
    m_ticks.push_back(std::move(entry));
    return handle;
}

bool World::unregister_callback(std::uint64_t handle)
{
    auto found = std::find_if(m_ticks.begin(), m_ticks.end(), [&](const TickEntry& t) { return t.handle == handle; });
    if (found == m_ticks.end())
        return false;
    m_ticks.erase(found);
    return true;
}

void World::tick(float delta_seconds)
{
    run_ticks(delta_seconds, false);
    run_ticks(delta_seconds, true);
}

void World::run_ticks(float delta_seconds, bool post)
{
    // Callbacks registered during this tick first run on the next one. The
    // handle list is taken from a reused buffer (a nested tick gets its own).
    std::vector<std::uint64_t> handles = std::move(m_tick_handles);
    handles.clear();
    for (int readonly = 0; readonly < 2; ++readonly)
        for (const auto& t : m_ticks)
            if (t.post == post && t.options->bReadonly == (readonly == 1))
                handles.push_back(t.handle);
    for (auto handle : handles) {
        auto it = std::find_if(m_ticks.begin(), m_ticks.end(), [&](const TickEntry& t) { return t.handle == handle; });
        if (it == m_ticks.end())
            continue;
        if (!may_call(it->callback.code, "engine tick callback"))
            continue;
        auto callback = it->callback.call;
        std::shared_ptr<const Hook::FCallbackOptions> options = it->options;
        Hook::TCallbackIterationData<void> data(post ? STR("EngineTickPost") : STR("EngineTickPre"));
        data.CallbackName = options->HookName;
        data.OwnerModName = options->OwnerModName;
        data.bReadOnly = options->bReadonly;
        {
            CallbackScope scope(m_callback_depth);
            callback(data, m_engine, delta_seconds, false);
        }
        if (data.bRemoveSelf || options->bOnce)
            unregister_callback(handle);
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
        out.push_back({t.handle, t.options->OwnerModName, t.options->HookName, t.post, t.callback.code});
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

UObject* UObjectGlobals::FindObject(UClass*, UObject*, const TCHAR* InName, bool, ObjectSearcher*)
{
    return InName ? sim::World::get().find_object(InName) : nullptr;
}

UObject* UObjectGlobals::FindObject(UClass*, UObject*, File::StringViewType InName, bool, ObjectSearcher*)
{
    return sim::World::get().find_object(InName);
}

std::pair<int, int> UObjectGlobals::RegisterHook(UFunction* Function, UnrealScriptFunctionCallable PreCallback,
                                                 UnrealScriptFunctionCallable PostCallback, void* CustomData)
{
    if (refuse_during_exit("RegisterHook"))
        return {0, 0};
    return sim::World::get().register_hook(Function, &PreCallback, &PostCallback, CustomData);
}

std::pair<int, int> UObjectGlobals::RegisterHook(const StringType& UFunctionName,
                                                 UnrealScriptFunctionCallable PreCallback,
                                                 UnrealScriptFunctionCallable PostCallback, void* CustomData)
{
    auto* function = dynamic_cast<UFunction*>(sim::World::get().find_loaded(UFunctionName));
    return RegisterHook(function, std::move(PreCallback), std::move(PostCallback), CustomData);
}

void UObjectGlobals::UnregisterHook(UFunction* Function, std::pair<int, int> CallbackIds)
{
    if (refuse_during_exit("UnregisterHook"))
        return;
    sim::World::get().unregister_hook(Function, CallbackIds.first);
    sim::World::get().unregister_hook(Function, CallbackIds.second);
}

void UObjectGlobals::UnregisterHook(const StringType& UFunctionName, std::pair<int, int> CallbackIds)
{
    auto* function = dynamic_cast<UFunction*>(sim::World::get().find_any(UFunctionName));
    UnregisterHook(function, CallbackIds);
}

namespace Hook {

Internal::FCallbackIterationDataCommonImpl::FCallbackIterationDataCommonImpl(StringViewType OwnerDetourName)
    : DetourName(OwnerDetourName)
{
}
void Internal::FCallbackIterationDataCommonImpl::PreventOriginalFunctionCall()
{
    if (!bReadOnly)
        bPreventOriginal = true;
}
bool Internal::FCallbackIterationDataCommonImpl::OriginalFunctionCallPrevented() const
{
    return bPreventOriginal;
}
StringViewType Internal::FCallbackIterationDataCommonImpl::GetCallbackName() const
{
    return CallbackName;
}
StringViewType Internal::FCallbackIterationDataCommonImpl::GetOwnerModName() const
{
    return OwnerModName;
}
StringViewType Internal::FCallbackIterationDataCommonImpl::GetDetourName() const
{
    return DetourName;
}
void Internal::FCallbackIterationDataCommonImpl::RemoveSelf()
{
    bRemoveSelf = true;
}
void Internal::FCallbackIterationDataCommonImpl::Log(StringViewType Message) const
{
    Output::send(StringType(STR("[")) + StringType(OwnerModName) + STR("/") + StringType(CallbackName) + STR("] ") +
                 StringType(Message));
}
bool Internal::FCallbackIterationDataCommonImpl::IsReadOnly() const
{
    return bReadOnly;
}

GlobalCallbackId RegisterEngineTickPreCallback(EngineTickCallbackWithData Callback, FCallbackOptions Options)
{
    if (refuse_during_exit("RegisterEngineTickPreCallback"))
        return ERROR_ID;
    return sim::World::get().register_tick(std::move(Callback), std::move(Options), false);
}

GlobalCallbackId RegisterEngineTickPostCallback(EngineTickCallbackWithData Callback, FCallbackOptions Options)
{
    if (refuse_during_exit("RegisterEngineTickPostCallback"))
        return ERROR_ID;
    return sim::World::get().register_tick(std::move(Callback), std::move(Options), true);
}

namespace {
EngineTickCallbackWithData WithData(EngineTickCallback Callback)
{
    return [Callback = std::move(Callback)](TCallbackIterationData<void>&, UEngine* Engine, float Delta, bool) {
        Callback(Engine, Delta);
    };
}
} // namespace

void RegisterEngineTickPreCallback(EngineTickCallback Callback)
{
    RegisterEngineTickPreCallback(WithData(std::move(Callback)), FCallbackOptions{});
}

void RegisterEngineTickPostCallback(EngineTickCallback Callback)
{
    RegisterEngineTickPostCallback(WithData(std::move(Callback)), FCallbackOptions{});
}

bool UnregisterCallback(GlobalCallbackId Id)
{
    if (refuse_during_exit("UnregisterCallback"))
        return false;
    auto& world = sim::World::get();
    if (world.in_callback()) {
        // The real host deadlocks here.
        world.report_violation("a mod called Hook::UnregisterCallback from inside a callback (the real host "
                               "deadlocks there); refused: a callback removes itself with RemoveSelf()");
        return false;
    }
    return world.unregister_callback(Id);
}

} // namespace Hook
} // namespace RC::Unreal

#pragma once
// Host side of the engine world: creates objects, loads them, plays Blueprint
// calls and engine ticks. Mods never include this; they use the host's headers.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/CoreUObject/UObject/UnrealType.hpp>
#include <Unreal/Engine/UDataTable.hpp>
#include <Unreal/FString.hpp>
#include <Unreal/Hooks/Hooks.hpp>
#include <Unreal/UEngine.hpp>
#include <Unreal/UFunctionStructs.hpp>
#include <Unreal/UObjectGlobals.hpp>

namespace sim {

using RC::StringType;
using RC::StringViewType;
using RC::Unreal::FName;
using RC::Unreal::FProperty;
using RC::Unreal::UClass;
using RC::Unreal::UDataTable;
using RC::Unreal::UEngine;
using RC::Unreal::UFunction;
using RC::Unreal::UObject;
using RC::Unreal::UScriptStruct;
using RC::Unreal::UStruct;

// The property classes the stand-in models.
enum class PropertyKind { Int32, Int64, Float, Bool, Byte, Name, String, Object };

// One member of a layout. offset -1 places it at the next aligned offset.
struct PropertySpec {
    StringType name;
    PropertyKind kind;
    std::int32_t offset = -1;
};

RC_UE4SS_API PropertyKind kind_of(const FProperty& property);
RC_UE4SS_API std::int32_t size_of(PropertyKind kind);
RC_UE4SS_API std::int32_t align_of(PropertyKind kind);
// A structure's own members, in declaration order.
RC_UE4SS_API std::vector<FProperty*> properties_of(const UStruct& layout);
// A member by name, or null (FindProperty without adding the name).
RC_UE4SS_API FProperty* find_property(const UStruct& layout, StringViewType name);
// A class's own function by short name, or null.
RC_UE4SS_API UFunction* function_of(const UClass* cls, StringViewType name);

// An FString of exactly these code units and a terminator, embedded U+0000
// and unpaired surrogates included.
RC_UE4SS_API RC::Unreal::FString make_fstring(StringViewType units);
// All code units of an FString before its terminator.
RC_UE4SS_API StringViewType view_of(const RC::Unreal::FString& text);
// The stack frame of a call of `function` on `self` whose parameters are at `locals`.
RC_UE4SS_API RC::Unreal::FFrame make_frame(UFunction* function, UObject* self, void* locals);

// A value read from or written to a property. A string is its raw code units.
using Value = std::variant<std::monostate, UObject*, FName, std::int32_t, std::int64_t, float, bool, std::uint8_t, StringType>;

RC_UE4SS_API Value read_property(const FProperty& property, const void* base);
RC_UE4SS_API void write_property(const FProperty& property, void* base, const Value& value);
// Constructs (zeroes) or destroys every member of a layout in place.
RC_UE4SS_API void construct_members(const UStruct& layout, void* base);
RC_UE4SS_API void destroy_members(const UStruct& layout, void* base);

// A Blueprint call's parameter block, laid out as its function declares: exactly
// GetParmsSize() bytes, zeroed, in an allocation of that size, so that a read
// past its end is an out-of-bounds access (reported under AddressSanitizer and
// valgrind).
class RC_UE4SS_API ParamBlock {
public:
    explicit ParamBlock(const UFunction& function);
    ParamBlock(const ParamBlock&) = delete;
    ParamBlock& operator=(const ParamBlock&) = delete;
    ~ParamBlock();

    void* data() { return m_data.get(); }
    const void* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    const UFunction& function() const { return m_function; }
    // By parameter name; throws std::out_of_range for an unknown name or one
    // that lies past the block.
    void set(StringViewType name, const Value& value);
    Value get(StringViewType name) const;

private:
    const FProperty& property(StringViewType name) const;
    // Whether the property lies inside the block.
    bool fits(const FProperty& p) const;
    const UFunction& m_function;
    std::size_t m_size;
    std::unique_ptr<std::uint8_t[]> m_data;
    std::vector<std::size_t> m_strings; // offsets of the FString parameters
};

// What a function's own Blueprint body does when it runs, after the pre-hooks.
using FunctionBody = std::function<void(UObject* self, ParamBlock& params)>;

// Decides whether code at an address may still be called (e.g. its library is loaded).
using CodeCheck = std::function<bool(const void* code)>;

struct HookInfo {
    UFunction* function;
    std::pair<std::int32_t, std::int32_t> ids;
};

// One GetFunctionByName asked of an object.
struct FunctionLookup {
    const UObject* object;
    StringType name;
};

struct TickCallbackInfo {
    std::uint64_t handle;
    StringType owner;
    StringType name;
    bool post;
    const void* code; // the plain function registered, or null
};

class RC_UE4SS_API World {
public:
    static World& get();

    // Destroys every object, hook and tick callback. The name table stays.
    void reset();

    // Objects are findable only while loaded; `loaded` sets their initial state.
    // A function is findable by path while it and its class are loaded, and
    // by name (GetFunctionByName) while it is loaded.
    // A Blueprint class; its super class is Object unless given.
    UClass* create_class(StringViewType path, bool loaded = true, UClass* super = nullptr);
    UFunction* add_function(UClass* owner, StringViewType name, const std::vector<PropertySpec>& params,
                            FunctionBody body = {});
    UScriptStruct* create_struct(StringViewType path, const std::vector<PropertySpec>& members);
    UObject* create_object(UClass* cls, StringViewType path, bool loaded = true);
    UDataTable* create_table(StringViewType path, UScriptStruct* row_struct, bool loaded = true);
    // A new zeroed row; the table's row structure gives its size.
    std::uint8_t* add_row(UDataTable* table, StringViewType row_name);
    void set_body(UFunction* function, FunctionBody body);

    void set_loaded(UObject* object, bool loaded);
    bool is_loaded(const UObject* object) const;
    UObject* find_loaded(StringViewType path) const;
    UObject* find_any(StringViewType path) const;
    UEngine* engine();

    // A Blueprint call: pre-callbacks, the body, post-callbacks.
    void call(UFunction* function, UObject* self, ParamBlock& params);
    // One engine tick: the pre-callbacks, then the post-callbacks, each kind in
    // registration order with the read-only ones last.
    void tick(float delta_seconds);
    // The engine's own class objects (Object, Struct, Function, DataTable, ...).
    UClass* native_class(StringViewType name) const;

    // Every FindObject path asked, in order (cleared by clear_lookups).
    const std::vector<StringType>& lookups() const { return m_lookups; }
    // Every GetFunctionByName asked, in order (cleared by clear_lookups too).
    const std::vector<FunctionLookup>& function_lookups() const { return m_function_lookups; }
    void clear_lookups()
    {
        m_lookups.clear();
        m_function_lookups.clear();
    }
    std::vector<HookInfo> hooks() const;
    std::size_t hook_count(const UFunction* function) const;
    std::vector<TickCallbackInfo> tick_callbacks() const;

    // Calls into code that fails this check are refused and reported.
    void set_code_check(CodeCheck check) { m_code_check = std::move(check); }
    const std::vector<std::string>& violations() const { return m_violations; }
    void report_violation(std::string text) { m_violations.push_back(std::move(text)); }

    // Entry points of the host API.
    UObject* find_object(StringViewType path);
    UFunction* find_function(const UObject* object, StringViewType short_name, bool in_chain);
    std::pair<std::int32_t, std::int32_t> register_hook(UFunction* function,
                                                        const RC::Unreal::UnrealScriptFunctionCallable* pre,
                                                        const RC::Unreal::UnrealScriptFunctionCallable* post,
                                                        void* custom);
    bool unregister_hook(UFunction* function, std::int32_t id);
    void unregister_all_hooks(UFunction* function);
    std::uint64_t register_tick(RC::Unreal::Hook::EngineTickCallbackWithData callback,
                                RC::Unreal::Hook::FCallbackOptions options, bool post);
    bool unregister_callback(std::uint64_t handle);
    // Whether a tick callback or a hook callable is running right now.
    bool in_callback() const { return m_callback_depth > 0; }
    // Whether a callback asked to be removed through this iteration data.
    static bool removed_self(const RC::Unreal::Hook::Internal::FCallbackIterationDataCommonImpl& data)
    {
        return data.bRemoveSelf;
    }
    UFunction* find_function_of_class(const UClass* cls, StringViewType name, bool in_chain) const;

private:
    World();
    ~World();
    void destroy_objects();
    template <typename T>
    T* adopt(std::unique_ptr<T> object, StringViewType path, bool loaded, UClass* cls, UObject* outer = nullptr);
    void create_native_classes();
    void lay_out(UStruct& layout, const std::vector<PropertySpec>& members);
    bool may_call(const void* code, const char* what);

    // A callable as the stand-in keeps it: one that holds a plain function is
    // rebuilt here, so that neither copying nor destroying it runs code of the
    // mod's library (which may be unloaded by then); `code` is that function,
    // checked before each call. Other callables are kept as they came.
    template <typename Signature>
    struct Callable {
        std::function<Signature> call;
        const void* code = nullptr;
    };
    struct HookEntry {
        std::int32_t pre_id;
        std::int32_t post_id;
        Callable<void(RC::Unreal::UnrealScriptFunctionCallableContext&, void*)> pre;
        Callable<void(RC::Unreal::UnrealScriptFunctionCallableContext&, void*)> post;
        void* custom;
    };
    struct TickEntry {
        std::uint64_t handle;
        Callable<void(RC::Unreal::Hook::TCallbackIterationData<void>&, UEngine*, float, bool)> callback;
        // Shared, so that a tick reads the names without copying them.
        std::shared_ptr<const RC::Unreal::Hook::FCallbackOptions> options;
        bool post;
    };
    void run_ticks(float delta_seconds, bool post);

    std::vector<std::unique_ptr<UObject>> m_objects;
    std::map<StringType, UObject*> m_by_path;
    std::map<const UObject*, bool> m_loaded;
    std::map<const UFunction*, FunctionBody> m_bodies;
    std::map<const UFunction*, std::vector<HookEntry>> m_hooks;
    std::vector<TickEntry> m_ticks;
    std::vector<std::uint64_t> m_tick_handles; // reused by tick(): a frame allocates nothing
    std::vector<StringType> m_lookups;
    std::vector<FunctionLookup> m_function_lookups;
    std::vector<std::string> m_violations;
    CodeCheck m_code_check;
    UEngine* m_engine = nullptr;
    std::map<StringType, UClass*> m_native_classes;
    int m_callback_depth = 0;
    std::int32_t m_next_hook_id = 1;
    std::uint64_t m_next_tick_handle = 1;
};

} // namespace sim

#pragma once
// Host side of the engine world: creates objects, loads them, plays Blueprint
// calls and engine ticks. Mods never include this; they use ue4ss/unreal.hpp.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include "ue4ss/unreal.hpp"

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

// One member of a layout. offset -1 places it at the next aligned offset.
struct PropertySpec {
    StringType name;
    FProperty::Kind kind;
    std::int32_t offset = -1;
};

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
    // By parameter name; throws std::out_of_range for an unknown name.
    void set(StringViewType name, const Value& value);
    Value get(StringViewType name) const;

private:
    const FProperty& property(StringViewType name) const;
    const UFunction& m_function;
    std::size_t m_size;
    std::unique_ptr<std::uint8_t[]> m_data;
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
    RC::Unreal::Hook::EngineTickCallback callback;
};

class RC_UE4SS_API World {
public:
    static World& get();

    // Destroys every object, hook and tick callback. The name table stays.
    void reset();

    // Objects are findable only while loaded; `loaded` sets their initial state.
    UClass* create_class(StringViewType path, bool loaded = true);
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
    // One engine tick: every registered pre-callback, in registration order.
    void tick(float delta_seconds);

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

    // Entry points of the host API (ue4ss/unreal.hpp).
    UObject* find_object(const RC::CharType* path);
    UFunction* find_function(const UObject* object, const RC::CharType* short_name);
    std::pair<std::int32_t, std::int32_t> register_hook(UFunction* function, RC::Unreal::UnrealScriptFunctionCallable pre,
                                                        RC::Unreal::UnrealScriptFunctionCallable post, void* custom);
    bool unregister_hook(UFunction* function, std::pair<std::int32_t, std::int32_t> ids);
    std::uint64_t register_tick(RC::Unreal::Hook::EngineTickCallback callback, RC::Unreal::Hook::FCallbackOptions options);
    bool unregister_tick(std::uint64_t handle);

private:
    World();
    ~World();
    void destroy_objects();
    template <typename T>
    T* adopt(std::unique_ptr<T> object, StringViewType path, bool loaded);
    void lay_out(UStruct& layout, const std::vector<PropertySpec>& members);
    bool may_call(const void* code, const char* what);

    struct HookEntry {
        std::int32_t pre_id;
        std::int32_t post_id;
        RC::Unreal::UnrealScriptFunctionCallable pre;
        RC::Unreal::UnrealScriptFunctionCallable post;
        void* custom;
    };
    struct TickEntry {
        std::uint64_t handle;
        RC::Unreal::Hook::EngineTickCallback callback;
        RC::Unreal::Hook::FCallbackOptions options;
    };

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
    std::int32_t m_next_hook_id = 1;
    std::uint64_t m_next_tick_handle = 1;
};

} // namespace sim

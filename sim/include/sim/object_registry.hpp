#pragma once
// The engine's objects: created, named by path, loaded and unloaded, found.
#include <map>
#include <memory>
#include <vector>

#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/Engine/UDataTable.hpp>
#include <Unreal/UEngine.hpp>

#include "sim/values.hpp"

namespace sim {

using RC::Unreal::UDataTable;
using RC::Unreal::UEngine;
using RC::Unreal::UScriptStruct;

// A class's own function by short name, or null.
RC_UE4SS_API UFunction* function_of(const UClass* cls, StringViewType name);

// Owns every object. Objects are findable only while loaded; `loaded` sets
// their initial state. A function is findable by path while it and its class
// are loaded, and by name while it is loaded.
class RC_UE4SS_API ObjectRegistry {
public:
    ObjectRegistry(); // the engine's own classes and the engine object
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;
    ~ObjectRegistry();

    // Destroys every object, then makes the engine's own anew.
    void reset();

    // A Blueprint class; its super class is Object unless given.
    UClass* create_class(StringViewType path, bool loaded = true, UClass* super = nullptr);
    UFunction* add_function(UClass* owner, StringViewType name, const std::vector<PropertySpec>& params);
    UScriptStruct* create_struct(StringViewType path, const std::vector<PropertySpec>& members);
    UObject* create_object(UClass* cls, StringViewType path, bool loaded = true);
    UDataTable* create_table(StringViewType path, UScriptStruct* row_struct, bool loaded = true);
    // A new zeroed row; the table's row structure gives its size.
    std::uint8_t* add_row(UDataTable* table, StringViewType row_name);

    void set_loaded(UObject* object, bool loaded);
    bool is_loaded(const UObject* object) const;
    bool contains(const StringType& path) const { return m_by_path.count(path) != 0; }
    UObject* find_loaded(StringViewType path) const;
    UObject* find_any(StringViewType path) const;
    // GetFunctionByName(InChain) of an object: its class's function, unless it
    // was unloaded on its own (its class's own state does not matter here).
    UFunction* find_function(const UObject* object, StringViewType short_name, bool in_chain) const;
    static UFunction* find_function_of_class(const UClass* cls, StringViewType name, bool in_chain);
    UEngine* engine() const { return m_engine; }
    // The engine's own class objects (Object, Struct, Function, DataTable, ...).
    UClass* native_class(StringViewType name) const;

private:
    void destroy_objects();
    template <typename T>
    T* adopt(std::unique_ptr<T> object, StringViewType path, bool loaded, UClass* cls, UObject* outer = nullptr);
    void create_native_classes();
    void lay_out(UStruct& layout, const std::vector<PropertySpec>& members);

    std::vector<std::unique_ptr<UObject>> m_objects;
    std::map<StringType, UObject*> m_by_path;
    std::map<const UObject*, bool> m_loaded;
    UEngine* m_engine = nullptr;
    std::map<StringType, UClass*> m_native_classes;
};

} // namespace sim

#pragma once
// The engine's objects: created, named by path, loaded and unloaded, found.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/Engine/UDataTable.hpp>
#include <Unreal/UEngine.hpp>
#include <Unreal/UObjectArray.hpp>

#include "sim/name_order.hpp"
#include "sim/values.hpp"

namespace sim {

using RC::Unreal::UDataTable;
using RC::Unreal::UEngine;
using RC::Unreal::UScriptStruct;

// A class's own function by short name, or null.
RC_UE4SS_API UFunction* function_of(const UClass* cls, StringViewType name);

// Owns every object. Objects are findable only while loaded; `loaded` sets
// their initial state. A function is findable by path while it and its class
// are loaded, and by name while it is loaded. A destroyed object is gone from
// every lookup; its storage is kept, filled and (under AddressSanitizer)
// poisoned until reset(), so that a stale pointer is caught where it is used
// and no later object takes its address.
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
    // A structure; with a super structure its own members follow the super's.
    UScriptStruct* create_struct(StringViewType path, const std::vector<PropertySpec>& members,
                                 UScriptStruct* super = nullptr);
    // A class's properties: the objects of the class hold them after the
    // object's own members (and the super class's properties), zeroed at
    // creation; the properties' offsets are from the object's start, as the
    // engine's are. Strings are not modelled there. Before any object of the class.
    void add_class_properties(UClass* cls, const std::vector<PropertySpec>& properties);
    UObject* create_object(UClass* cls, StringViewType path, bool loaded = true, UObject* outer = nullptr);
    // UObjectGlobals::StaticConstructObject. With RF_ClassDefaultObject or
    // RF_ArchetypeObject the object is one FindFirstOf/FindAllOf leave out.
    UObject* construct_object(const RC::Unreal::FStaticConstructObjectParameters& params);
    UDataTable* create_table(StringViewType path, UScriptStruct* row_struct, bool loaded = true);
    // A new zeroed row; the table's row structure gives its size.
    std::uint8_t* add_row(UDataTable* table, StringViewType row_name);

    // What destroying `object` takes with it, in the order they go: a class
    // takes its subclasses, its objects and its functions; with_class, an
    // object takes its class so. The engine's own objects are never destroyed
    // (std::invalid_argument).
    std::vector<UObject*> doomed(UObject* object, bool with_class) const;
    // Destroying one object, in three steps: gone from every lookup (its item
    // unreachable; returns its index); destructed and filled; its storage poisoned
    // and its item freed for a later object.
    std::int32_t unlink(UObject* object);
    void destruct(UObject* object);
    void bury(UObject* object, std::int32_t index);
    // Whether the object was made by this registry and is not destroyed.
    bool is_live(const UObject* object) const { return m_loaded.count(object) != 0; }
    // The bytes of a live object's storage (its members and its class's
    // properties), or 0 for what is no live object of this registry.
    std::size_t storage_size(const UObject* object) const;
    // The object array's item at that index, or null.
    RC::Unreal::FUObjectItem* item(std::int32_t index);
    std::int32_t item_count() const { return static_cast<std::int32_t>(m_items.size()); }
    // The serial number of the item at that index, given the next one first
    // when it has none (as the engine numbers an item for its first weak
    // pointer); 0 without such an item.
    std::int32_t allocate_serial(std::int32_t index);

    void set_loaded(UObject* object, bool loaded);
    bool is_loaded(const UObject* object) const;
    bool contains(const StringType& path) const { return m_by_path.count(path) != 0; }
    UObject* find_loaded(StringViewType path) const;
    UObject* find_any(StringViewType path) const;
    // GetFunctionByName(InChain) of an object: its class's function, unless it
    // was unloaded on its own (its class's own state does not matter here).
    UFunction* find_function(const UObject* object, StringViewType short_name, bool in_chain) const;
    static UFunction* find_function_of_class(const UClass* cls, StringViewType name, bool in_chain);
    // FindAllOf: the loaded objects of the class named so or of a class derived
    // from it (class names compared by FName::Equals, so their numbers do not
    // count), in object-array order, appended to out; class objects, class
    // default objects and archetypes are left out. first_only (FindFirstOf):
    // the first object of exactly that class, or else the last derived one.
    void instances_of(FName class_name, std::vector<UObject*>& out, bool first_only) const;
    UEngine* engine() const { return m_engine; }
    // The engine's own class objects (Object, Struct, Function, DataTable, ...).
    UClass* native_class(StringViewType name) const;
    // One of the engine's other classes (Actor, World, ...), made when first
    // asked for, as a subclass of the native class `super`.
    UClass* engine_class(StringViewType name, StringViewType super);
    // Actor, ActorComponent, SceneComponent or World by short name (made if
    // not yet), or null for another name.
    UClass* engine_class_named(StringViewType name);

private:
    void destroy_objects();
    template <typename T, typename D>
    T* adopt(std::unique_ptr<T, D> object, StringViewType path, bool loaded, UClass* cls, UObject* outer = nullptr,
             std::size_t size = sizeof(T));
    void create_native_classes();
    // Constructs in `storage` (zeroed, at least a UObject's size) an object of
    // the C++ type of the nearest engine class in the class's chain.
    UObject* construct_typed(const UClass* cls, void* storage) const;
    // Places the members at their offsets, or (without one) at the next aligned
    // offset from `start`; none may lie before `start`.
    void lay_out(UStruct& layout, const std::vector<PropertySpec>& members, std::int32_t start = 0);

    // Destroys an object and frees its storage, whatever its size: an object
    // of a class with properties holds them after its own members.
    struct ObjectDelete {
        ObjectDelete() = default;
        template <typename T>
        ObjectDelete(std::default_delete<T>) // NOLINT(google-explicit-constructor): as unique_ptr converts
        {
        }
        void operator()(UObject* object) const;
    };
    struct Owned {
        std::unique_ptr<UObject, ObjectDelete> object;
        std::size_t size; // of its storage
    };
    struct Dead {
        void* storage;
        std::size_t size;
    };
    void release_dead();

    std::vector<Owned> m_objects;
    std::vector<Dead> m_dead;
    std::deque<RC::Unreal::FUObjectItem> m_items; // stable: mods keep item pointers
    std::vector<std::int32_t> m_free_items;
    std::int32_t m_next_serial = 1;
    std::map<StringType, UObject*, NameLess> m_by_path; // paths are names: found whatever their case
    std::set<const UObject*> m_defaults;                // made as class default objects or archetypes
    std::map<const UObject*, bool> m_loaded;
    std::map<const UObject*, std::size_t> m_sizes; // of each live object's storage
    UEngine* m_engine = nullptr;
    std::map<StringType, UClass*> m_native_classes;
};

} // namespace sim

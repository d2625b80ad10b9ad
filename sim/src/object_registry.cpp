/*
 * Owns the simulated engine's objects and keeps the tables that find them by path, item index,
 * class name and loaded state. Creation ends in adopt(), which takes ownership and fills those
 * tables together. Destruction goes in steps: doomed() gives the order, unlink() takes an object
 * out of the lookups, destruct() ends its life but holds its storage, and bury() frees its item
 * slot. The held storage is given back by release_dead(), so until then no new object can appear
 * at an old address. Class, function and structure layouts share lay_out().
 */
#include "sim/object_registry.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include <Unreal/CoreUObject/UObject/FStrProperty.hpp>

#include "sim/devices.hpp"
#include "sim/engine_paths.hpp"
#include "sim/utf16.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define SIM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIM_ASAN 1
#endif
#endif
#if defined(SIM_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace sim {

using namespace RC::Unreal;
using Kind = PropertyKind;

// Looks in the class itself only, not in its supers, and takes no account of the loaded state.
UFunction* function_of(const UClass* cls, StringViewType name)
{
    return cls ? ObjectRegistry::find_function_of_class(cls, name, false) : nullptr;
}

ObjectRegistry::ObjectRegistry()
{
    reset();
}

ObjectRegistry::~ObjectRegistry()
{
    destroy_objects();
}

namespace {
// What a destroyed object's storage holds: no pointer, no size a stale reader could trust.
constexpr unsigned char kDeadByte = 0xDD;

// Under AddressSanitizer a later read or write of the block is reported. In other builds this does
// nothing and only the fill bytes mark the storage.
void poison(void* storage, std::size_t size)
{
#if defined(SIM_ASAN)
    __asan_poison_memory_region(storage, size);
#else
    (void)storage;
    (void)size;
#endif
}

void unpoison(void* storage, std::size_t size)
{
#if defined(SIM_ASAN)
    __asan_unpoison_memory_region(storage, size);
#else
    (void)storage;
    (void)size;
#endif
}
} // namespace

void ObjectRegistry::destroy_objects()
{
    // Reverse creation order: tables before their row structures.
    while (!m_objects.empty())
        m_objects.pop_back();
    // The loop frees live objects directly through ObjectDelete; storage held from earlier
    // destructions is freed here.
    release_dead();
}

void ObjectRegistry::release_dead()
{
    for (const Dead& d : m_dead) {
        // The block must be accessible again before it goes back to the allocator.
        unpoison(d.storage, d.size);
        ::operator delete(d.storage);
    }
    m_dead.clear();
}

// The order matters: the path table must be empty before the native classes are made, or adopt()
// would refuse their paths, and the engine object needs its class to exist. The serial counter is
// not reset, so a weak pointer from before cannot match an object made afterwards.
void ObjectRegistry::reset()
{
    m_by_path.clear();
    m_defaults.clear();
    m_loaded.clear();
    m_sizes.clear();
    destroy_objects();
    m_items.clear();
    m_free_items.clear();
    create_native_classes();
    m_engine = adopt(std::unique_ptr<UEngine>(new UEngine()), utf16_from_utf8<RC::CharType>(kEngineObjectPath), true,
                     native_class(STR("Engine")));
}

void ObjectRegistry::create_native_classes()
{
    m_native_classes.clear();
    for (const auto& c : kNativeClasses) {
        auto* cls = adopt(std::unique_ptr<UClass>(new UClass()), utf16_from_utf8<RC::CharType>(engine_class_path(c)),
                          true, nullptr);
        // A super must come before its subclasses in kNativeClasses; at() throws for one not made
        // yet.
        cls->SuperStruct = c.super.empty() ? nullptr : m_native_classes.at(utf16_from_utf8<RC::CharType>(c.super));
        m_native_classes[utf16_from_utf8<RC::CharType>(c.name)] = cls;
    }
    // Set in a second pass because Class is itself made by the loop above, which therefore adopts
    // with a null class.
    UClass* class_class = m_native_classes.at(STR("Class"));
    for (auto& [name, cls] : m_native_classes)
        cls->ClassPrivate = class_class;
}

UClass* ObjectRegistry::native_class(StringViewType name) const
{
    auto it = m_native_classes.find(StringType(name));
    return it == m_native_classes.end() ? nullptr : it->second;
}

namespace {
// Takes what follows the last separator: "/Game/A.B:C" gives "C", and a text with no separator is
// returned whole.
StringType short_name(StringViewType path)
{
    auto cut = path.find_last_of(STR(".:/"));
    return StringType(cut == StringViewType::npos ? path : path.substr(cut + 1));
}

// The path as the engine shows it, built of names: the package (up to the
// first '.') and each name after a '.' or ':' in the spelling the name table
// keeps. A piece that is no name (empty, or with a NUL) stays as given.
StringType shown_path(StringViewType path)
{
    StringType out;
    std::size_t start = 0;
    for (;;) {
        // The first piece ends only at a '.', so a ':' before it stays part of the package. Later
        // pieces end at either sign; start is 0 in the first round only.
        std::size_t cut = start == 0 ? path.find(RC::CharType('.')) : path.find_first_of(STR(".:"), start);
        StringViewType piece = path.substr(start, cut == StringViewType::npos ? StringViewType::npos : cut - start);
        StringType shown;
        if (!piece.empty() && piece.find(RC::CharType(0)) == StringViewType::npos)
            shown = FName(piece).ToString();
        const NameLess less;
        // Neither text less than the other means they differ at most in case, and only then is the
        // table's spelling used. "_5" shows why: its name part is empty, so it becomes None, and
        // the piece is kept as given.
        out += shown.empty() || less(shown, piece) || less(piece, shown) ? StringType(piece) : shown;
        if (cut == StringViewType::npos)
            return out;
        out += path[cut];
        start = cut + 1;
    }
}
} // namespace

// Gives 0 for an object that is not registered, which includes one already unlinked.
std::size_t ObjectRegistry::storage_size(const UObject* object) const
{
    auto found = m_sizes.find(object);
    return found == m_sizes.end() ? 0 : found->second;
}

// The destructor and the release are separate because create_object() builds in raw storage from
// ::operator new, which a plain delete would not match.
void ObjectRegistry::ObjectDelete::operator()(UObject* object) const
{
    object->~UObject();
    ::operator delete(static_cast<void*>(object));
}

template <typename T, typename D>
T* ObjectRegistry::adopt(std::unique_ptr<T, D> object, StringViewType path, bool loaded, UClass* cls, UObject* outer,
                         std::size_t size)
{
    StringType key = shown_path(path);
    // Checked before any table changes; on a throw the unique_ptr still owns the object and frees
    // it. The key has the shown spelling, so a path is compared in the form the engine displays.
    if (m_by_path.count(key))
        throw std::invalid_argument("object path already in use: " + nul_escaped(path));
    T* raw = object.get();
    raw->m_path = key;
    raw->ClassPrivate = cls;
    raw->OuterPrivate = outer;
    raw->NamePrivate = FName(short_name(path));
    // Ownership passes here. The order of m_objects is the order of creation, which
    // destroy_objects() relies on.
    m_objects.push_back({std::unique_ptr<UObject, ObjectDelete>(object.release()), size});
    m_by_path[key] = raw;
    m_loaded[raw] = loaded;
    m_sizes[raw] = size;
    std::int32_t index;
    // Freed slots are reused, the latest first: with 3 and 7 free in that order, the next object
    // gets 7. Item order is therefore not creation order.
    if (m_free_items.empty()) {
        index = static_cast<std::int32_t>(m_items.size());
        m_items.emplace_back();
    } else {
        index = m_free_items.back();
        m_free_items.pop_back();
    }
    FUObjectItem& item = m_items[static_cast<std::size_t>(index)];
    item = FUObjectItem{};
    item.Object = raw;
    raw->InternalIndex = index;
    return raw;
}

// A free slot within range gives an item whose Object is null, so a result that is not null does
// not prove there is an object.
FUObjectItem* ObjectRegistry::item(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return nullptr;
    return &m_items[static_cast<std::size_t>(index)];
}

std::int32_t ObjectRegistry::allocate_serial(std::int32_t index)
{
    FUObjectItem* it = item(index);
    if (!it)
        return 0;
    // Numbered on first request and then unchanged until the slot is buried. 0 means no number
    // yet, and is also the answer for an index out of range.
    if (it->SerialNumber == 0)
        it->SerialNumber = m_next_serial++;
    return it->SerialNumber;
}

// Returns, without duplicates, what must go along with the object, in the order to destroy it.
// Nothing is changed here, so a refusal by exception leaves the registry as it was.
std::vector<UObject*> ObjectRegistry::doomed(UObject* object, bool with_class) const
{
    if (!is_live(object))
        throw std::invalid_argument("no such object, or one already destroyed");
    auto native = [&](const UObject* o) {
        for (const auto& [name, cls] : m_native_classes)
            if (cls == o)
                return true;
        return o == m_engine;
    };
    if (native(object))
        throw std::invalid_argument("the engine's own objects are not destroyed: " +
                                    nul_escaped(object->GetPathName()));
    std::vector<UObject*> out;
    auto add = [&](UObject* o) {
        if (std::find(out.begin(), out.end(), o) == out.end())
            out.push_back(o);
    };
    // A class: its subclasses first, then its objects, its functions, itself.
    auto add_class = [&](auto& self, UClass* cls) -> void {
        // For a class A with a subclass B this gives B's objects, B's functions, B, then A's
        // objects, A's functions, A. Nothing is listed after the class it depends on. The test
        // against cls stops a class that is its own super from recursing without end.
        for (const Owned& owned : m_objects) {
            auto* sub = dynamic_cast<UClass*>(owned.object.get());
            if (sub && sub != cls && sub->SuperStruct == cls)
                self(self, sub);
        }
        // Exact class only; objects of subclasses were added by the recursion above.
        for (const Owned& owned : m_objects)
            if (owned.object->ClassPrivate == cls)
                add(owned.object.get());
        for (UFunction* f : cls->Functions)
            add(f);
        add(cls);
    };
    if (auto* s = dynamic_cast<UScriptStruct*>(object)) {
        // Rows cannot outlive their structure.
        for (const Owned& owned : m_objects)
            if (auto* t = dynamic_cast<UDataTable*>(owned.object.get()); t && t->RowStruct.Get() == s)
                add(t);
    }
    if (auto* cls = dynamic_cast<UClass*>(object)) {
        add_class(add_class, cls);
    } else if (with_class && object->ClassPrivate && !native(object->ClassPrivate)) {
        add(object);
        // Meets the object again among its class's objects; add() skips it, so it keeps its place
        // at the front.
        add_class(add_class, object->ClassPrivate);
    } else {
        add(object);
    }
    return out;
}

// Must run while the object is still alive, as it reads its path, outer and index. The index is
// returned because bury() needs it once the object can no longer be read.
std::int32_t ObjectRegistry::unlink(UObject* object)
{
    m_by_path.erase(object->m_path);
    m_defaults.erase(object);
    m_loaded.erase(object);
    m_sizes.erase(object);
    if (auto* f = dynamic_cast<UFunction*>(object))
        if (auto* owner = dynamic_cast<UClass*>(f->OuterPrivate)) {
            auto& list = owner->Functions;
            // Without this the owner would keep a pointer to a destroyed function and name lookups
            // would still reach it.
            list.erase(std::remove(list.begin(), list.end(), f), list.end());
        }
    std::int32_t index = object->InternalIndex;
    if (FUObjectItem* it = item(index))
        it->Flags |= static_cast<std::int32_t>(RC::Unreal::EInternalObjectFlags::Unreachable);
    return index;
}

// An object the registry does not own, or one already destructed, is left alone.
void ObjectRegistry::destruct(UObject* object)
{
    auto found = std::find_if(m_objects.begin(), m_objects.end(),
                              [&](const Owned& owned) { return owned.object.get() == object; });
    if (found == m_objects.end())
        return;
    // Size and pointer are taken out first, because erase() ends the entry that found refers to;
    // release() keeps it from freeing the storage.
    std::size_t size = found->size;
    UObject* raw = found->object.release();
    m_objects.erase(found);
    raw->~UObject();
    void* storage = static_cast<void*>(raw);
    std::memset(storage, kDeadByte, size);
    // Held, not freed, so that the address is not handed out again while stale pointers to it may
    // exist.
    m_dead.push_back({storage, size});
}

// Comes after destruct(), which puts the storage on the dead list; the pointer is only compared
// here, never followed.
void ObjectRegistry::bury(UObject* object, std::int32_t index)
{
    for (const Dead& d : m_dead)
        if (d.storage == static_cast<void*>(object))
            poison(d.storage, d.size);
    // The comparison keeps a slot from being freed twice: after the first call its Object is null,
    // and after reuse it is another object.
    if (FUObjectItem* it = item(index); it && it->Object == object) {
        *it = FUObjectItem{}; // no object, no flags, no serial number
        m_free_items.push_back(index);
    }
}

namespace {
std::unique_ptr<FProperty> make_property(PropertyKind kind, FName name, std::int32_t offset);
} // namespace

// Places members from start on and sets the total size. A negative offset asks for automatic
// placement after the furthest end so far; others are taken as given, in any order, if aligned,
// not before start and free of overlap. With no members the size is just start.
void ObjectRegistry::lay_out(UStruct& layout, const std::vector<PropertySpec>& members, std::int32_t start)
{
    std::int32_t end = start;
    std::int32_t align = 1;
    for (const auto& m : members) {
        if (find_property(layout, m.name))
            throw std::invalid_argument("duplicate member " + nul_escaped(m.name));
        std::int32_t a = align_of(m.kind);
        // Rounds up to the alignment: with end 41 and alignment 8, (41 + 7) / 8 * 8 = 48.
        std::int32_t offset = m.offset >= 0 ? m.offset : (end + a - 1) / a * a;
        if (offset < start)
            throw std::invalid_argument("member " + nul_escaped(m.name) + " lies before offset " +
                                        std::to_string(start));
        if (offset % a != 0)
            throw std::invalid_argument("misaligned member " + nul_escaped(m.name));
        // Ranges are half open: a member at 4 may follow one that covers 0 to 4, as 4 < 4 is
        // false.
        for (const auto& other : layout.Properties)
            if (offset < other->GetOffset_Internal() + other->GetSize() &&
                other->GetOffset_Internal() < offset + size_of(m.kind))
                throw std::invalid_argument("member " + nul_escaped(m.name) + " overlaps " +
                                            nul_escaped(other->GetName()));
        layout.Properties.push_back(make_property(m.kind, FName(m.name), offset));
        end = std::max(end, offset + size_of(m.kind));
        align = std::max(align, a);
    }
    // Padded to the strictest member alignment: an end of 44 with alignment 8 gives 48.
    layout.PropertiesSize = (end + align - 1) / align * align;
}

namespace {
// Supplies the property type's own StaticClass(), so make() passes only what differs from one
// property to the next.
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
    // Reached only for a value that is none of the kinds above.
    throw std::invalid_argument("unknown property kind");
}
} // namespace

UClass* ObjectRegistry::create_class(StringViewType path, bool loaded, UClass* super)
{
    auto* cls = adopt(std::unique_ptr<UClass>(new UClass()), path, loaded, native_class(STR("Class")));
    // Without a given super the class derives from Object, so the super chain of a created class
    // does not stop at itself.
    cls->SuperStruct = super ? super : native_class(STR("Object"));
    return cls;
}

UFunction* ObjectRegistry::add_function(UClass* owner, StringViewType name, const std::vector<PropertySpec>& params)
{
    StringType path = owner->GetPathName() + STR(":") + StringType(name);
    {
        // The engine's parameter blocks are under 64 KiB: GetParmsSize() is a uint16.
        std::int64_t end = 0;
        std::int64_t align = 1;
        for (const auto& p : params) {
            std::int64_t a = align_of(p.kind);
            std::int64_t offset = p.offset >= 0 ? p.offset : (end + a - 1) / a * a;
            end = std::max<std::int64_t>(end, offset + size_of(p.kind));
            align = std::max(align, a);
        }
        // The padded size counts: with alignment 8, an end of 65528 passes, while 65529 pads to
        // 65536 and is refused.
        if ((end + align - 1) / align * align > 0xFFFF)
            throw std::invalid_argument("a parameter block of 64 KiB or more: " + nul_escaped(name));
    }
    // Laid out first: a layout refused leaves nothing made.
    auto made = std::unique_ptr<UFunction>(new UFunction());
    lay_out(*made, params);
    auto* function = adopt(std::move(made), path, true, native_class(STR("Function")), owner);
    for (FProperty* p : properties_of(*function))
        p->GetPropertyFlags() = static_cast<EPropertyFlags>(CPF_Parm);
    // The check above guarantees that the size fits in 16 bits.
    function->ParmsSize = static_cast<std::uint16_t>(function->PropertiesSize);
    function->NumParms = static_cast<std::uint8_t>(params.size());
    // Listed last, so a path refused by adopt() leaves the owner unchanged.
    owner->Functions.push_back(function);
    return function;
}

UScriptStruct* ObjectRegistry::create_struct(StringViewType path, const std::vector<PropertySpec>& members,
                                             UScriptStruct* super)
{
    // Laid out first: a layout refused leaves nothing made.
    auto made = std::unique_ptr<UScriptStruct>(new UScriptStruct());
    made->SuperStruct = super;
    // Members start where the super's end, so inherited offsets stay valid in the derived
    // structure.
    lay_out(*made, members, super ? super->PropertiesSize : 0);
    return adopt(std::move(made), path, true, native_class(STR("ScriptStruct")));
}

void ObjectRegistry::add_class_properties(UClass* cls, const std::vector<PropertySpec>& properties)
{
    // The whole list is checked before the layout is touched.
    for (const auto& p : properties)
        if (p.kind == PropertyKind::String)
            throw std::invalid_argument("property " + nul_escaped(p.name) +
                                        ": string properties of objects are not modelled by the stand-in");
    // Properties must not overlap the object's own members or inherited properties. The first
    // bound is the object size rounded up to 8, so 60 would give 64; a larger super moves the
    // start further.
    auto start = static_cast<std::int32_t>((sizeof(UObject) + 7) / 8 * 8);
    if (const UStruct* super = cls->GetSuperStruct())
        start = std::max(start, super->GetPropertiesSize());
    lay_out(*cls, properties, start);
}

UObject* ObjectRegistry::create_object(UClass* cls, StringViewType path, bool loaded, UObject* outer)
{
    std::size_t size = sizeof(UObject);
    // Takes the largest size in the chain, since a class given no properties of its own may have a
    // smaller size than its super.
    for (const UStruct* c = cls; c; c = c->GetSuperStruct())
        size = std::max(size, static_cast<std::size_t>(c->GetPropertiesSize()));
    // The properties follow the object's own members, zeroed (a name of None, a null object).
    void* storage = ::operator new(size);
    std::memset(storage, 0, size);
    // Owned by ObjectDelete from here, so a path refused by adopt() still ends the object
    // properly. The size goes along for destruct() to overwrite the whole block.
    std::unique_ptr<UObject, ObjectDelete> object(construct_typed(cls, storage));
    return adopt(std::move(object), path, loaded, cls, outer, size);
}

UDataTable* ObjectRegistry::create_table(StringViewType path, UScriptStruct* row_struct, bool loaded)
{
    auto* t = adopt(std::unique_ptr<UDataTable>(new UDataTable()), path, loaded, native_class(STR("DataTable")));
    t->RowStruct = TObjectPtr<UScriptStruct>(row_struct);
    return t;
}

std::uint8_t* ObjectRegistry::add_row(UDataTable* table, StringViewType row_name)
{
    FName name(row_name);
    // Row names are compared as FNames, so names that differ only in case are duplicates.
    if (table->RowMap.Contains(name))
        throw std::invalid_argument("duplicate row " + nul_escaped(row_name));
    UScriptStruct* row_struct = table->RowStruct;
    std::uint8_t* row = nullptr;
    if (row_struct) {
        row = new_row(*row_struct);
    } else {
        // A table without a row structure still gets one zero byte per row, so that each row has
        // an address of its own.
        row = static_cast<std::uint8_t*>(RC::Unreal::FMemory::Malloc(1));
        *row = 0;
    }
    table->RowMap.Add(name, row);
    return row;
}

void ObjectRegistry::set_loaded(UObject* object, bool loaded)
{
    m_loaded[object] = loaded;
}

// An object the registry does not know counts as not loaded. A function needs its own flag and its
// owner's, and one without an outer is not loaded.
bool ObjectRegistry::is_loaded(const UObject* object) const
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

// Appends to out without clearing it. With first_only at most one object is added: the first of
// exactly that class or, failing that, the last of a derived class. With derived D1, D2 and then
// exact E the result is E; without E it is D2.
void ObjectRegistry::instances_of(FName class_name, std::vector<UObject*>& out, bool first_only) const
{
    if (class_name.GetComparisonIndex() == 0)
        return;
    const UClass* class_class = native_class(STR("Class"));
    UObject* derived = nullptr;
    for (const FUObjectItem& item : m_items) {
        UObject* object = item.Object;
        // Classes, entries of m_defaults, unloaded objects and those being destroyed do not count
        // as instances.
        if (!object || item.IsUnreachable() || !is_loaded(object) || object->IsA(class_class) ||
            m_defaults.count(object))
            continue;
        const UClass* cls = object->GetClassPrivate();
        if (!cls)
            continue;
        if (cls->GetNamePrivate().Equals(class_name)) {
            out.push_back(object);
            if (first_only)
                return;
            continue;
        }
        for (const UStruct* super = cls->GetSuperStruct(); super; super = super->GetSuperStruct())
            if (super->GetNamePrivate().Equals(class_name)) {
                if (first_only)
                    derived = object;
                else
                    out.push_back(object);
                // One match is enough; the object must not be added again further up the chain.
                break;
            }
    }
    if (derived)
        out.push_back(derived);
}

UObject* ObjectRegistry::find_any(StringViewType path) const
{
    auto it = m_by_path.find(path);
    return it == m_by_path.end() ? nullptr : it->second;
}

// The same lookup as find_any(), but an object that exists unloaded gives null.
UObject* ObjectRegistry::find_loaded(StringViewType path) const
{
    auto* object = find_any(path);
    return object && is_loaded(object) ? object : nullptr;
}

UFunction* ObjectRegistry::find_function_of_class(const UClass* cls, StringViewType name, bool in_chain)
{
    // Names compared as FNames: without case, the numbers too.
    const FName wanted(name, FNAME_Find);
    if (wanted.IsNone())
        return nullptr;
    // Goes from the class towards its supers, so a function redefined in a subclass hides the
    // inherited one.
    for (const UStruct* s = cls; s; s = in_chain ? s->GetSuperStruct() : nullptr) {
        for (UFunction* f : static_cast<const UClass*>(s)->Functions)
            if (f->GetNamePrivate() == wanted)
                return f;
        if (!in_chain)
            break;
    }
    return nullptr;
}

UFunction* ObjectRegistry::find_function(const UObject* object, StringViewType short_name, bool in_chain) const
{
    if (!object)
        return nullptr;
    UFunction* function = find_function_of_class(object->GetClassPrivate(), short_name, in_chain);
    // A function unloaded on its own is gone from its class; its class's own state does not matter here.
    auto own = m_loaded.find(function);
    // When the nearest match is unloaded the answer is null; a function of the same name higher in
    // the chain is not tried. A null function is not found in the table and comes back as null.
    return own != m_loaded.end() && !own->second ? nullptr : function;
}

} // namespace sim

/*
 * Implements the host API's object, structure, function, data table and property classes on top of
 * the simulated world. Objects answer most questions from their own members, while native classes,
 * function lookup, hooks and event calls go to sim::World. Property lookups go from the object to
 * its class and, for the chain variants, on through the superclasses. A data table owns its rows
 * and needs its row structure to create, copy and free them. The field classes at the end are
 * static and form their own chain of super classes.
 */
#include <DynamicOutput/Output.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/CoreUObject/UObject/FStrProperty.hpp>
#include <Unreal/CoreUObject/UObject/UnrealType.hpp>
#include <Unreal/Engine/UDataTable.hpp>
#include <Unreal/UEngine.hpp>

#include "sim/world.hpp"

namespace RC::Unreal {

UObjectBase::~UObjectBase() = default;

// The world is asked on each call instead of the pointer being kept, because
// ObjectRegistry::reset() destroys the native classes and makes new ones.
#define SIM_NATIVE_CLASS(Type, Name)                                                                                   \
    UClass* Type::StaticClass()                                                                                        \
    {                                                                                                                  \
        return sim::World::get().native_class(STR(Name));                                                              \
    }
SIM_NATIVE_CLASS(UObject, "Object")
SIM_NATIVE_CLASS(UField, "Field")
SIM_NATIVE_CLASS(UStruct, "Struct")
SIM_NATIVE_CLASS(UScriptStruct, "ScriptStruct")
SIM_NATIVE_CLASS(UFunction, "Function")
SIM_NATIVE_CLASS(UClass, "Class")
SIM_NATIVE_CLASS(UDataTable, "DataTable")
SIM_NATIVE_CLASS(UEngine, "Engine")
#undef SIM_NATIVE_CLASS

StringType UObject::GetName() const
{
    return GetNamePrivate().ToString();
}

// The path is the one given at creation. The argument does not shorten it.
StringType UObject::GetPathName(UObject*) const
{
    return m_path;
}

// Class name, space, path: the native class Object gives "Class /Script/CoreUObject.Object".
StringType UObject::GetFullName(UObject*) const
{
    const UClass* cls = GetClassPrivate();
    return (cls ? cls->GetName() : StringType(STR("None"))) + STR(" ") + m_path;
}

// Searches the object's own class only; the InChain variants go on through the superclasses.
UFunction* UObject::GetFunctionByName(FName Name)
{
    return sim::World::get().find_function(this, Name.ToString(), false);
}

UFunction* UObject::GetFunctionByName(const TCHAR* Name)
{
    return Name ? sim::World::get().find_function(this, Name, false) : nullptr;
}

UFunction* UObject::GetFunctionByNameInChain(FName Name)
{
    return sim::World::get().find_function(this, Name.ToString(), true);
}

UFunction* UObject::GetFunctionByNameInChain(const TCHAR* Name)
{
    return Name ? sim::World::get().find_function(this, Name, true) : nullptr;
}

FProperty* UObject::GetPropertyByName(FName Name)
{
    UClass* cls = GetClassPrivate();
    return cls ? cls->CustomFindProperty(Name) : nullptr;
}

FProperty* UObject::GetPropertyByName(const TCHAR* Name)
{
    // FNAME_Find keeps a mere lookup from adding unknown texts to the name table. Such a text
    // becomes None.
    return Name ? GetPropertyByName(FName(Name, FNAME_Find)) : nullptr;
}

FProperty* UObject::GetPropertyByNameInChain(FName Name)
{
    UClass* cls = GetClassPrivate();
    return cls ? cls->FindProperty(Name) : nullptr;
}

FProperty* UObject::GetPropertyByNameInChain(const TCHAR* Name)
{
    return Name ? GetPropertyByNameInChain(FName(Name, FNAME_Find)) : nullptr;
}

// A null function is ignored. Parms is handed on as it is, so its layout must be the one the
// function's parameters describe.
void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
    if (Function)
        sim::World::get().process_event(this, Function, Parms);
}

void* UObject::GetValuePtrByPropertyName(const TCHAR* PropertyName)
{
    FProperty* property = GetPropertyByName(PropertyName);
    // The value lies inside this object's storage at the property's offset, so the pointer is good
    // only as long as the object lives.
    return property ? property->ContainerPtrToValuePtr<void>(this) : nullptr;
}

void* UObject::GetValuePtrByPropertyNameInChain(const TCHAR* PropertyName)
{
    FProperty* property = GetPropertyByNameInChain(PropertyName);
    return property ? property->ContainerPtrToValuePtr<void>(this) : nullptr;
}

// False if either class is null. A class counts as a child of itself, so an object also matches
// its exact class.
bool UObjectBase::IsA(const UClass* Class) const
{
    const UClass* cls = GetClassPrivate();
    return Class && cls && cls->IsChildOf(Class);
}

bool UObjectBase::IsA(UClass* Class) const
{
    return IsA(static_cast<const UClass*>(Class));
}

UStruct::~UStruct() = default;

FProperty* UStruct::CustomFindProperty(const FName PropertyName) const
{
    for (const auto& p : Properties)
        if (p->GetFName() == PropertyName)
            return p.get();
    return nullptr;
}

// Goes from this structure upwards, so a property here hides an inherited one of the same name.
FProperty* UStruct::FindProperty(FName PropertyName)
{
    for (const UStruct* s = this; s; s = s->GetSuperStruct())
        if (FProperty* p = s->CustomFindProperty(PropertyName))
            return p;
    return nullptr;
}

// A null Base gives false, since the loop ends before s could equal it.
bool UStruct::IsChildOf(const UStruct* Base) const
{
    for (const UStruct* s = this; s; s = s->GetSuperStruct())
        if (s == Base)
            return true;
    return false;
}

// register_hook() returns a pair of ids, the first for the pre hook and the second for the post
// hook; each of these two methods passes one callback and returns its id.
CallbackId UFunction::RegisterPreHook(const UnrealScriptFunctionCallable& PreCallback, void* CustomData)
{
    return sim::World::get().register_hook(this, &PreCallback, nullptr, CustomData).first;
}

CallbackId UFunction::RegisterPostHook(const UnrealScriptFunctionCallable& PostCallback, void* CustomData)
{
    return sim::World::get().register_hook(this, nullptr, &PostCallback, CustomData).second;
}

bool UFunction::UnregisterHook(CallbackId Id)
{
    return sim::World::get().unregister_hook(this, Id);
}

void UFunction::UnregisterAllHooks()
{
    sim::World::get().unregister_all_hooks(this);
}

// Rows are separate allocations that RowMap does not free. The row structure must still be alive
// here.
UDataTable::~UDataTable()
{
    EmptyTable();
}

TArray<FName> UDataTable::GetRowNames() const
{
    TArray<FName> names;
    names.Reserve(RowMap.Num());
    for (const auto& pair : RowMap)
        names.Add(pair.Key);
    return names;
}

// Passes the table's own structure as the type, so the type check in the other overload cannot
// catch a mismatch. The caller must supply data that really has that layout.
void UDataTable::AddRow(FName RowName, const FTableRowBase& RowData)
{
    AddRow(RowName, reinterpret_cast<const uint8*>(&RowData), RowStruct.Get());
}

void UDataTable::AddRow(FName RowName, const uint8* RowData, const UScriptStruct* RowType)
{
    // Refused rows are dropped without a message: no row structure, a different structure, the
    // name None or null data.
    if (!RowStruct || RowType != RowStruct.Get() || RowName.IsNone() || !RowData)
        return;
    // An existing row of this name is replaced, and its memory is freed first.
    RemoveRow(RowName);
    uint8* row = sim::new_row(*RowStruct.Get());
    // Copied property by property rather than as raw bytes, since a bytewise copy of an FString
    // would leave two rows sharing one buffer.
    for (FProperty* property : sim::properties_of(*RowStruct.Get()))
        sim::write_property(*property, row, sim::read_property(*property, RowData));
    RowMap.Add(RowName, row);
}

void UDataTable::RemoveRow(FName RowName)
{
    unsigned char** row = RowMap.Find(RowName);
    if (!row)
        return;
    // The row is freed while the map still holds its address; after Remove() the pointer into the
    // map would no longer be usable.
    sim::delete_row(RowStruct.Get(), *row);
    RowMap.Remove(RowName);
}

// Frees each row before the map forgets the addresses. The table stays usable afterwards.
void UDataTable::EmptyTable()
{
    for (const auto& pair : RowMap)
        sim::delete_row(RowStruct.Get(), pair.Value);
    RowMap.Empty();
}

// Returns the table's own row, not a copy, or null. bWarnIfRowMissing governs the warnings about
// None and missing rows, but a missing row structure is logged as an error regardless.
uint8* UDataTable::FindRowLogged(FName RowName, const TCHAR* ContextString, bool bWarnIfRowMissing) const
{
    if (!HasRowStructLogged(ContextString, STR("FindRow")))
        return nullptr;
    // A null context is logged as empty text.
    const StringType context = ContextString ? ContextString : STR("");
    if (RowName.IsNone()) {
        if (bWarnIfRowMissing)
            Output::send<LogLevel::Warning>(STR("UDataTable::FindRow : '{}' requested invalid row 'None' from "
                                                "DataTable '{}'.\n"),
                                            context, GetPathName());
        return nullptr;
    }
    uint8* row = FindRowUnchecked(RowName);
    if (!row && bWarnIfRowMissing)
        Output::send<LogLevel::Warning>(STR("UDataTable::FindRow : '{}' requested row '{}' not in DataTable '{}'.\n"),
                                        context, RowName.ToString(), GetPathName());
    return row;
}

bool UDataTable::HasRowStructLogged(const TCHAR* ContextString, const TCHAR* Operation) const
{
    if (RowStruct)
        return true;
    Output::send<LogLevel::Error>(STR("UDataTable::{} : DataTable '{}' has no RowStruct specified ({}).\n"),
                                  StringType(Operation), GetPathName(),
                                  StringType(ContextString ? ContextString : STR("")));
    return false;
}

// Field classes: one static object per kind, each naming its super class.
namespace {
// These names are registered during static initialisation, possibly before names.cpp has been
// initialised; that works because names() builds its table on first call.
FFieldClass g_field{FName(STR("Field")), nullptr};
FFieldClass g_property{FName(STR("Property")), &g_field};
FFieldClass g_numeric{FName(STR("NumericProperty")), &g_property};
} // namespace

FField::~FField() = default;

FFieldClass* FField::StaticClass()
{
    return &g_field;
}
FFieldClass* FProperty::StaticClass()
{
    return &g_property;
}
FFieldClass* FNumericProperty::StaticClass()
{
    return &g_numeric;
}

// A field class takes precedence over an object class, and with neither the name is "None".
StringType FFieldClassVariant::GetName() const
{
    if (Field)
        return Field->GetName();
    return Object ? Object->GetName() : StringType(STR("None"));
}

FString FProperty::GetCPPType(FString*, uint32) const
{
    return FString(STR(""));
}

// Each class object is built on the first StaticClass() call and keeps its address from then on,
// so field classes can be compared by pointer. Super must be a pointer to a class object that
// lives as long.
#define SIM_PROPERTY_CLASS(Type, Name, Super, Cpp)                                                                     \
    FFieldClass* Type::StaticClass()                                                                                   \
    {                                                                                                                  \
        static FFieldClass cls{FName(STR(Name)), Super};                                                               \
        return &cls;                                                                                                   \
    }                                                                                                                  \
    FString Type::GetCPPType(FString*, uint32) const                                                                   \
    {                                                                                                                  \
        return FString(STR(Cpp));                                                                                      \
    }
SIM_PROPERTY_CLASS(FInt8Property, "Int8Property", &g_numeric, "int8")
SIM_PROPERTY_CLASS(FInt16Property, "Int16Property", &g_numeric, "int16")
SIM_PROPERTY_CLASS(FIntProperty, "IntProperty", &g_numeric, "int32")
SIM_PROPERTY_CLASS(FInt64Property, "Int64Property", &g_numeric, "int64")
SIM_PROPERTY_CLASS(FByteProperty, "ByteProperty", &g_numeric, "uint8")
SIM_PROPERTY_CLASS(FUInt16Property, "UInt16Property", &g_numeric, "uint16")
SIM_PROPERTY_CLASS(FUInt32Property, "UInt32Property", &g_numeric, "uint32")
SIM_PROPERTY_CLASS(FUInt64Property, "UInt64Property", &g_numeric, "uint64")
SIM_PROPERTY_CLASS(FFloatProperty, "FloatProperty", &g_numeric, "float")
SIM_PROPERTY_CLASS(FDoubleProperty, "DoubleProperty", &g_numeric, "double")
SIM_PROPERTY_CLASS(FBoolProperty, "BoolProperty", &g_property, "bool")
SIM_PROPERTY_CLASS(FNameProperty, "NameProperty", &g_property, "FName")
SIM_PROPERTY_CLASS(FStrProperty, "StrProperty", &g_property, "FString")
SIM_PROPERTY_CLASS(FObjectPropertyBase, "ObjectPropertyBase", &g_property, "UObject*")
SIM_PROPERTY_CLASS(FObjectProperty, "ObjectProperty", FObjectPropertyBase::StaticClass(), "UObject*")
#undef SIM_PROPERTY_CLASS

} // namespace RC::Unreal

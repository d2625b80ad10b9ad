#include "ue4ss/unreal.hpp"

#include "sim/world.hpp"

namespace RC::Unreal {

UObject::UObject(UClass* cls, UObject* outer, StringViewType name) : m_class(cls), m_outer(outer), m_name(name) {}
UObject::~UObject() = default;

StringType UObject::GetName() const
{
    return m_name.ToString();
}

StringType UObject::GetPathName() const
{
    return m_path;
}

UFunction* UObject::GetFunctionByName(const CharType* ShortName) const
{
    return sim::World::get().find_function(this, ShortName);
}

FProperty::FProperty(FName name, Kind kind, int32 offset) : m_name(name), m_kind(kind), m_offset(offset) {}

int32 FProperty::size_of(Kind kind)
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

int32 FProperty::align_of(Kind kind)
{
    return kind == Kind::String ? 8 : size_of(kind);
}

int32 FProperty::GetSize() const
{
    return size_of(m_kind);
}

StringType FProperty::GetCPPType() const
{
    switch (m_kind) {
    case Kind::Int32:
        return STR("int32");
    case Kind::Int64:
        return STR("int64");
    case Kind::Float:
        return STR("float");
    case Kind::Bool:
        return STR("bool");
    case Kind::Byte:
        return STR("uint8");
    case Kind::Name:
        return STR("FName");
    case Kind::String:
        return STR("FString");
    case Kind::Object:
        return STR("UObject*");
    }
    return {};
}

UStruct::~UStruct() = default;

FProperty* UStruct::FindProperty(FName name) const
{
    for (const auto& p : m_properties)
        if (p->GetFName() == name)
            return p.get();
    return nullptr;
}

UFunction* UClass::FindFunctionByName(FName name) const
{
    for (auto* f : m_functions)
        if (f->GetNamePrivate() == name)
            return f;
    return nullptr;
}

UDataTable::~UDataTable()
{
    if (m_row_struct)
        for (auto& row : m_rows)
            sim::destroy_members(*m_row_struct, row.data.get());
}

uint8* UDataTable::FindRowUnchecked(FName RowName) const
{
    for (const auto& row : m_rows)
        if (row.name == RowName)
            return row.data.get();
    return nullptr;
}

} // namespace RC::Unreal

#pragma once
// FField: a member of a structure (properties derive from it), and the classes of fields.
#include <Unreal/Common.hpp>
#include <Unreal/NameTypes.hpp>

namespace sim {
class ObjectRegistry;
}

namespace RC::Unreal {

class UClass;

// The class of a kind of field: its name ("IntProperty") and the class it derives from.
class RC_UE4SS_API FFieldClass {
public:
    FFieldClass(FName Name, FFieldClass* Super) : Name(Name), SuperClass(Super) {}
    auto GetFName() const -> FName { return Name; }
    auto GetName() const -> StringType { return Name.ToString(); }
    auto GetSuperClass() const -> FFieldClass* { return SuperClass; }
    auto IsChildOf(const FFieldClass* Other) const -> bool
    {
        for (const FFieldClass* c = this; c; c = c->SuperClass)
            if (c == Other)
                return true;
        return false;
    }

private:
    FName Name;
    FFieldClass* SuperClass;
};

// Either a field class or, for the engine's older UObject-based fields, a UClass.
class RC_UE4SS_API FFieldClassVariant {
public:
    FFieldClassVariant(const FFieldClass* Class) : Field(Class) {}
    FFieldClassVariant(const UClass* Class) : Object(Class) {}
    auto IsUObject() const -> bool { return Object != nullptr; }
    auto ToFieldClass() const -> const FFieldClass* { return Field; }
    auto ToUClass() const -> const UClass* { return Object; }
    auto GetName() const -> StringType;
    auto operator==(const FFieldClassVariant& Other) const -> bool
    {
        return Field == Other.Field && Object == Other.Object;
    }

private:
    const FFieldClass* Field{};
    const UClass* Object{};
};

class RC_UE4SS_API FField {
public:
    static auto StaticClass() -> FFieldClass*;

    FField(const FField&) = delete;
    FField& operator=(const FField&) = delete;
    virtual ~FField();

    auto GetFName() -> FName { return NamePrivate; }
    auto GetFName() const -> FName { return NamePrivate; }
    auto GetName() -> StringType { return NamePrivate.ToString(); }
    auto GetName() const -> StringType { return NamePrivate.ToString(); }
    auto GetClass() -> FFieldClassVariant { return FFieldClassVariant(ClassPrivate); }
    auto IsA(const FFieldClassVariant& Class) -> bool
    {
        return !Class.IsUObject() && ClassPrivate && ClassPrivate->IsChildOf(Class.ToFieldClass());
    }
    template <typename T>
    auto IsA() -> bool
    {
        return IsA(FFieldClassVariant(T::StaticClass()));
    }

protected:
    FField(FFieldClass* Class, FName Name) : ClassPrivate(Class), NamePrivate(Name) {}

private:
    friend class sim::ObjectRegistry;
    FFieldClass* ClassPrivate;
    FName NamePrivate;
};

// The field as a T, or null when it is not one.
template <typename T>
auto CastField(FField* Src) -> T*
{
    return Src && Src->IsA<T>() ? static_cast<T*>(Src) : nullptr;
}

} // namespace RC::Unreal

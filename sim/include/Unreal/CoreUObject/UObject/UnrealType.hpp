/*
 * Describes typed members by offset, element size and element count, and turns a container's
 * address into a value's address. A family of property classes specialises the base by value type.
 * The range at the end walks a structure's members and, if asked, those of its super structures,
 * stopping only at properties that cast to the requested type. It reads the structure's private
 * list live, so the structure must outlive both range and iterators.
 */
#pragma once
// Properties: the typed members of structures, rows and parameter blocks.
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include <Unreal/Common.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/FField.hpp>
#include <Unreal/FString.hpp>
#include <Unreal/UObject.hpp>

namespace RC::Unreal {

// Every value but CPF_None is a single bit, so flags combine with | and are tested with &. The
// enum is unscoped, so the result of either is a plain integer and needs a cast before it is
// stored back in an EPropertyFlags.
enum EPropertyFlags : uint64 {
    CPF_None = 0,
    CPF_Edit = 0x1,
    CPF_ConstParm = 0x2,
    CPF_Parm = 0x80,
    CPF_OutParm = 0x100,
    CPF_ReturnParm = 0x400,
    CPF_ReferenceParm = 0x8000000,
    CPF_Deprecated = 0x20000000,
};

class RC_UE4SS_API FProperty : public FField {
public:
    static auto StaticClass() -> FFieldClass*;

    // The whole member, all elements included: a fixed array of 4 elements of 4 bytes gives 16.
    auto GetSize() const -> int32 { return ArrayDim * ElementSize; }
    auto GetSize() -> int32 { return ArrayDim * ElementSize; }
    auto GetElementSize() -> int32& { return ElementSize; }
    auto GetElementSize() const -> const int32& { return ElementSize; }
    auto GetArrayDim() -> int32& { return ArrayDim; }
    auto GetArrayDim() const -> const int32& { return ArrayDim; }
    auto GetOffset_Internal() -> int32& { return Offset_Internal; }
    auto GetOffset_Internal() const -> const int32& { return Offset_Internal; }
    auto GetPropertyFlags() -> EPropertyFlags& { return PropertyFlags; }
    auto GetPropertyFlags() const -> const EPropertyFlags& { return PropertyFlags; }
    // The C++ type, e.g. "int32", "FString", "UObject*".
    virtual auto GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const -> FString;

    // ContainerPtr must be the start of the block the offset was measured from. With offset 16,
    // element size 4 and ArrayIndex 2, the result is 16 + 4 * 2 = 24 bytes in. The element size is
    // widened before multiplying, so the product is not computed in 32 bits. A void ValueType
    // skips the check, as it names no type to compare.
    template <typename ValueType>
    auto ContainerPtrToValuePtr(void* ContainerPtr, int32 ArrayIndex = 0) const -> ValueType*
    {
        if constexpr (!std::is_void_v<ValueType>)
            sim::check_container_read(*this, ContainerPtr, ArrayIndex,
                                      sim::typed_read<ValueType>("FProperty::ContainerPtrToValuePtr<T>"));
        return reinterpret_cast<ValueType*>(static_cast<uint8*>(ContainerPtr) + Offset_Internal +
                                            static_cast<std::ptrdiff_t>(ElementSize) * ArrayIndex);
    }
    template <typename ValueType>
    auto ContainerPtrToValuePtr(UObject* ContainerPtr, int32 ArrayIndex = 0) const -> ValueType*
    {
        // The cast to void* picks the overload above rather than this one again.
        return ContainerPtrToValuePtr<ValueType>(static_cast<void*>(ContainerPtr), ArrayIndex);
    }

protected:
    // Size is that of one element. ArrayDim stays 1 and the flags stay empty until set separately.
    FProperty(FFieldClass* Class, FName Name, int32 Offset, int32 Size)
        : FField(Class, Name), ElementSize(Size), Offset_Internal(Offset)
    {
    }

private:
    friend class sim::ObjectRegistry;
    template <typename T>
    friend class TFieldRange;
    int32 ArrayDim{1};
    int32 ElementSize{};
    EPropertyFlags PropertyFlags{CPF_None};
    int32 Offset_Internal{};
};

class RC_UE4SS_API FNumericProperty : public FProperty {
public:
    static auto StaticClass() -> FFieldClass*;

protected:
    using FProperty::FProperty;
};

// Has no StaticClass of its own, so a call through it reaches FNumericProperty's. TCppType only
// names the value type; the element size still comes from the constructor argument.
template <typename InTCppType>
class TProperty_Numeric : public FNumericProperty {
public:
    using TCppType = InTCppType;

protected:
    using FNumericProperty::FNumericProperty;
};

// NOLINTBEGIN(bugprone-macro-parentheses): a class name and its base class take no parentheses
#define SIM_DECLARE_PROPERTY(Name, Base)                                                                               \
    class RC_UE4SS_API Name : public Base {                                                                            \
    public:                                                                                                            \
        static auto StaticClass() -> FFieldClass*;                                                                     \
        auto GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const -> FString override;     \
                                                                                                                       \
    protected:                                                                                                         \
        friend class sim::ObjectRegistry;                                                                              \
        using Super = Base;                                                                                            \
        using Super::Super;                                                                                            \
    }
// NOLINTEND(bugprone-macro-parentheses)

SIM_DECLARE_PROPERTY(FInt8Property, TProperty_Numeric<int8>);
SIM_DECLARE_PROPERTY(FInt16Property, TProperty_Numeric<int16>);
SIM_DECLARE_PROPERTY(FIntProperty, TProperty_Numeric<int32>);
SIM_DECLARE_PROPERTY(FInt64Property, TProperty_Numeric<int64>);
SIM_DECLARE_PROPERTY(FByteProperty, TProperty_Numeric<uint8>);
SIM_DECLARE_PROPERTY(FUInt16Property, TProperty_Numeric<uint16>);
SIM_DECLARE_PROPERTY(FUInt32Property, TProperty_Numeric<uint32>);
SIM_DECLARE_PROPERTY(FUInt64Property, TProperty_Numeric<uint64>);
SIM_DECLARE_PROPERTY(FFloatProperty, TProperty_Numeric<float>);
SIM_DECLARE_PROPERTY(FDoubleProperty, TProperty_Numeric<double>);
// Derives straight from FProperty, so a walk over numeric properties is not meant to be relied on
// for bools.
SIM_DECLARE_PROPERTY(FBoolProperty, FProperty);
SIM_DECLARE_PROPERTY(FNameProperty, FProperty);
SIM_DECLARE_PROPERTY(FObjectPropertyBase, FProperty);
// Must follow FObjectPropertyBase, since a base class has to be complete.
SIM_DECLARE_PROPERTY(FObjectProperty, FObjectPropertyBase);
#undef SIM_DECLARE_PROPERTY

enum class EFieldIterationFlags : uint8 {
    None = 0,
    IncludeSuper = 1 << 0,
    IncludeDeprecated = 1 << 1,
    IncludeInterfaces = 1 << 2,
    IncludeAll = IncludeSuper | IncludeDeprecated | IncludeInterfaces,
    Default = IncludeSuper | IncludeDeprecated,
};

// A scoped enum has no bitwise operators of its own. Default & IncludeDeprecated is 3 & 2 = 2; the
// result does not convert to bool, so it is compared with None.
constexpr auto operator|(EFieldIterationFlags A, EFieldIterationFlags B) -> EFieldIterationFlags
{
    return static_cast<EFieldIterationFlags>(static_cast<uint8>(A) | static_cast<uint8>(B));
}
constexpr auto operator&(EFieldIterationFlags A, EFieldIterationFlags B) -> EFieldIterationFlags
{
    return static_cast<EFieldIterationFlags>(static_cast<uint8>(A) & static_cast<uint8>(B));
}

// The older flags, one enum per choice.
namespace EFieldIteratorFlags {
// These are yes/no choices, not bits: IncludeDeprecated is 1 here but 2 in EFieldIterationFlags.
// They must be translated, as the TFieldRange constructor does, and never cast across.
enum SuperClassFlags { ExcludeSuper = 0, IncludeSuper };
enum DeprecatedPropertyFlags { ExcludeDeprecated = 0, IncludeDeprecated };
enum InterfaceClassFlags { ExcludeInterfaces = 0, IncludeInterfaces };
} // namespace EFieldIteratorFlags

// The fields of a structure that are T, in declaration order: the structure's
// own first, then (with IncludeSuper) its super structure's, and so on up.
// Deprecated properties only with IncludeDeprecated. Walks the structures as
// it goes; it holds no list of its own.
template <typename T>
class TFieldRange {
public:
    class Iterator {
    public:
        using value_type = T*;
        using difference_type = std::ptrdiff_t;

        // Not valid on end(), where Struct is null. The unchecked cast holds because Settle stops
        // only where CastField<T> succeeded.
        auto operator*() const -> T* { return static_cast<T*>(Struct->Properties[Index].get()); }
        // Must not be applied to end(): Index would become 1 with no structure left, and the
        // iterator would no longer equal end().
        auto operator++() -> Iterator&
        {
            ++Index;
            Settle();
            return *this;
        }
        // Flags are left out, so only iterators of the same range compare meaningfully.
        auto operator==(const Iterator& Other) const -> bool { return Struct == Other.Struct && Index == Other.Index; }

    private:
        friend class TFieldRange;
        // Settling at once makes a new iterator either stand on a match or equal end(). A null
        // structure gives end() straight away.
        Iterator(const UStruct* InStruct, EFieldIterationFlags InFlags) : Struct(InStruct), Flags(InFlags) { Settle(); }
        // Onto the next field that is a T and not skipped, from the current one.
        auto Settle() -> void
        {
            const bool deprecated = (Flags & EFieldIterationFlags::IncludeDeprecated) != EFieldIterationFlags::None;
            while (Struct) {
                // Resumes at the current Index. For T = FIntProperty over members int, name, int
                // and a super structure with one int, the stops are 0 and 2, then 0 in the super
                // structure.
                for (; Index < Struct->Properties.size(); ++Index) {
                    FProperty* p = Struct->Properties[Index].get();
                    if ((deprecated || (p->PropertyFlags & CPF_Deprecated) == 0) && CastField<T>(p))
                        return;
                }
                // Without IncludeSuper the walk ends after the first structure, whatever it
                // extends.
                Struct = (Flags & EFieldIterationFlags::IncludeSuper) != EFieldIterationFlags::None
                             ? Struct->GetSuperStruct()
                             : nullptr;
                // Needed twice over: the super structure is read from its first member, and a
                // finished walk must match end(), which has Index 0.
                Index = 0;
            }
        }
        const UStruct* Struct;
        std::size_t Index = 0;
        EFieldIterationFlags Flags;
    };

    // A null InStruct is allowed and gives an empty range.
    explicit TFieldRange(UStruct* InStruct, EFieldIterationFlags InIterationFlags = EFieldIterationFlags::Default)
        : Struct(InStruct), Flags(InIterationFlags)
    {
    }
    // Translates the older choices into one flag set. Passing only ExcludeSuper gives
    // IncludeDeprecated, since that argument defaults to include.
    TFieldRange(
        UStruct* InStruct, EFieldIteratorFlags::SuperClassFlags InSuperClassFlags,
        EFieldIteratorFlags::DeprecatedPropertyFlags InDeprecatedFieldFlags = EFieldIteratorFlags::IncludeDeprecated,
        EFieldIteratorFlags::InterfaceClassFlags InInterfaceFieldFlags = EFieldIteratorFlags::ExcludeInterfaces)
        : TFieldRange(InStruct,
                      (InSuperClassFlags == EFieldIteratorFlags::IncludeSuper ? EFieldIterationFlags::IncludeSuper
                                                                              : EFieldIterationFlags::None) |
                          (InDeprecatedFieldFlags == EFieldIteratorFlags::IncludeDeprecated
                               ? EFieldIterationFlags::IncludeDeprecated
                               : EFieldIterationFlags::None) |
                          (InInterfaceFieldFlags == EFieldIteratorFlags::IncludeInterfaces
                               ? EFieldIterationFlags::IncludeInterfaces
                               : EFieldIterationFlags::None))
    {
    }
    auto begin() const -> Iterator { return Iterator(Struct, Flags); }
    // The null structure is the end mark that Settle reaches when no super structure is left.
    auto end() const -> Iterator { return Iterator(nullptr, Flags); }

private:
    UStruct* Struct;
    EFieldIterationFlags Flags;
};

inline auto UStruct::ForEachProperty() -> TFieldRange<FProperty>
{
    // None drops deprecated members as well as inherited ones, unlike the range's default flags.
    return TFieldRange<FProperty>(this, EFieldIterationFlags::None);
}

} // namespace RC::Unreal

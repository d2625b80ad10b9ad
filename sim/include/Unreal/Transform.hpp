#pragma once
// A rotation, translation and scale. The engine aligns the three parts to 16
// bytes, and their components are floats before UE 5.0 and doubles from 5.0
// on: they are kept in Data, sized for the larger layout, and reached through
// the getters, which hand out the part where the engine version puts it.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <Unreal/Quat.hpp>
#include <Unreal/UnrealCoreStructs.hpp>
#include <Unreal/UnrealVersion.hpp>

namespace RC::Unreal {

struct alignas(16) FTransform {
    // The engine's layout with the given part types, for a struct a mod lays
    // out itself.
    template <typename QuatType, typename VectorType>
    struct alignas(16) TTyped {
        QuatType Rotation;
        alignas(16) VectorType Translation;
        alignas(16) VectorType Scale3D;

        // The identity: no rotation, no translation, scale 1.
        inline TTyped() : Rotation(0, 0, 0, 1), Translation(0, 0, 0), Scale3D(1, 1, 1) {}
        inline TTyped(QuatType Rotation_, VectorType Translation_, VectorType Scale3D_)
            : Rotation(Rotation_), Translation(Translation_), Scale3D(Scale3D_)
        {
        }

        // The parts of a transform, narrowed or widened to this layout's types.
        TTyped& operator=(const FTransform& Other)
        {
            auto& from = const_cast<FTransform&>(Other);
            FQuat& rotation = from.GetRotation();
            FVector& translation = from.GetTranslation();
            FVector& scale = from.GetScale3D();
            Rotation = QuatType(rotation.GetX(), rotation.GetY(), rotation.GetZ(), rotation.GetW());
            Translation = VectorType(translation.GetX(), translation.GetY(), translation.GetZ());
            Scale3D = VectorType(scale.GetX(), scale.GetY(), scale.GetZ());
            return *this;
        }
    };
    using FTransform_AsPre500 = TTyped<FQuat::AsPre500, FVector::AsPre500>;
    using FTransform_As500Plus = TTyped<FQuat::As500Plus, FVector::As500Plus>;

    uint8_t Data[sizeof(FTransform_As500Plus)]{};

    FTransform() : FTransform(FQuat(0, 0, 0, 1), FVector(0, 0, 0), FVector(1, 1, 1)) {}
    FTransform(FQuat Rotation, FVector Translation, FVector Scale3D)
    {
        FQuat& rotation = GetRotation();
        rotation.SetX(Rotation.GetX());
        rotation.SetY(Rotation.GetY());
        rotation.SetZ(Rotation.GetZ());
        rotation.SetW(Rotation.GetW());
        FVector& translation = GetTranslation();
        translation.SetX(Translation.GetX());
        translation.SetY(Translation.GetY());
        translation.SetZ(Translation.GetZ());
        FVector& scale = GetScale3D();
        scale.SetX(Scale3D.GetX());
        scale.SetY(Scale3D.GetY());
        scale.SetZ(Scale3D.GetZ());
    }

    static inline int32 StaticSize()
    {
        return Version::IsBelow(5, 0) ? int32{sizeof(FTransform_AsPre500)} : int32{sizeof(FTransform_As500Plus)};
    }

    FQuat& GetRotation() { return *reinterpret_cast<FQuat*>(Data); }
    FVector& GetTranslation()
    {
        return *reinterpret_cast<FVector*>(Data + (Version::IsBelow(5, 0)
                                                       ? offsetof(FTransform_AsPre500, Translation)
                                                       : offsetof(FTransform_As500Plus, Translation)));
    }
    FVector& GetScale3D()
    {
        return *reinterpret_cast<FVector*>(Data + (Version::IsBelow(5, 0) ? offsetof(FTransform_AsPre500, Scale3D)
                                                                          : offsetof(FTransform_As500Plus, Scale3D)));
    }

    [[deprecated("Use 'GetRotation' instead")]] FQuat& Rotation() { return GetRotation(); }
    [[deprecated("Use 'GetTranslation' instead")]] FVector& Translation() { return GetTranslation(); }
    [[deprecated("Use 'GetScale3D' instead")]] FVector& Scale3D() { return GetScale3D(); }
};

using FTransform_AsPre500 = FTransform::FTransform_AsPre500;
using FTransform_As500Plus = FTransform::FTransform_As500Plus;

} // namespace RC::Unreal

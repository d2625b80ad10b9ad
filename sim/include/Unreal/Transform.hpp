/*
 * Holds a placement in space as a rotation, a translation and a scale; built without arguments it
 * is the identity, with unit scale.
 */
#pragma once
// A rotation, translation and scale, aligned as the engine aligns them.
#include <Unreal/Quat.hpp>
#include <Unreal/UnrealCoreStructs.hpp>

namespace RC::Unreal {

struct alignas(16) FTransform {
    FTransform() : FTransform(FQuat(0, 0, 0, 1), FVector(0, 0, 0), FVector(1, 1, 1)) {}
    FTransform(FQuat Rotation, FVector Translation, FVector Scale3D)
        : m_rotation(Rotation), m_translation(Translation), m_scale3d(Scale3D)
    {
    }

    FQuat& GetRotation() { return m_rotation; }
    FVector& GetTranslation() { return m_translation; }
    FVector& GetScale3D() { return m_scale3d; }

private:
    FQuat m_rotation;
    alignas(16) FVector m_translation;
    // FVector is 24 bytes, so this alignment leaves 8 bytes of padding after the translation.
    alignas(16) FVector m_scale3d;
};

} // namespace RC::Unreal

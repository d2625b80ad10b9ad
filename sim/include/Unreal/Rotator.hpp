/*
 * Keeps three angles in a raw byte buffer and exchanges them as doubles, by index: 0 pitch, 1 yaw,
 * 2 roll. The constructor writes through the setters, and Quaternion() reads back through the
 * getters, so the conversion does not depend on the stored width. Its result is a new FQuat; the
 * rotator is left unchanged.
 */
#pragma once
// A rotation in degrees: pitch, yaw and roll, floats before UE 5.0 and doubles
// from 5.0 on, kept in a private buffer sized for doubles.
#include <cmath>
#include <cstdint>

#include <Unreal/Quat.hpp>
#include <Unreal/UObject.hpp>
#include <Unreal/UnrealVersion.hpp>

namespace RC::Unreal {

struct RC_UE4SS_API FRotator {
    template <typename InStorageType>
    struct TTyped {
        using StorageType = InStorageType;
        StorageType Pitch, Yaw, Roll;

        TTyped(StorageType InPitch, StorageType InYaw, StorageType InRoll) : Pitch{InPitch}, Yaw{InYaw}, Roll{InRoll} {}
    };
    using AsPre500 = TTyped<float>;
    using As500Plus = TTyped<double>;

    FRotator() = default;
    inline FRotator(double Pitch, double Yaw, double Roll)
    {
        SetPitch(Pitch);
        SetYaw(Yaw);
        SetRoll(Roll);
    }

    // 12 bytes below 5.0 and 24 from 5.0 on; sizeof(FRotator) is 24 either way.
    static inline int32 StaticSize()
    {
        return Version::IsBelow(5, 0) ? int32{sizeof(AsPre500)} : int32{sizeof(As500Plus)};
    }

    inline double GetPitch() { return sim::read_component(m_data, 0); }
    inline double GetYaw() { return sim::read_component(m_data, 1); }
    inline double GetRoll() { return sim::read_component(m_data, 2); }
    inline double GetPitch() const { return sim::read_component(m_data, 0); }
    inline double GetYaw() const { return sim::read_component(m_data, 1); }
    inline double GetRoll() const { return sim::read_component(m_data, 2); }

    inline void SetPitch(double NewPitch) { sim::write_component(m_data, 0, NewPitch); }
    inline void SetYaw(double NewYaw) { sim::write_component(m_data, 1, NewYaw); }
    inline void SetRoll(double NewRoll) { sim::write_component(m_data, 2, NewRoll); }

    // The same rotation as a quaternion, as the engine turns a rotator into one
    // (each angle taken modulo 360 degrees first).
    inline FQuat Quaternion() const
    {
        // Pi / 360 rather than pi / 180, because a quaternion is built from half angles: 90
        // degrees becomes about 0.785 radians, which is 45 degrees.
        constexpr double half_radians_per_degree = 3.14159265358979323846 / 360.0;
        // fmod keeps the sign, so -450 becomes -90. Without it, 360 would give a half angle of pi
        // and W = -1 instead of 1.
        const double pitch = std::fmod(GetPitch(), 360.0) * half_radians_per_degree;
        const double yaw = std::fmod(GetYaw(), 360.0) * half_radians_per_degree;
        const double roll = std::fmod(GetRoll(), 360.0) * half_radians_per_degree;
        const double sp = std::sin(pitch), cp = std::cos(pitch);
        const double sy = std::sin(yaw), cy = std::cos(yaw);
        const double sr = std::sin(roll), cr = std::cos(roll);
        // Arguments go in X, Y, Z, W order. Yaw 90 alone gives about (0, 0, 0.707, 0.707), while
        // pitch 90 alone gives Y = -0.707 and roll 90 alone X = -0.707, so the minus signs set the
        // turning direction.
        return FQuat(cr * sp * sy - sr * cp * cy, -cr * sp * cy - sr * cp * sy, cr * cp * sy - sr * sp * cy,
                     cr * cp * cy + sr * sp * sy);
    }

private:
    uint8_t m_data[sizeof(double) * 3]{};
};

} // namespace RC::Unreal

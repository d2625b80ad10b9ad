#pragma once
// A rotation in degrees (three doubles, as the engine holds them from 5.0 on).
#include <Unreal/Quat.hpp>
#include <Unreal/UObject.hpp>

namespace RC::Unreal {

struct RC_UE4SS_API FRotator {
    FRotator() = default;
    inline FRotator(double Pitch, double Yaw, double Roll) : m_pitch(Pitch), m_yaw(Yaw), m_roll(Roll) {}

    inline void SetPitch(double NewPitch) { m_pitch = NewPitch; }
    inline void SetYaw(double NewYaw) { m_yaw = NewYaw; }
    inline void SetRoll(double NewRoll) { m_roll = NewRoll; }

    inline double GetPitch() { return m_pitch; }
    inline double GetYaw() { return m_yaw; }
    inline double GetRoll() { return m_roll; }

    inline double GetPitch() const { return m_pitch; }
    inline double GetYaw() const { return m_yaw; }
    inline double GetRoll() const { return m_roll; }

private:
    double m_pitch{};
    double m_yaw{};
    double m_roll{};
};

} // namespace RC::Unreal

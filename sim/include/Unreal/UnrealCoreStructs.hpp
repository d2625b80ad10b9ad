#pragma once
// Core engine value types: how a spawn treats collisions, and FVector (three
// doubles, as the engine holds them from 5.0 on).
#include <Unreal/Common.hpp>

namespace RC::Unreal {

enum class ESpawnActorCollisionHandlingMethod : uint8 {
    Undefined,
    AlwaysSpawn,
    AdjustIfPossibleButAlwaysSpawn,
    AdjustIfPossibleButDontSpawnIfColliding,
    DontSpawnIfColliding,
};

struct FVector {
    inline FVector() = default;
    inline FVector(double X_, double Y_, double Z_) : m_x(X_), m_y(Y_), m_z(Z_) {}

    void SetX(double NewX) { m_x = NewX; }
    void SetY(double NewY) { m_y = NewY; }
    void SetZ(double NewZ) { m_z = NewZ; }

    double GetX() { return m_x; }
    double GetY() { return m_y; }
    double GetZ() { return m_z; }

    double X() { return m_x; }
    double Y() { return m_y; }
    double Z() { return m_z; }

    double X() const { return m_x; }
    double Y() const { return m_y; }
    double Z() const { return m_z; }

private:
    double m_x{};
    double m_y{};
    double m_z{};
};

} // namespace RC::Unreal

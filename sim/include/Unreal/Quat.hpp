#pragma once
// A rotation quaternion (four doubles, as the engine holds them from 5.0 on).
#include <Unreal/Common.hpp>
#include <Unreal/UObject.hpp>

namespace RC::Unreal {

struct RC_UE4SS_API FQuat {
    void SetX(double NewX) { m_x = NewX; }
    void SetY(double NewY) { m_y = NewY; }
    void SetZ(double NewZ) { m_z = NewZ; }
    void SetW(double NewW) { m_w = NewW; }

    double GetX() { return m_x; }
    double GetY() { return m_y; }
    double GetZ() { return m_z; }
    double GetW() { return m_w; }

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double GetZ() const { return m_z; }
    double GetW() const { return m_w; }

    inline FQuat() = default;
    FQuat(double X, double Y, double Z, double W) : m_x(X), m_y(Y), m_z(Z), m_w(W) {}

private:
    double m_x{};
    double m_y{};
    double m_z{};
    double m_w{};
};

} // namespace RC::Unreal

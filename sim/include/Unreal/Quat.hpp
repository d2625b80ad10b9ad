/*
 * Stores four components in one raw byte buffer and hands them out as doubles, whichever width the
 * engine version calls for. The component constructor fills the buffer through the setters, which,
 * like the getters, address a component by index: 0 to 3 for X, Y, Z, W. StaticSize() tells how
 * many of those bytes the engine's own value takes.
 */
#pragma once
// A rotation quaternion. Its components are floats before UE 5.0 and doubles
// from 5.0 on, kept in Data (sized for doubles) and reached through the
// getters and setters.
#include <cstdint>

#include <Unreal/Common.hpp>
#include <Unreal/UObject.hpp>
#include <Unreal/UnrealVersion.hpp>

namespace RC::Unreal {

struct FRotator;

struct RC_UE4SS_API FQuat {
    // The component layouts, for a struct a mod lays out itself.
    template <typename InStorageType>
    struct TTyped {
        using StorageType = InStorageType;
        StorageType X, Y, Z, W;

        TTyped(StorageType InX, StorageType InY, StorageType InZ, StorageType InW) : X{InX}, Y{InY}, Z{InZ}, W{InW} {}
    };
    using AsPre500 = TTyped<float>;
    using As500Plus = TTyped<double>;

    // Zeroed, so a default FQuat is (0, 0, 0, 0), not the identity, which needs W = 1.
    // FTransform::GetRotation() casts its own buffer to FQuat&, so assigning a whole FQuat there
    // copies 32 bytes and, below 5.0, also overwrites the translation at offset 16; set the
    // components one by one instead.
    uint8_t Data[sizeof(double) * 4]{};

    inline FQuat() = default;
    FQuat(double X, double Y, double Z, double W)
    {
        SetX(X);
        SetY(Y);
        SetZ(Z);
        SetW(W);
    }
    // The rotator's rotation (FRotator::Quaternion()).
    FQuat(const FRotator& R);

    // Size of the engine's value, not of this struct: 16 bytes below 5.0, 32 from 5.0 on, while
    // sizeof(FQuat) stays 32.
    static inline int32 StaticSize()
    {
        return Version::IsBelow(5, 0) ? int32{sizeof(AsPre500)} : int32{sizeof(As500Plus)};
    }

    double GetX() { return sim::read_component(Data, 0); }
    double GetY() { return sim::read_component(Data, 1); }
    double GetZ() { return sim::read_component(Data, 2); }
    double GetW() { return sim::read_component(Data, 3); }
    double GetX() const { return sim::read_component(Data, 0); }
    double GetY() const { return sim::read_component(Data, 1); }
    double GetZ() const { return sim::read_component(Data, 2); }
    double GetW() const { return sim::read_component(Data, 3); }

    void SetX(double NewX) { sim::write_component(Data, 0, NewX); }
    void SetY(double NewY) { sim::write_component(Data, 1, NewY); }
    void SetZ(double NewZ) { sim::write_component(Data, 2, NewZ); }
    void SetW(double NewW) { sim::write_component(Data, 3, NewW); }

    [[deprecated("Use 'GetX' instead")]] double X() { return GetX(); }
    [[deprecated("Use 'GetY' instead")]] double Y() { return GetY(); }
    [[deprecated("Use 'GetZ' instead")]] double Z() { return GetZ(); }
    [[deprecated("Use 'GetW' instead")]] double W() { return GetW(); }
    [[deprecated("Use 'GetX' instead")]] double X() const { return GetX(); }
    [[deprecated("Use 'GetY' instead")]] double Y() const { return GetY(); }
    [[deprecated("Use 'GetZ' instead")]] double Z() const { return GetZ(); }
    [[deprecated("Use 'GetW' instead")]] double W() const { return GetW(); }
};

} // namespace RC::Unreal

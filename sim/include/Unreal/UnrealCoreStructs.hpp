#pragma once
// Core engine value types: how a spawn treats collisions, and FVector.
#include <cstdint>

#include <Unreal/Common.hpp>
#include <Unreal/UnrealVersion.hpp>

namespace RC::Unreal {

enum class ESpawnActorCollisionHandlingMethod : uint8 {
    Undefined,
    AlwaysSpawn,
    AdjustIfPossibleButAlwaysSpawn,
    AdjustIfPossibleButDontSpawnIfColliding,
    DontSpawnIfColliding,
};

// A position or direction. Its components are floats before UE 5.0 and
// doubles from 5.0 on: they live in Data, sized for doubles, and are reached
// through the getters and setters, which ask the engine version. StaticSize()
// is the engine's size of one vector, which is what an array of them strides by.
struct FVector {
    // The component layouts, for a struct a mod lays out itself.
    template <typename InStorageType>
    struct TTyped {
        using StorageType = InStorageType;
        StorageType X, Y, Z;

        TTyped() = default;
        TTyped(StorageType InX, StorageType InY, StorageType InZ) : X{InX}, Y{InY}, Z{InZ} {}
    };
    using AsPre500 = TTyped<float>;
    using As500Plus = TTyped<double>;

    uint8_t Data[sizeof(double) * 3]{};

    inline FVector() = default;
    inline FVector(double X_, double Y_, double Z_)
    {
        SetX(X_);
        SetY(Y_);
        SetZ(Z_);
    }

    static inline int32 StaticSize()
    {
        return Version::IsBelow(5, 0) ? int32{sizeof(AsPre500)} : int32{sizeof(As500Plus)};
    }

    void SetX(double NewX) { sim::write_component(Data, 0, NewX); }
    void SetY(double NewY) { sim::write_component(Data, 1, NewY); }
    void SetZ(double NewZ) { sim::write_component(Data, 2, NewZ); }

    // As the host has them: the Get* getters only on a vector that is not const.
    double GetX() { return sim::read_component(Data, 0); }
    double GetY() { return sim::read_component(Data, 1); }
    double GetZ() { return sim::read_component(Data, 2); }

    double X() { return sim::read_component(Data, 0); }
    double Y() { return sim::read_component(Data, 1); }
    double Z() { return sim::read_component(Data, 2); }
    double X() const { return sim::read_component(Data, 0); }
    double Y() const { return sim::read_component(Data, 1); }
    double Z() const { return sim::read_component(Data, 2); }
};

} // namespace RC::Unreal

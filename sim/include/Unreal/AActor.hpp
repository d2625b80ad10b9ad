#pragma once
// Actors. The class is there for IsA and Cast; its engine calls are declared
// only (the stand-in's world has no levels, transforms or components): each
// says it is not modelled and returns an empty value.
#include <Unreal/Common.hpp>
#include <Unreal/Core/Containers/Array.hpp>
#include <Unreal/FHitResult.hpp>
#include <Unreal/Rotator.hpp>
#include <Unreal/Transform.hpp>
#include <Unreal/UObject.hpp>

namespace RC::Unreal {

enum class ESpawnActorScaleMethod : uint8 {
    OverrideRootScale,
    MultiplyWithRoot,
    SelectDefaultAtRuntime,
};

class UWorld;

class RC_UE4SS_API AActor : public UObject {
public:
    static auto StaticClass() -> UClass*;

    // Where the actor is.
    auto GetLevel() -> UObject*;
    auto GetWorld() -> UWorld*;
    auto K2_DestroyActor() -> void;

    // Its transform.
    auto GetTransform() -> FTransform;
    auto K2_GetActorLocation() -> FVector;
    auto K2_GetActorRotation() -> FRotator;
    auto GetActorScale3D() -> FVector;
    auto GetActorForwardVector() -> FVector;
    auto K2_SetActorLocation(FVector NewLocation, bool bSweep, FHitResult& SweepHitResult, bool bTeleport) -> bool;
    auto K2_SetActorRotation(FRotator NewRotation, bool bTeleportPhysics) -> bool;
    auto K2_SetActorLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep,
                                        FHitResult& SweepHitResult, bool bTeleport) -> bool;
    auto K2_TeleportTo(FVector DestLocation, FRotator DestRotation) -> bool;
    auto SetActorScale3D(FVector NewScale3D) -> void;

    // Collision, visibility and ticking.
    auto GetActorEnableCollision() -> bool;
    auto SetActorEnableCollision(bool bNewActorEnableCollision) -> void;
    auto SetActorHiddenInGame(bool bNewHidden) -> void;
    auto IsActorTickEnabled() -> bool;
    auto SetActorTickEnabled(bool bEnabled) -> void;
    auto GetActorTickInterval() -> float;
    auto SetActorTickInterval(float TickInterval) -> void;
    auto GetActorTimeDilation() -> float;

    // Its components of a class (as objects: the host declares them so).
    auto GetComponentsByClass(UClass* ComponentClass) -> TArray<UObject*>;
    auto K2_GetComponentsByClass(UClass* ComponentClass) -> TArray<UObject*>;

protected:
    AActor() = default;
};

} // namespace RC::Unreal
